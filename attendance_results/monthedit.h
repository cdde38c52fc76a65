#pragma once

// 月出勤记录维护: a clerk's corrections of one person's month figures. One
// save writes the figures and the month approval, turns the blank figures
// that count as nothing into 0 (and the month's water and electricity
// charges), and totals the person's year so far again, all in one
// transaction. The B books read and write the "K" twins of the figures and
// of the approval; water and elect are the row's own in either book.
//
// An approved month is frozen: its figures change only in a save that
// withdraws the approval. A save checks the row against the figures it was
// read with, so a change made meanwhile by another workstation (a totals
// run, an approval, another clerk's edit) is refused, never overwritten.

#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

struct MonthEditRow {
    qint64 issue = 0;
    // shown, not written
    QString empNo, empName, deptNo, deptment;
    // the editable figures by plain column name; blank is null
    QHash<QString, std::optional<Decimal>> figures;
    // the year so far ("_00", plain names): shown, never written by the clerk
    QHash<QString, std::optional<Decimal>> yearFigures;
    bool approved = false;

    // The figures and the approval are the same.
    bool sameEdit(const MonthEditRow &other) const;
};

class MonthEditRefused {
public:
    explicit MonthEditRefused(QString message) : message(std::move(message)) {}
    QString message;
};

namespace MonthEdit {
// The editable figures in the dialog's order, with their captions.
const QStringList &FigureColumns();
QString CaptionOf(const QString &column);
// The figures a save stores as 0 when they are blank.
const QStringList &ZeroFillColumns();
// The year-so-far twin of a figure ("restover_times" → "Restover_times_00").
QString YearColumnOf(const QString &column);
// Minutes and counts take whole numbers.
bool IsWholeNumber(const QString &column);
// Why a value cannot be stored in the figure; empty when it can.
QString CheckFigure(const QString &column, const Decimal &value);

inline const QString kNoRight = QStringLiteral("你没有修改月出勤记录的权限!");
inline const QString kRowGone = QStringLiteral("该记录已被删除或不存在!");
inline const QString kApproved = QStringLiteral("已核准的记录不能修改,请先取消核准!");
inline const QString kApprovedMeanwhile = QStringLiteral("该记录已被其他用户核准,不能修改!");
inline const QString kChangedMeanwhile = QStringLiteral("该记录已被其他用户修改,请重新修改!");
inline const QString kWholeNumber = QStringLiteral("请输入整数!");
inline const QString kTwoPlaces = QStringLiteral("最多只能输入两位小数!");
inline const QString kTooLarge = QStringLiteral("数值太大!");
}  // namespace MonthEdit

class MonthEditStore {
public:
    // An unusable account code throws DbError.
    MonthEditStore(Database &db, const QString &accountCode);

    bool isBBook() const { return m_code.isBBook(); }

    // The live person row of the issue; none when it is gone or resigned.
    std::optional<MonthEditRow> read(qint64 issue);

    // Writes edited over the row read as before, in one transaction:
    // the figures (blank: 0 for the zero-fill figures, else null), the
    // approval, water and elect 0 when null, then the person's year so far.
    // Throws MonthEditRefused (no right, the row gone, approved or changed
    // meanwhile, a frozen month's figures, a value that does not fit) or
    // DbError; either way nothing is written.
    void save(const MonthEditRow &before, const MonthEditRow &edited, bool mayEdit);

private:
    QString stored(const QString &column) const;

    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
