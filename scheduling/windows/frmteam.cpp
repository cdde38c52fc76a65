/*
 * Fills a grid window with the rows of the shift table and runs the keys that add, change, delete,
 * copy, print and export them. The constructor builds the grid, toolbar and keys through CodeList
 * and ends with openRows, which queries the table and sets up the columns; later reloads go
 * through refresh. A handler that touches the database opens its own ShiftStore and identifies the
 * shift by its code, not by its row number, because a reload can move rows. Adding and changing
 * therefore refresh first and then look up the saved code.
 */
#include "scheduling/windows/frmteam.h"
#include "core/ui/mdichild.h"

#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/grid/gridlayout.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/rowset.h"
#include "platform/ui/reportpreview.h"
#include "scheduling/shiftreport.h"
#include "scheduling/shiftstore.h"
#include "scheduling/windows/codelist.h"
#include "scheduling/windows/teamcopy.h"
#include "scheduling/windows/teamedit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTeamCaption = QStringLiteral("班次设定");
// the catalogue table of the shift list's columns
const QString kTeamCatalogueTable = QStringLiteral("TEAM");

// The last value of an entry is the period title shared by a start and an end column, and is empty
// for columns outside the three periods. Field names are written here in mixed case; openRows
// swaps in the spelling of the result set before the grid sees them.
QList<GridColumn> shiftColumns()
{
    const QString first = QStringLiteral("第一时段"), second = QStringLiteral("第二时段"),
                  third = QStringLiteral("第三时段(加班)");
    return {
        {QStringLiteral("team_no"), 14, QStringLiteral("班别代号"), true, QString()},
        {QStringLiteral("team_name"), 24, QStringLiteral("班别名称"), true, QString()},
        {QStringLiteral("go1"), 8, QStringLiteral("上班1"), true, first},
        {QStringLiteral("dn1"), 8, QStringLiteral("下班1"), true, first},
        {QStringLiteral("go2"), 8, QStringLiteral("上班2"), true, second},
        {QStringLiteral("dn2"), 8, QStringLiteral("下班2"), true, second},
        {QStringLiteral("go3"), 9, QStringLiteral("上班3"), true, third},
        {QStringLiteral("dn3"), 9, QStringLiteral("下班3"), true, third},
        {QStringLiteral("teamhours"), 8, QStringLiteral("计上班"), true, QString()},
        {QStringLiteral("teamovertimes"), 9, QStringLiteral("计加班"), true, QString()},
        {QStringLiteral("haveot"), 8, QStringLiteral("有加班"), true, QString()},
        {QStringLiteral("FixOvertimes"), 9, QStringLiteral("固定加班"), true, QString()},
    };
}

// The dialog runs modally and works on a reference, so the document only has to live until this
// returns. PrintClick relies on that when it passes a temporary; a showReport replacement that
// keeps the document longer has to copy it.
void previewReport(QWidget *parent, const Report::Document &doc)
{
    Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, parent);
    preview.setWindowTitle(ShiftReport::Title);
    preview.exec();
}

}  // namespace

TFrmTeam::TFrmTeam(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(kTeamCaption);
    setObjectName(QStringLiteral("FrmTeam"));
    auto *layout = new QVBoxLayout(this);

    m_codes = new CodeList(this, kTeamCaption);
    DBGrid1 = m_codes->grid();
    dset1 = m_codes->model();
    dset1->setUniqueKey({QStringLiteral("team_no")});  // the team table's key

    GridToolbarOptions tools;
    tools.tableName = kTeamCatalogueTable;
    tools.columnGroup = QStringLiteral("per");
    tools.layoutSection = layoutSection();
    tools.canPrint = m_codes->rights().print;
    // The toolbar gets the window's own refresh rather than the model's, so a reload from there
    // also returns to the current shift code.
    ToolBar1 = m_codes->addToolbar(tools, [this] { refresh(); });
    layout->addWidget(ToolBar1);
    layout->addWidget(DBGrid1);

    auto *bottom = new QHBoxLayout;
    // The flag after the caption is true for the four keys that change shifts (F2 to F5) and false
    // for those that only read, move or close.
    btnAppend = m_codes->addKey(bottom, Qt::Key_F2, QStringLiteral("F2新增"), true, [this] { AppendClick(); });
    btnEdit = m_codes->addKey(bottom, Qt::Key_F3, QStringLiteral("F3更改"), true, [this] { EditClick(); });
    btnDelete = m_codes->addKey(bottom, Qt::Key_F4, QStringLiteral("F4删除"), true, [this] { DeleteClick(); });
    btnCopy = m_codes->addKey(bottom, Qt::Key_F5, QStringLiteral("F5复制"), true, [this] { CopyClick(); });
    btnPrint = m_codes->addKey(bottom, Qt::Key_F7, QStringLiteral("F7列印"), false, [this] { PrintClick(); });
    btnExport = m_codes->addKey(bottom, Qt::Key_F8, QStringLiteral("F8导出"), false, [this] { ExportClick(); });
    btnFilter = m_codes->addKey(bottom, Qt::Key_F10, QStringLiteral("F10筛选"), false, [this] { FilterClick(); });
    btnClose = m_codes->addKey(bottom, Qt::Key_Escape, QStringLiteral("ESC退出"), false, [this] { CloseMdiChild(this); });
    bottom->addStretch();
    layout->addLayout(bottom);

    // Printing and exporting have rights of their own, apart from the edit right, so their buttons
    // are set one by one once they exist.
    btnPrint->setEnabled(m_codes->rights().print);
    btnExport->setEnabled(m_codes->rights().exportRows);
    m_codes->clickOnDoubleClick(btnEdit);

    // Set as a replaceable function so that another way of showing the report can be put in
    // without touching PrintClick.
    showReport = [this](const Report::Document &doc) { previewReport(this, doc); };
    // Comes last because openRows uses the model, the grid and m_codes created above.
    runGuarded([this] { openRows(); });
}

// The toolbar options and LoadGridLayout in openRows must use the same section name. Changing the
// text means that layouts saved under the old name are no longer found.
QString TFrmTeam::layoutSection()
{
    return QStringLiteral("FrmTeam_DBGrid1");
}

TFrmTeam::~TFrmTeam() = default;

// The order matters: the field names are known only after the query, the columns need those names,
// and a saved layout has to come after the default columns it replaces. The widths are applied
// last so that they follow whichever layout won.
void TFrmTeam::openRows()
{
    ShiftStore store(DMSYS->ADOConnection1, AccountCode);
    dset1->open(QStringLiteral("select * from %1 order by team_no").arg(store.tableName()));
    dset1->setBooleanFields({QStringLiteral("haveot")});
    // PostgreSQL names the fields in lower case
    QList<GridColumn> columns = shiftColumns();
    // Matches without regard to case and takes over the result's spelling: FixOvertimes becomes
    // fixovertimes when the database reports it that way. A column with no matching field keeps
    // the name it was declared with.
    for (GridColumn &c : columns) {
        const int f = dset1->fieldIndex(c.field, Qt::CaseInsensitive);
        if (f >= 0)
            c.field = dset1->fieldNames().at(f);
    }
    dset1->setColumns(columns);
    // a layout saved with 格式 replaces the default columns
    LoadGridLayout(*DBGrid1, layoutSection());
    DBGrid1->applyColumnWidths();
    // The first default column is team_no, by now in the result's spelling, and it carries the
    // record count.
    DBGrid1->setRecordCountFooter(columns.first().field);
    m_codes->moveTo(0);
}

// The code is read before the reload, since afterwards the same row number may hold another shift.
// If that shift is gone, the cursor goes to the first row.
void TFrmTeam::refresh()
{
    const QString code = currentCode();
    dset1->refresh();
    if (!locate(code))
        m_codes->moveTo(0);
}

// Returns the code trimmed, so blanks that pad the stored value never reach the store or a
// comparison.
QString TFrmTeam::currentCode() const
{
    const int row = DBGrid1->currentRow();
    if (!m_codes->hasRows() || row < 0)
        return QString();
    return dset1->value(row, dset1->fieldIndex(QStringLiteral("team_no"), Qt::CaseInsensitive)).toString().trimmed();
}

// Compares trimmed and without regard to case, so "a1 " finds "A1". The first match from the top
// wins, and without a match the cursor stays where it was.
bool TFrmTeam::locate(const QString &code)
{
    const int field = dset1->fieldIndex(QStringLiteral("team_no"), Qt::CaseInsensitive);
    for (int r = 0; r < dset1->rowCount(); ++r) {
        if (dset1->value(r, field).toString().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0) {
            m_codes->moveTo(r);
            return true;
        }
    }
    return false;
}

void TFrmTeam::AppendClick()
{
    if (!m_codes->rights().edit)
        return;
    // The editor reports the stored code through saved. Looking it up after refresh overrides the
    // row refresh chose, which was the one current before the new shift existed.
    QString saved;
    if (ShowTeamEditor(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), ShiftRecord(), this, &saved)) {
        refresh();
        locate(saved);
    }
}

void TFrmTeam::EditClick()
{
    if (!m_codes->mayChange())
        return;
    // The record is read from the table again instead of from the grid, so the editor starts from
    // the stored values even when the list is out of date. If the shift no longer exists, no
    // editor opens.
    ShiftStore store(DMSYS->ADOConnection1, AccountCode);
    const auto row = store.find(currentCode());
    if (!row)
        return;
    QString saved;
    if (ShowTeamEditor(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), *row, this, &saved)) {
        refresh();
        locate(saved);
    }
}

void TFrmTeam::DeleteClick()
{
    if (!m_codes->mayChange())
        return;
    // The callback tells removeCurrent whether the shift was really deleted. A refusal by the
    // store is shown with its own message and answered with false; other exceptions pass through
    // to the caller.
    m_codes->removeCurrent([this] {
        ShiftStore store(DMSYS->ADOConnection1, AccountCode);
        try {
            store.remove(currentCode());
        } catch (const ShiftRefused &refused) {
            Msg::error(refused.failure.message);
            return false;
        }
        return true;
    });
}

void TFrmTeam::CopyClick()
{
    if (!m_codes->mayChange())
        return;
    const int row = DBGrid1->currentRow();
    const QString name = dset1->value(row, dset1->fieldIndex(QStringLiteral("team_name"), Qt::CaseInsensitive)).toString();
    TFrmTeamCopy copy(currentCode(), name, this);
    // The cursor stays on the source shift, because refresh looks up the code that was current
    // when the dialog opened.
    if (copy.exec() == QDialog::Accepted)
        refresh();
}

void TFrmTeam::PrintClick()
{
    if (!m_codes->rights().print)
        return;
    // The report rows come from the store and not from the grid, so a filter or sort set in the
    // list does not affect the printout. With no rows the user gets a warning and no preview.
    ShiftStore store(DMSYS->ADOConnection1, AccountCode);
    const RowSet rows = store.reportRows();
    if (rows.isEmpty()) {
        Msg::warning(ShiftReport::NoRowsText, QStringLiteral("确认"));
        return;
    }
    const Report::GridReport report = ShiftReport::build(rows);
    showReport(Report::layout(report.definition, *report.rows));
}

void TFrmTeam::ExportClick()
{
    ToolBar1->exportRows();
}

void TFrmTeam::FilterClick()
{
    ToolBar1->showFilter();
}

void TFrmTeam::PrintGridClick()
{
    ToolBar1->printGrid();
}

namespace {

// the one shift list the menu opens
QPointer<TFrmTeam> g_teamList;

}  // namespace

// The QPointer becomes null when the window is destroyed, so the next call creates a new list
// instead of using a dead pointer.
void ShowTeamList()
{
    ShowSingleMdiChild(g_teamList, [] { return new TFrmTeam; });
}
