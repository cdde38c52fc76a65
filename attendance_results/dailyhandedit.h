#pragma once

// 日出勤记录维护: a clerk's corrections of one computed day. A save writes
// the row approved, so that no recompute undoes it while it stays approved,
// keeps the counts and flags in step with the figures, and totals the
// person's month again, all in one transaction.

#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Database;

struct DailyHandRow {
    QString empNo;
    QDate day;
    // shown, not written
    QString deptNo, deptment, empName, teamNo, teamName, fweek;
    // go1r dn1r go2r dn2r go3r dn3r: "HH:MM" or blank
    std::array<QString, 6> times;
    // the editable figures by column; a blank one is stored as 0
    QHash<QString, std::optional<Decimal>> figures;
    QString reason, remark;
    bool isUnr = false;
    bool approved = false;
};

class DailyHandRefused {
public:
    explicit DailyHandRefused(QString message) : message(std::move(message)) {}
    QString message;
};

namespace DailyHand {
// The six time columns and the figures a clerk may correct, in the dialog's order.
const QStringList &TimeColumns();
const QStringList &FigureColumns();
inline const QString kRowGone = QStringLiteral("该记录已被删除或不存在!");
inline const QString kApproved = QStringLiteral("已核准的记录不能修改,请先取消核准!");
inline const QString kBadTime = QStringLiteral("时间格式错误，请输入HH:MM（次日为THH:MM）!");
// The caption of a figure as the daily list titles its column: att_days and
// zbhours hold hours, whatever their names say.
QString CaptionOf(const QString &column);
// Why a typed figure cannot be stored, as "caption: reason" (minutes and
// counts take whole numbers, as in the month edit); empty when it can.
QString CheckFigure(const QString &column, const Decimal &value);
}  // namespace DailyHand

class DailyHandEdit {
public:
    // An unusable account code throws DbError.
    DailyHandEdit(Database &db, const QString &accountCode);

    std::optional<DailyHandRow> read(const QString &empNo, const QDate &day);
    // Stores the corrections, approves the row and totals the person's
    // month. An approved row stays as it is until its approval is
    // withdrawn. Throws DailyHandRefused (a bad time, a figure CheckFigure
    // refuses, the row gone or approved) or DbError; either way nothing is
    // written.
    void save(const DailyHandRow &row);

private:
    Database &m_db;
    AcctCode m_code;
    QString m_table;
};
