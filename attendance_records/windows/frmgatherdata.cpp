/*
 * Shows one person's punches of a single day and steps to other days. The date in view is m_shown,
 * which punchQuery reads when the base dialog asks for its rows; the buttons change it through
 * showDay, which then reloads. m_openedFor stays at the opening date, so 当天 goes back there and
 * not to the calendar's today.
 */
#include "attendance_records/windows/frmgatherdata.h"

#include "attendance_records/punchstore.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QList<GridColumn> dayColumns()
{
    QList<GridColumn> columns = PunchListColumns();
    columns << GridColumn{QStringLiteral("calqk"), 10, QStringLiteral("记签卡次数"), true, QString()}
            << GridColumn{QStringLiteral("lhide"), 7, QStringLiteral("隐藏"), true, QString()};
    return columns;
}

}  // namespace

TFrmGatherData::TFrmGatherData(const PunchPerson &person, const QDate &day, QWidget *parent)
    : PersonPunchesDialog(person, day, QStringLiteral("日刷卡数据"), dayColumns(), parent), m_shown(day)
{
    setObjectName(QStringLiteral("FrmGatherData"));
    lblHeading->setText(lblHeading->text() + QStringLiteral("    日期: ")
                        + m_openedFor.toString(QStringLiteral("yyyy-MM-dd")));

    auto *days = new QHBoxLayout;
    btnPrior = new QPushButton(QStringLiteral("前一天"), this);
    btnToday = new QPushButton(QStringLiteral("当天"), this);
    btnNext = new QPushButton(QStringLiteral("下一天"), this);
    for (QPushButton *b : {btnPrior, btnToday, btnNext}) {
        // Keeps Enter in the dialog from pressing a day button.
        b->setAutoDefault(false);
        days->addWidget(b);
    }
    days->addStretch();
    mainLayout()->insertLayout(1, days);

    connect(btnPrior, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::btnPriorClick));
    connect(btnToday, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::btnTodayClick));
    connect(btnNext, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::btnNextClick));
    // Called here and not left to the base constructor: a virtual call reaches this class's
    // punchQuery only once this body runs, and m_shown is set by then.
    start();
}

SqlPart TFrmGatherData::punchQuery(const PunchStore &store) const
{
    return store.dayQuery(m_person[0].trimmed(), m_shown);
}

void TFrmGatherData::showDay(const QDate &day)
{
    m_shown = day;
    reload();
}

void TFrmGatherData::btnPriorClick()
{
    // addDays crosses month ends: from 2024-03-01 this goes to 2024-02-29.
    showDay(m_shown.addDays(-1));
}

void TFrmGatherData::btnTodayClick()
{
    showDay(m_openedFor);
}

void TFrmGatherData::btnNextClick()
{
    showDay(m_shown.addDays(1));
}

void ShowGatherData(const PunchPerson &person, const QDate &day, QWidget *parent)
{
    runGuarded([&] {
        TFrmGatherData form(person, day, parent);
        form.exec();
    });
}
