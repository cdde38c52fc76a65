#pragma once

// The bank salary-payment file of one pay account: the members paid through
// one bank, each with the amount of one pay item, as record lines of the
// bank's format (a GBK text file) or as the values of a sheet; and the bank
// file dialog's last settings (PayAgentFileFmt).

#include "core/personscope.h"
#include "kernel/decimal.h"
#include "payroll/bankformat.h"
#include "payroll/bankformatstore.h"
#include "payroll/paidrecord.h"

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
    // 离职人员 paid in cash (发薪形式 现金), handed out: no bank, no file
    bool cash = false;
    // an earlier file of the month whose payments this one replaces (its
    // id in the record), 0 to pay only what is still owed
    qint64 replaceFile = 0;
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
    // what the file pays each person row of every item, to be recorded with
    // the file
    QList<PaidLine> paid;
    // left out and named: paid in full by earlier files ("{emp_no} {emp_name}：
    // 已代发 {file} ..."), paid more than the month now comes to (the same
    // with the amount over), whose pay is older than its figures, whose pay
    // cannot be computed (the run's error line)
    QStringList alreadyPaid;
    QStringList overpaid;
    QStringList stale;
    QStringList failed;
    // left out and named: whose days or employment changed after the month
    // figures were totalled ("请先考勤汇总")
    QStringList figuresBehind;
    // the earlier file replaced (described), or empty
    QString replaced;
    // earlier files left unfinished and settled on the way, named
    QStringList settled;
    // cash: persons the clerk confirmed whose pay is no longer what was
    // shown, named with both amounts; not recorded
    QStringList changed;
    qint64 fileId = 0;  // the record of the file once written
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
    //
    // What each person is paid is the month's pay less what earlier files
    // paid (payroll/paidrecord.h), checked against the pay sheet under the
    // persons' locks: inside the caller's transaction, which it takes them
    // in (outside one, as preview()). A person paid in full, overpaid,
    // whose pay is older than its figures or cannot be computed is left out
    // and named.
    BankFileContent build(const BankFileRequest &request);
    // build() in a transaction of its own that writes nothing: what the
    // file would pay now, for the dialog's checks before it asks for the
    // file's name.
    BankFileContent preview(const BankFileRequest &request);

    // The files of the month of the pay account and the view whose payments
    // count, for the clerk's choice of one to replace: a file replaces only
    // a file of its own view, never the cash handed out.
    QList<PaidFile> replaceableFiles(const QString &payAccount, PaidView view);

private:
    struct AmountItem {
        QString column;
        QString code;  // lower case
        int digits = 0;
    };
    AmountItem amountItem(const QString &payAccount, const QString &name);
    BankFileContent buildLocked(const BankFileRequest &request);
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

// The view a request pays: 在职人员, 离职人员 or the leavers' cash.
PaidView viewOf(const BankFileRequest &request);

// The test seams of WriteBankFile: stop as a killed program would, right
// after the file was recorded as pending (before it takes its name) or
// right after it took its name and before its record says so; and a look
// inside the step that checks the name and records the file, under the
// name's lock.
struct BankFileWriteSteps {
    std::function<bool()> stopBeforeRename;
    std::function<void()> beforeRename;
    std::function<bool()> stopAfterRename;
    std::function<void()> whileNameHeld;
};

// Writes the file of the request and records what it pays: inside one
// transaction under the persons' locks the earlier files left unfinished are
// settled, the content built (build()), the file written beside its target
// and its payments recorded as "pending"; once committed the file takes its
// name and the record says "done". A program killed at any moment leaves
// the file with its record, or neither, or a pending record settled by the
// file on disk (SettlePendingFiles) or the clerk's word. A file not written
// records nothing (BankFileRefused says why). Returns what was written.
//
// The name of a counted file of the month (pending or done, either book) is
// refused, naming that file, its time, persons and total, unless it is the
// file the request replaces: the check and the record of the new file are
// one step under the lock of the name, so of two clerks choosing one name
// the second is refused.
BankFileContent WriteBankFile(Database &db, const QString &accountCode, const BankFileRequest &request,
                              const QString &fileName, const QDateTime &at, const BankFileWriteSteps &steps = {});

// The leavers' pay handed out in cash (request.cash): records what each
// leaver paid in cash was given, so that no later file or handing out pays
// it again. `shown` is what the clerk confirmed (preview() of the cash
// request): exactly those persons are recorded, and one whose amount is no
// longer what was shown (another clerk's run meanwhile) is refused by name,
// the others recorded. Returns what was recorded; BankFileRefused when
// nobody is owed or every person shown was refused.
BankFileContent RecordCashPaid(Database &db, const QString &accountCode, const BankFileRequest &request,
                               const QList<PaidLine> &shown, const QDateTime &at);
// "{emp_no} {emp_name} {amount}" per person and the total, for the
// question before the cash is recorded.
QString CashQuestion(const BankFileContent &shown);

// A file recorded as pending and what is found of it from here.
struct PendingFile {
    enum class Found {
        AsRecorded,  // the file has its name with the bytes recorded
        NeverNamed,  // the bytes still beside the target: killed before the rename
        Differs,     // a file of that name with other bytes
        Gone,        // neither the file nor its hidden part
    };
    PaidFile file;
    QString workstation;
    bool here = false;  // written on this workstation
    Found found = Found::Gone;
    // "{file} ... 工作站{workstation}" and what was found, for the question
    QString described() const;
    // settled on the facts alone: found as recorded, or never named here
    bool settlesByItself() const { return found == Found::AsRecorded || (here && found == Found::NeverNamed); }
};
// The month's pending files, with what is found of each.
QList<PendingFile> PendingFiles(Database &db, const QString &accountCode);
// Settles a pending file on the clerk's word: it reached the bank (done) or
// not (void: its persons are owed again); the hidden part it left is
// removed either way. A line for the message; empty when another clerk
// settled it meanwhile.
QString SettlePendingFile(Database &db, const QString &accountCode, const PendingFile &pending, bool reachedBank);

// How SettlePendingFiles ends the line of a file it leaves to the clerk.
inline const QString kPendingForTheClerk = QStringLiteral("请在银行代发窗口确认它是否已交给银行");

// The pending files that settle on the facts (PendingFile::settlesByItself),
// settled: done, or void with the part it left removed. Any other pending
// file stays pending (its payments count) and is named, to be settled in
// the bank file dialog on the clerk's word. Inside the caller's
// transaction; a line for each, for the message.
QStringList SettlePendingFiles(Database &db, const QString &accountCode);

// The spreadsheet of the bank file: the title in the first row when asked
// for, the parts' contents as headers, then one row per person with each
// part's value: the amounts number cells at their decimals, every other
// value a text cell. Written under a temporary name and renamed when whole;
// false with the reason.
bool WriteBankSheet(const BankFileContent &content, const QString &fileName, QString *error);

// The message of a finished file: "银行代发文件已经生成到: {file} !" and
// the persons and the total amount written, to compare with the pay sheet,
// then the leavers left out as not computed this month.
QString BankFileWrittenMessage(const QString &fileName, const BankFileContent &content);
// The message of a handing out in cash recorded.
QString CashPaidMessage(const BankFileContent &content);
// The persons left out of a file and why, and the unfinished files settled
// on the way; empty when none.
QString leftOutText(const BankFileContent &content);

}  // namespace Payroll
