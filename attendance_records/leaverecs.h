#pragma once

// The rules of the absence and leave register (缺勤登记): the kinds and
// their paid flag, the checks of an entry, and the texts of a refused one.
// Pure: no database.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace LeaveRecs {

// In the order of the editor's list.
const QStringList &AllKinds();
inline const QString kAbsent = QStringLiteral("旷工");
// 旷工 is offered only while absences may be registered.
QStringList KindsOffered(bool absentRegEnabled);
// Paid for every kind but 事假, 病假 and 旷工; the clerk cannot set it.
bool IsPaidKind(const QString &kind);

// What the editor hands over.
struct Entry {
    QString number;  // 编号
    QDateTime from;
    QDateTime to;
    QString kind;
    QString reason;
    bool paid() const { return IsPaidKind(kind); }
};

// The reason to refuse an entry and the field to focus: "todate" or
// "leave_type".
struct Refusal {
    QString message;
    QString field;
};
// The span first (strictly later end), then the kind.
std::optional<Refusal> CheckEntry(const Entry &entry);

// A date-time as the messages show it: the time left out at midnight.
QString DateTimeText(const QDateTime &at);
// "E001 张三 2026-12-01 08:00:00 至 2026-12-02 存在有交集的记录!"; the
// daily window's addition leaves "至" out.
QString OverlapText(const QString &empNo, const QString &empName, const QDateTime &from, const QDateTime &to,
                    bool withTo = true);
inline const QString kOverlap = QStringLiteral("存在有交集的记录!");
inline const QString kNoLeaveUnit =
    QStringLiteral("系统设置中请假登记采用的单位为空，请先去系统设置中进行选择!");

}  // namespace LeaveRecs
