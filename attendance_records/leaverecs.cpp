/*
 * Decides which absence kinds are offered and paid, whether an entry may be stored, and how a
 * refusal reads. The functions work on their arguments alone and share just the constant list of
 * kinds.
 */
#include "attendance_records/leaverecs.h"

namespace LeaveRecs {

const QStringList &AllKinds()
{
    // Built once, on the first call; KindsOffered copies it before removing anything.
    static const QStringList kinds{QStringLiteral("事假"),   QStringLiteral("病假"),   QStringLiteral("年假"),
                                   QStringLiteral("产假"),   QStringLiteral("婚假"),   QStringLiteral("丧假"),
                                   QStringLiteral("工伤假"), kAbsent,                  QStringLiteral("有薪放假"),
                                   QStringLiteral("其他假")};
    return kinds;
}

QStringList KindsOffered(bool absentRegEnabled)
{
    QStringList kinds = AllKinds();
    if (!absentRegEnabled)
        kinds.removeAll(kAbsent);
    return kinds;
}

bool IsPaidKind(const QString &kind)
{
    const QString k = kind.trimmed();
    // Tests for the unpaid kinds, so an unknown or empty text counts as paid; CheckEntry refuses
    // the empty one.
    return !(k == QStringLiteral("事假") || k == QStringLiteral("病假") || k == kAbsent);
}

std::optional<Refusal> CheckEntry(const Entry &entry)
{
    // An end equal to the start is refused too, so an accepted entry has a positive length.
    if (!entry.from.isValid() || !entry.to.isValid() || entry.to <= entry.from)
        return Refusal{QStringLiteral("到日期必须大于从日期!"), QStringLiteral("todate")};
    if (entry.kind.trimmed().isEmpty())
        return Refusal{QStringLiteral("请选择缺勤类型!"), QStringLiteral("leave_type")};
    return std::nullopt;
}

QString DateTimeText(const QDateTime &at)
{
    if (at.time() == QTime(0, 0))
        return at.date().toString(QStringLiteral("yyyy-MM-dd"));
    return at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString OverlapText(const QString &empNo, const QString &empName, const QDateTime &from, const QDateTime &to,
                    bool withTo)
{
    return empNo + u' ' + empName + u' ' + DateTimeText(from) + (withTo ? QStringLiteral(" 至 ") : QStringLiteral(" "))
           + DateTimeText(to) + u' ' + kOverlap;
}

}  // namespace LeaveRecs
