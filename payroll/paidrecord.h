#pragma once

// What was paid in a month: one record for every bank file of either view
// (在职人员, 离职人员; text or sheet) and for the leavers' pay handed out in
// cash. Each file keeps, per person row it paid, the amount and what it paid
// of every pay item. The payments of a file count while it is "pending"
// (recorded, not yet known to have its name) or "done"; a file replaced by a
// later one, or one that never got its name, no longer counts.
//
// The pay of a person row is the month's computation less what the counted
// files paid of each item (payroll/payrun.h); each file pays only what is
// still owed (payroll/bankfile.h).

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
    QString empNo;
    QString empName;
    Decimal amount;
    QHash<QString, Decimal> items;  // by pay item code, lower case
};

// What the counted files paid a person row, file by file in the order made.
struct RowPaid {
    QList<PaidLine> lines;
    // the sum of every counted line's items, or only of the files listed
    QHash<QString, Decimal> items() const;
    QHash<QString, Decimal> itemsOf(const QList<qint64> &fileIds) const;
    QList<qint64> fileIds() const;
    bool isEmpty() const { return lines.isEmpty(); }
};

class PaidRecord {
public:
    // "YYYYMM" or "YYYYMMK"; an unusable code throws DbError.
    PaidRecord(Database &db, const QString &accountCode);

    // The counted payments, by person row.
    QHash<qint64, RowPaid> counted();
    RowPaid countedOf(qint64 issue);
    // Every payment of the row, replaced and void files' too (a row's pay
    // computed before a file was replaced counted it).
    QHash<qint64, RowPaid> everyPayment();

    // The files of the month, oldest first; of one pay account when given.
    QList<PaidFile> files(const QString &payAccount = QString());
    std::optional<PaidFile> file(qint64 id);

    // Records a file and its lines, inside the caller's transaction; the
    // file's id.
    qint64 add(const PaidFile &file, const QList<PaidLine> &lines);
    // Sets the state of a file whose state is one of `from`; whether it was.
    bool moveState(qint64 id, const QStringList &from, const QString &to, qint64 replacedBy = 0);

    // The files each row's last pay run counted, by person row (rows with
    // none are absent).
    QHash<qint64, QList<qint64>> basis();
    QList<qint64> basisOf(qint64 issue);
    // Keeps what a run counted for the row, inside the caller's transaction.
    void setBasis(qint64 issue, const QList<qint64> &fileIds);

    // What the pay sheet shows beside a person's pay: each counted file
    // that paid the row, "已代发 {amount}（{file} {time}）", joined by "；".
    QString paidText(qint64 issue);

    static QString itemsText(const QHash<QString, Decimal> &items);
    static QHash<QString, Decimal> itemsOf(const QString &text);

private:
    QHash<qint64, RowPaid> read(const QString &where, const QVariantList &values);

    Database &m_db;
    QString m_files;
    QString m_lines;
    QString m_basis;
};

}  // namespace Payroll
