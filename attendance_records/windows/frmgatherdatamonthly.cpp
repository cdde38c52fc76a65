#include "attendance_records/windows/frmgatherdatamonthly.h"

#include "attendance_records/punchstore.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

namespace {

QList<GridColumn> monthColumns()
{
    return {
        {QStringLiteral("att_date"), 14, QStringLiteral("刷卡日期"), true, QString()},
        {QStringLiteral("att_time"), 11, QStringLiteral("刷卡时间"), true, QString()},
        {QStringLiteral("mac_no"), 10, QStringLiteral("考勤机号"), true, QString()},
        {QStringLiteral("flag"), 12, QStringLiteral("手工签卡"), true, QString()},
        {QStringLiteral("incept_time"), 23, QStringLiteral("采集/签卡时间"), true, QString()},
    };
}

}  // namespace

TFrmGatherDataMonthly::TFrmGatherDataMonthly(const PunchPerson &person, const QDate &day, QWidget *parent)
    : PersonPunchesDialog(person, day, QStringLiteral("月刷卡数据"), monthColumns(), parent)
{
    setObjectName(QStringLiteral("FrmGatherDataMonthly"));
    // the rows of many days: the day leads the order
    dset1->setUniqueKey({QStringLiteral("att_date"), QStringLiteral("att_time"), QStringLiteral("issue")});
    start();
}

SqlPart TFrmGatherDataMonthly::punchQuery(const PunchStore &store) const
{
    return store.fromDayQuery(m_person[0].trimmed(), store.termFrom());
}

void ShowGatherDataMonthly(const PunchPerson &person, const QDate &day, QWidget *parent)
{
    runGuarded([&] {
        TFrmGatherDataMonthly form(person, day, parent);
        form.exec();
    });
}
