#pragma once

// The bank salary-payment file of one pay account: the members paid through
// one bank, each with the amount of one pay item, as record lines of the
// bank's format (a GBK text file) or as the values of a sheet; and the bank
// file dialog's last settings (PayAgentFileFmt).

#include "core/personscope.h"
#include "kernel/decimal.h"
#include "payroll/bankformat.h"
#include "payroll/bankformatstore.h"
#include "payroll/leavepaid.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

namespace Payroll {

// The dialog's last settings, shared by every user and pay account.
struct BankFileSettings {
    QString amountItem;   // gzname of the pay item holding the amount
    QString bank;
    QString title;
    bool withTitle = true;
    bool saved = false;   // read from the table, not the defaults
};

enum class BankFileKind { Text, Sheet };

struct BankFileRequest {
    QString payAccount;
    QString bank;
    QString amountItem;
    QString title;
    bool withTitle = true;
    BankFileKind kind = BankFileKind::Text;
    PersonScope::Hidden hidden = PersonScope::Hidden::Listed;
    // the pay sheet's choice: 在职人员, or 离职人员 to settle the leavers of
    // the month whose last pay was computed this month; a leaver of an
    // earlier month is paid by neither file again
    bool resigned = false;
};

// Everything a bank file holds, checked and ready to be written.
struct BankFileContent {
    bool withTitle = true;
    QString title;
    QStringList headers;        // the content of each part (银行帐号 ...)
    QStringList partContents;   // the same, for the sheet's text columns
    // per part: the decimals of a number column of the sheet (代发金额 at
    // the item's, 代发金额乘100 whole), -1 for a text column
    QList<int> numberDecimals;
    QList<QStringList> cells;   // per person, each part's padded value
    QStringList lines;          // per person, the record line
    Decimal total;              // the amounts written, at the item's decimals
    int amountDigits = 0;
    // 离职人员: the leavers of the month left out because their pay was not
    // computed this month, "{emp_no} {emp_name}" each
    QStringList notComputed;
    // 离职人员: the stint of each person paid, with the day figures its pay
    // was computed from, to be recorded once the file is written
    QList<PaidStint> paid;
};

class BankFileStore {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    BankFileStore(Database &db, const QString &accountCode);

    // "XX公司2007年12月份工资表" for account 200712.
    static QString defaultTitle(const QString &accountCode);

    // The saved settings, or the defaults (no item or bank, the default
    // title, with title).
    BankFileSettings settings();
    // Keeps the settings in the one row of PayAgentFileFmt.
    void saveSettings(const BankFileSettings &s);

    // The pay account's items by item_no.
    QStringList amountItems(const QString &payAccount);

    // The persons paid (live or resigned as asked, pay style 银行代发,
    // member of the pay account, paid by the bank, hidden ones by the rule)
    // by emp_no, with their values and
    // lines. Refuses (BankFileRefused) without a bank or its format, without
    // the amount item, when nobody is paid (saying which condition leaves
    // everyone out), when an amount is below 0 (naming every such person),
    // when a person's number, name, account, ID number or amount holds a
    // line break or another control character, or in a text file the
    // format's separator (naming every such person and the field), and,
    // for a text file, when a value or the title holds a character GBK
    // cannot write or the title a control character.
    BankFileContent build(const BankFileRequest &request);

private:
    struct AmountItem {
        QString column;
        int digits = 0;
    };
    AmountItem amountItem(const QString &payAccount, const QString &name);
    // Why the request pays nobody: the first condition no member meets.
    QString nobodyPaidReason(const BankFileRequest &request);
    // The persons of the request's choice, hidden ones by its rule.
    SqlPart personsOf(const BankFileRequest &request);
    // 离职人员: the leavers of the month the request would pay but whose
    // pay this month's run has not computed.
    QStringList notComputedLeavers(const BankFileRequest &request);

    Database &m_db;
    QString m_code;
    QString m_personTable;
    QString m_itemTable;
    bool m_bBook = false;
};

// The bank's text file: the title line when asked for, then one line per
// person, GBK, each line ending CR LF. Written under a temporary name in the
// file's folder and renamed over the file only when whole, so a failure
// leaves no file (and an earlier file of that name as it was). Throws
// BankFileRefused naming the file and the reason.
void WriteBankTextFile(const BankFileContent &content, const QString &fileName);

// Writes a file through `write` (WriteBankTextFile or the sheet's writer,
// throwing or returning its failure) and, for the leavers' file, records
// in the same transaction the stints it paid, so that they are never paid
// again: a file not written records nothing. Throws DbError when the record
// fails (the file then removed) and passes on what `write` throws.
void WriteBankFileRecorded(Database &db, const QString &accountCode, const BankFileContent &content,
                           const QString &fileName, const QDateTime &at, const std::function<void()> &write);

// The message of a finished file: "银行代发文件已经生成到: {file} !" and
// the persons and the total amount written, to compare with the pay sheet,
// then the leavers left out as not computed this month.
QString BankFileWrittenMessage(const QString &fileName, const BankFileContent &content);

}  // namespace Payroll
