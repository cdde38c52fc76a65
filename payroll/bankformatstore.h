#pragma once

// The salary file formats of the paying banks: the bank's row of paybank
// (parts, separator, other) and its part rows of PayBankAgent. A format is
// read whole, edited in memory and saved whole in one transaction.

#include "payroll/bankformat.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Payroll {

// A bank file or format that cannot be made as asked; the message is for
// the clerk, and nothing was written.
class BankFileRefused {
public:
    explicit BankFileRefused(QString message) : message(std::move(message)) {}
    QString message;
};

class BankFormatStore {
public:
    // With an account code, save() also refuses a separator that the
    // stored values of that account's persons paid by the bank hold.
    explicit BankFormatStore(Database &db, QString accountCode = QString());

    // The banks by name.
    QStringList banks();

    // The bank's format: parts sized to its `parts` (0 when not a number),
    // filled from its part rows in item_no order, texts trimmed; a part
    // without its row starts empty. Nothing when the bank does not exist.
    std::optional<BankFormat> load(const QString &bank);

    // Whether the bank has a format (parts of at least 1).
    bool hasFormat(const QString &bank);

    // A bank without a format gets one of a single empty part, one
    // transaction.
    void createFirstPart(const QString &bank);

    // Writes the bank's parts count, separator and part rows (exactly
    // parts 1..n) in one transaction. Refuses a count outside 1..8, a fixed
    // width outside 1..30, an unknown content or separator, and a bank that
    // no longer exists; nothing is written then. Refuses too, naming them, a
    // separator that a value of the account's persons paid by the bank
    // holds where the format writes it (工号, 姓名, 银行帐号, 身份证号):
    // the bank's next file would be refused for everyone.
    void save(const BankFormat &format);

    // The persons of the account paid by the format's bank whose values
    // the format's separator would split, "工号 姓名：银行帐号含有分隔符“,”".
    QStringList personsSplitBy(const BankFormat &format);

    // The check of save, for the format window before it writes.
    static void check(const BankFormat &format);

private:
    Database &m_db;
    QString m_accountCode;
};

}  // namespace Payroll
