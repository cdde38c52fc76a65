#pragma once

// What was paid in a month: one record for every bank file of either view
// (在职人员, 离职人员; text or sheet) and for the leavers' pay handed out in
// cash. Each file keeps, per person row it paid, the amount and what it paid
// of every pay item. The payments of a file count while it is "pending"
// (recorded, not yet known to have its name) or "done"; a file replaced by a
// later one, or one that never got its name, no longer counts.
//
// The pay sheet keeps each person row's month (payroll/payrun.h); what the
// counted files paid and what is still owed are read from here as the
// record stands, never stored in the sheet. A file pays the month less what
// the counted files paid (payroll/bankfile.h), whichever pay account's
// files they were: another account's items count by the item of the same
// name.

#include "kernel/decimal.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace Payroll {

enum class PaidView { Live, Leavers, Cash };

// "在职人员", "离职人员", "现金".
QString paidViewText(PaidView view);

struct PaidFile {
    qint64 id = 0;
    PaidView view = PaidView::Live;
    QString payAccount;
    QString bank;
    QString amountItem;
    QString fileName;  // the whole path the file takes; empty for cash
    QString partName;  // where it is written before it takes that name
    QString hash;      // SHA-256 of the bytes written, hex
    QDateTime madeAt;
    QString state;     // kPending, kDone, kReplaced, kVoid
    int persons = 0;
    Decimal total;

    static inline const QString kPending = QStringLiteral("pending");
    static inline const QString kDone = QStringLiteral("done");
    static inline const QString kReplaced = QStringLiteral("replaced");
    static inline const QString kVoid = QStringLiteral("void");

    bool counts() const { return state == kPending || state == kDone; }
    // "{file name} ({time})", or "现金发放 ({time})".
    QString shownName() const;
    // "{shownName}，{n}人，合计{total}" for the choice of a file to replace.
    QString described(int digits) const;
};

// One person row's payment by one file.
struct PaidLine {
    qint64 fileId = 0;
    qint64 issue = 0;
    QString payAccount;  // the pay account of the file (read, not written)
    QString amountItem;  // the item the file paid (read, not written)
    QString empNo;
    QString empName;
    Decimal amount;
    QHash<QString, Decimal> items;  // by pay item code, lower case
};

// The names of every pay account's items: code (lower case) -> name, by
// pay account.
using PayItemNames = QHash<QString, QHash<QString, QString>>;

// What the counted files paid a person row, file by file in the order made.
struct RowPaid {
    QList<PaidLine> lines;
    // the sum of every counted line's items, or only of the files listed
    QHash<QString, Decimal> items() const;
    // What the lines paid of the items of the pay account, by its codes: a
    // line of another account's file counts by the item of the same name;
    // its amount counts against amountCode when its own amount item has no
    // namesake here (the money the person got is never ignored).
    QHash<QString, Decimal> itemsFor(const QString &payAccount, const PayItemNames &names,
                                     const QString &amountCode) const;
    QHash<QString, Decimal> itemsOf(const QList<qint64> &fileIds) const;
    bool isEmpty() const { return lines.isEmpty(); }
};

class PaidRecord {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    PaidRecord(Database &db, const QString &accountCode);

    // The counted payments, by person row.
    QHash<qint64, RowPaid> counted();
    RowPaid countedOf(qint64 issue);

    // The files of the month, oldest first; of one pay account when given.
    QList<PaidFile> files(const QString &payAccount = QString());
    std::optional<PaidFile> file(qint64 id);

    // Records a file and its lines, inside the caller's transaction; the
    // file's id.
    qint64 add(const PaidFile &file, const QList<PaidLine> &lines);
    // Sets the state of a file whose state is one of `from`; whether it was.
    bool moveState(qint64 id, const QStringList &from, const QString &to, qint64 replacedBy = 0);

    // Sheets an earlier version left holding what was still owed (the
    // files its last run counted taken off the items): for each such row
    // among the person rows the select gives (a select of issue), what
    // those files paid it of each item. A run writing the row's month
    // forgets them, inside its transaction.
    QHash<qint64, QHash<QString, Decimal>> olderSheets(const QString &issues, const QVariantList &params);
    void forgetOlderSheets(const QList<qint64> &issues);

    // The item names of every pay account of the book.
    PayItemNames itemNames();

    // What the pay sheet shows beside a person's pay: each counted file
    // that paid the row, "已代发 {amount}（{file} {time}）", one a line.
    QString paidText(qint64 issue);
    // And what is still owed of the amount item (by name; else the item
    // the row's files paid) of the pay account, whose month the sheet shows
    // (month, by code lower case): "{item} 本月 {month}，已代发 {paid}，
    // 未代发 {owed}", an overpaid row "… 多付 {amount}"; empty without an
    // item.
    QString owedText(qint64 issue, const QString &payAccount, const QString &amountItem,
                     const QHash<QString, Decimal> &month);

    static QString itemsText(const QHash<QString, Decimal> &items);
    static QHash<QString, Decimal> itemsOf(const QString &text);

private:
    QHash<qint64, RowPaid> read(const QString &where, const QVariantList &values);

    Database &m_db;
    QString m_files;
    QString m_lines;
    QString m_basis;
    QString m_items;
};

}  // namespace Payroll
