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
    explicit BankFormatStore(Database &db);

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
    // no longer exists; nothing is written then.
    void save(const BankFormat &format);

    // The check of save, for the format window before it writes.
    static void check(const BankFormat &format);

private:
    Database &m_db;
};

}  // namespace Payroll
