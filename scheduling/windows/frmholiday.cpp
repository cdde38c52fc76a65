/*
 * Lists the holidays of the account and lets the user add, change and delete them. A CodeList
 * supplies the grid, model, toolbar and key buttons, while HolidayStore supplies the query and
 * does the deleting; adding and changing go through ShowHolidayEditor. Rows are remembered by date
 * instead of row number, so the selection can be found again after the list is reloaded.
 */
#include "scheduling/windows/frmholiday.h"

#include "core/ui/formhelpers.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "database/dialect.h"
#include "scheduling/windows/codelist.h"
#include "scheduling/windows/frmholiday_ad.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kHolidayCaption = QStringLiteral("节日定义");

}  // namespace

TFrmHoliday::TFrmHoliday(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kHolidayCaption);
    setObjectName(QStringLiteral("FrmHoliday"));
    auto *layout = new QVBoxLayout(this);

    m_codes = new CodeList(this, kHolidayCaption);
    DBGrid1 = m_codes->grid();
    dset1 = m_codes->model();

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("holiday");
    tools.leftOut = {GridButton::Filter, GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = m_codes->addToolbar(tools, [this] { refresh(); });
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1);

    auto *bottom = new QHBoxLayout;
    btnAppend = m_codes->addKey(bottom, Qt::Key_F2, QStringLiteral("F2增加"), true, [this] { AppendClick(); });
    btnEdit = m_codes->addKey(bottom, Qt::Key_F3, QStringLiteral("F3更改"), true, [this] { EditClick(); });
    btnDelete = m_codes->addKey(bottom, Qt::Key_F4, QStringLiteral("F4删除"), true, [this] { DeleteClick(); });
    btnClose = m_codes->addKey(bottom, Qt::Key_Escape, QStringLiteral("ESC退出"), false, [this] { CloseMdiChild(this); });
    bottom->addStretch();
    layout->addLayout(bottom);

    // Comes last because it uses the grid, the model and the code list set up above.
    runGuarded([this] { openRows(); });
}

TFrmHoliday::~TFrmHoliday() = default;

void TFrmHoliday::openRows()
{
    HolidayStore store(DMSYS->ADOConnection1, AccountCode);
    dset1->open(store.listSql());
    // PostgreSQL names the fields in lower case
    auto field = [this](const QString &name) {
        // Returns the name as the opened rows spell it, so this works only after open(). An
        // unknown field keeps the name it was asked for.
        const int f = dset1->fieldIndex(name, Qt::CaseInsensitive);
        return f >= 0 ? dset1->fieldNames().at(f) : name;
    };
    dset1->setColumns({
        {field(QStringLiteral("holiday_date")), 21, QStringLiteral("日期"), true, QString()},
        {field(QStringLiteral("holiday_name")), 25, QStringLiteral("节日名称"), true, QString()},
    });
    dset1->setSortKeys({SortKey{field(QStringLiteral("holiday_date")), false}});
    DBGrid1->applyColumnWidths();
    m_codes->moveTo(0);
}

void TFrmHoliday::refresh()
{
    // Read before the reload, since row numbers may shift. If the date is gone afterwards, the
    // first row is chosen.
    const QDate day = current().date;
    dset1->refresh();
    if (!locate(day))
        m_codes->moveTo(0);
}

// Without a current row the result is a default Holiday, so callers must expect one that names no
// day.
Holiday TFrmHoliday::current() const
{
    const int row = DBGrid1->currentRow();
    if (!m_codes->hasRows() || row < 0)
        return Holiday();
    return Holiday{Dialect::dateFromDb(dset1->value(row, QStringLiteral("holiday_date"))),
                   dset1->value(row, QStringLiteral("holiday_name")).toString().trimmed()};
}

// Moves to the first row with this date and returns true; an invalid date or no match leaves the
// selection alone.
bool TFrmHoliday::locate(const QDate &day)
{
    if (!day.isValid())
        return false;
    const int field = dset1->fieldIndex(QStringLiteral("holiday_date"), Qt::CaseInsensitive);
    for (int r = 0; r < dset1->rowCount(); ++r) {
        if (Dialect::dateFromDb(dset1->value(r, field)) == day) {
            m_codes->moveTo(r);
            return true;
        }
    }
    return false;
}

void TFrmHoliday::AppendClick()
{
    if (!m_codes->rights().edit)
        return;
    QDate saved;
    if (ShowHolidayEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), Holiday(), this, &saved)) {
        refresh();
        locate(saved);
    }
}

void TFrmHoliday::EditClick()
{
    if (!m_codes->mayChange())
        return;
    QDate saved;
    if (ShowHolidayEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), current(), this, &saved)) {
        // The date itself may have been edited. Going from 1 May to 2 May, refresh() no longer
        // finds the 1st and falls back to the first row, then locate() moves to the 2nd.
        refresh();
        locate(saved);
    }
}

void TFrmHoliday::DeleteClick()
{
    if (!m_codes->mayChange())
        return;
    m_codes->removeCurrent([this] {
        HolidayStore store(DMSYS->ADOConnection1, AccountCode);
        // The date is taken from the grid at this moment, so the row must still be selected when
        // the callback runs. If remove() throws, neither the notice nor the true result is
        // reached.
        store.remove(current().date, UseFuzzyShift);
        ChangedDays::TellApprovedKept(store.approvedKept());
        return true;
    });
}

namespace {

// the one holiday list the menu opens
QPointer<TFrmHoliday> g_holidayList;

}  // namespace

void ShowHolidayList()
{
    // The QPointer becomes null by itself when the window is deleted, so it never points at a
    // destroyed list.
    ShowSingleMdiChild(g_holidayList, [] { return new TFrmHoliday; });
}
