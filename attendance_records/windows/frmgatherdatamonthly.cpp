/*
 * Lists one person's punches from the account's first day on: the base dialog builds the window,
 * and punchQuery hands it a query that starts at termFrom(), whatever `day` the window was opened
 * with.
 */
#include "attendance_records/windows/frmgatherdatamonthly.h"

#include "attendance_records/punchstore.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

TFrmGatherDataMonthly::TFrmGatherDataMonthly(const PunchPerson &person, const QDate &day, QWidget *parent)
    : PersonPunchesDialog(person, day, QStringLiteral("月刷卡数据"), PunchListColumns(), parent)
{
    setObjectName(QStringLiteral("FrmGatherDataMonthly"));
    // the rows of many days: the day leads the order
    dset1->setUniqueKey({QStringLiteral("att_date"), QStringLiteral("att_time"), QStringLiteral("issue")});
    // Comes last, so that the key is in place before the first rows are read.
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
