/*
 * Shows one attendance item as a grid of persons against the days of the account month, with
 * export and print. The chosen item drives the window: loadItem builds a query for its code, fills
 * a table from it, opens the grid on that table and sets number formats and columns from the same
 * query. PrintClick later combines the grid's rows with the stored m_query, so the two must come
 * from the same load. ShowAttItemStats reuses the window held in g_itemStatsForm and reloads it
 * when it was already open.
 */
#include "attendance_results/windows/frmatt_item.h"

#include "attendance_results/itemstatsreport.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridtoolbar.h"
#include "kernel/decimal.h"
#include "platform/ui/reportpreview.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

const QString kItemStatsCaption = QStringLiteral("考勤项目统计");

// A QPointer turns null by itself when the window is destroyed, so AttItemForm can return null and
// callers have to test for it.
QPointer<TFrmAtt_Item> g_itemStatsForm;

GridColumn column(const QString &field, int width, const QString &title)
{
    return GridColumn{field, width, title, true, QString()};
}

// A value as the layout prints it: hours and days with two decimals.
QVariant printed(const QVariant &v, bool decimal)
{
    // Null stays null, so an empty cell does not print as 0.00. 7.5 becomes the text 7.50, and a
    // value that does not parse as a number passes unchanged.
    if (!decimal || v.isNull())
        return v;
    const std::optional<Decimal> d = Decimal::fromVariant(v);
    return d ? QVariant(d->toString(2)) : v;
}

}  // namespace

TFrmAtt_Item::TFrmAtt_Item(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kItemStatsCaption, QStringLiteral("FrmAtt_Item"));
    // The first window registers itself; a further one leaves the pointer alone.
    if (!g_itemStatsForm)
        g_itemStatsForm = this;
    LoadRecordColors();
    // the account and book stay those the window was opened with
    m_accountCode = AcctCode(AccountCode);

    dset1 = m_list->newModel({QStringLiteral("emp_no")});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);

    GridToolbarOptions tools;
    tools.tableName = QStringLiteral("PERSON");
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format};
    ToolBar1 = m_list->addToolbar(tools, m_accountCode.sharedTableName(QStringLiteral("person")));
    ToolBar1->onRefresh = [this] { loadItem(); };
    // The chosen persons are kept in a member because a reload opens the rows anew and loadItem
    // has to apply the same filter again.
    ToolBar1->onPersonsFiltered = [this](const QStringList &persons) {
        m_filteredPersons = persons;
        applyFilters();
    };

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("考勤项目："), this));
    cbItem = new QComboBox(this);
    // Filled before currentIndexChanged is connected: the first item added changes the current
    // index and would otherwise start a load in the middle of construction.
    for (const Attendance::CrossTabItem &item : Attendance::CrossTabItems())
        cbItem->addItem(item.caption, item.code);
    top->addWidget(cbItem);
    btnQuickFind = new QPushButton(QStringLiteral("快速查找..."), this);
    btnQuickFind->setFocusPolicy(Qt::NoFocus);
    top->addWidget(btnQuickFind);
    top->addStretch();

    m_list->keyRow()->addStretch();
    F9BTN = m_list->addKey(Qt::Key_F9, QStringLiteral("F9导出"), m_list->command(ListRight::Export, [this] { ExportClick(); }));
    F10BTN = m_list->addKey(Qt::Key_F10, QStringLiteral("F10打印"), m_list->command(ListRight::Print, [this] { PrintClick(); }));
    EscBTN = m_list->addEscKey();
    m_list->layOut(DBGrid1, top);

    // Kept in a function member, so PrintClick hands over a finished document without depending on
    // how it is shown.
    showReport = [this](const Report::Document &doc) {
        Report::PreviewDialog preview(doc, Report::PrintOptions(), [](const QString &text) { Msg::error(text); }, this);
        preview.setWindowTitle(kItemStatsCaption);
        // the preview's own export asks for the export right as well
        preview.actExport->setEnabled(LoadWindowRights(kItemStatsCaption).exportRows);
        preview.exec();
    };

    connect(btnQuickFind, &QPushButton::clicked, this, [this] { m_list->runQuickFind(); });
    connect(cbItem, &QComboBox::currentIndexChanged, this, [this] { runGuarded([this] { loadItem(); }); });
    // The combo already stands on its first item, so no signal will come for it and the first load
    // is started by hand.
    runGuarded([this] { loadItem(); });
    DBGrid1->setFocus();
}

TFrmAtt_Item::~TFrmAtt_Item()
{
    // the rows go before their table
    dset1->close();
}

// The code travels as the combo entry's data, so captions can change without affecting the query.
QString TFrmAtt_Item::itemCode() const
{
    return cbItem->currentData().toString();
}

// The day columns end with the month: 28 days give v1 to v28, and the title of day 5 ends in 05.
// What follows vtotal depends on the query's kind, so m_query must already belong to the chosen
// item when the columns are set.
QList<GridColumn> TFrmAtt_Item::columnsOf(const Attendance::CrossTabQuery &q) const
{
    QList<GridColumn> cols{
        column(QStringLiteral("emp_no"), 7, QStringLiteral("员工~工号")),
        column(QStringLiteral("emp_name"), 7, QStringLiteral("员工~姓名")),
        column(QStringLiteral("dept_no"), 7, QStringLiteral("部门~编号")),
        column(QStringLiteral("deptment"), 7, QStringLiteral("部门~名称")),
    };
    const int days = Attendance::DaysOfAccountMonth(m_accountCode);
    for (int d = 1; d <= days; ++d)
        cols << column(QStringLiteral("v%1").arg(d), 3,
                       Attendance::WeekdayLetter(m_accountCode, d) + u'~' + QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    using Kind = Attendance::CrossTabKind;
    cols << column(QStringLiteral("vtotal"), 6, q.kind == Kind::AttDetail ? QStringLiteral("总加") : QStringLiteral("合计"));
    if (q.kind == Kind::OverDetail)
        cols << column(QStringLiteral("over_times"), 4, QStringLiteral("平时~加班"))
             << column(QStringLiteral("restover_times"), 6, QStringLiteral("休息日~加班"))
             << column(QStringLiteral("hover_times"), 6, QStringLiteral("节假日~加班"));
    if (q.kind == Kind::AttDetail)
        cols << column(QStringLiteral("rwork_days"), 4, QStringLiteral("出勤")) << column(QStringLiteral("sjts"), 6, QStringLiteral("事假"))
             << column(QStringLiteral("bjts"), 6, QStringLiteral("病假"));
    return cols;
}

void TFrmAtt_Item::loadItem()
{
    BusyWindow busy;
    m_list->cancelRefresh();
    Database &db = DMSYS->ADOConnection1;
    Attendance::CrossTabScope scope;
    scope.code = m_accountCode;
    scope.from = AccountTermFrom;
    scope.to = AccountTermTo;
    scope.hiddenLeftOut = PersonScope::hiddenRule(m_accountCode.book(), ShowHiddenPersons) == PersonScope::Hidden::LeftOut;
    m_query = Attendance::BuildCrossTab(db.kind(), scope, itemCode());
    // Created on the first load and then kept; later loads refill the same object.
    if (!m_table)
        m_table = std::make_unique<Attendance::CrossTabTable>(db);
    // the month summed once; the grid pages through the table
    dset1->close();
    // Filled after the close above, so the grid is not reading the table while it is rewritten.
    // The returned statement and its parameters are what the grid opens next.
    const SqlPart rows = m_table->fill(m_query);

    using Kind = Attendance::CrossTabKind;
    GridModel::Batch batch(*dset1);
    dset1->open(rows.sql, rows.params);
    // The model is reused from item to item; without this, two decimals set for an hours item
    // would stay on the columns of a count.
    dset1->clearFieldDecimals();
    QStringList decimals;
    if (m_query.decimalValues)
        for (int d = 1; d <= 31; ++d)
            decimals << QStringLiteral("v%1").arg(d);
    // An AttDetail total has two decimals even when the day values are not decimal.
    if (m_query.decimalValues || m_query.kind == Kind::AttDetail)
        decimals << QStringLiteral("vtotal");
    decimals << m_query.extraColumns();
    for (const QString &f : decimals) {
        dset1->setFieldKind(f, FieldKind::Number);
        dset1->setFieldDecimals(f, 2);
    }
    // Whole-number figures are typed as numbers without a decimal setting. Day columns of other
    // non-decimal kinds are left untyped, as they can hold marks.
    if (!m_query.decimalValues && m_query.kind == Kind::Figure)
        for (int d = 1; d <= 31; ++d)
            dset1->setFieldKind(QStringLiteral("v%1").arg(d), FieldKind::Number);
    dset1->setColumns(columnsOf(m_query));
    DBGrid1->applyColumnWidths();
    dset1->setSortKeys({SortKey{QStringLiteral("emp_no"), false}});
    m_list->applyRowFilters(m_filteredPersons);
    batch.finish();
    // Comes after batch.finish(), when sorting and filters are in place; an empty result has no
    // row to select.
    if (dset1->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmAtt_Item::applyFilters()
{
    m_list->applyRowFilters(m_filteredPersons);
}

void TFrmAtt_Item::ExportClick()
{
    // the right is read again where the rows leave the program
    if (!LoadWindowRights(kItemStatsCaption).exportRows)
        return;
    ExportGrid(*DBGrid1);
}

void TFrmAtt_Item::PrintClick()
{
    if (!LoadWindowRights(kItemStatsCaption).print)
        return;
    using Kind = Attendance::CrossTabKind;
    const Kind kind = m_query.kind;
    const QStringList fields = dset1->fieldNames();
    // The grid has no field called sign. The loop below appends an empty cell in the same last
    // place, which keeps names and values aligned.
    QStringList printFields = fields;
    printFields << QStringLiteral("sign");

    // the layout's order for the printing, then the clerk's again
    const QList<SortKey> before = dset1->sortKeys();
    auto rows = std::make_shared<Report::TableSource>(printFields, QList<QVariantList>());
    {
        QList<SortKey> order;
        for (const QString &f : Attendance::ItemStatsPrintOrder(kind))
            order << SortKey{f, false};
        dset1->setSortKeys(order);
        const bool marks = kind == Kind::AttDetail;
        dset1->forEachRow([&](int, const QVariantList &values) {
            QVariantList row;
            for (int i = 0; i < values.size(); ++i) {
                const QString &f = fields.at(i);
                // Day columns are v1 to v31, at most three characters; vtotal also starts with v
                // but fails the length test.
                const bool day = f.size() <= 3 && f.startsWith(u'v') && f != QLatin1String("v");
                // For AttDetail a day cell prints as it is while vtotal gets two decimals; for the
                // other kinds both follow decimalValues. The remaining columns get decimals when
                // extraColumns lists them, matching the formats loadItem gave the grid.
                const bool decimal = day ? (!marks && m_query.decimalValues)
                                         : (f == QLatin1String("vtotal") ? (marks || m_query.decimalValues)
                                                                          : m_query.extraColumns().contains(f));
                row << printed(values.at(i), decimal);
            }
            row << QString();
            rows->addRow(row);
            return true;
        });
        dset1->setSortKeys(before);
    }
    // Tested after the sort keys are restored, so this early return leaves the clerk's order in
    // place.
    if (rows->rowCount() == 0) {
        Msg::warning(QStringLiteral("没有记录可以打印!"), QStringLiteral("确认"));
        return;
    }
    Attendance::ItemStatsPrint print;
    print.code = m_accountCode;
    print.kind = kind;
    print.itemCaption = cbItem->currentText();
    Database &db = DMSYS->ADOConnection1;
    print.saturday = Attendance::RecordStyleFontColor(db, QStringLiteral("Sat"));
    print.sunday = Attendance::RecordStyleFontColor(db, QStringLiteral("Sun"));
    print.rows = rows;
    const Report::GridReport report = Attendance::BuildItemStatsReport(print);
    showReport(Report::layout(report.definition, *report.rows));
}

TFrmAtt_Item *AttItemForm()
{
    return g_itemStatsForm;
}

void ShowAttItemStats()
{
    // Noted before ShowListWindow, since afterwards a new window and an old one look the same. A
    // new window has already loaded its rows in the constructor and needs no second load.
    const bool open = bool(g_itemStatsForm);
    TFrmAtt_Item *form = ShowListWindow(g_itemStatsForm, [] { return new TFrmAtt_Item; }, true);
    // brought back to the front: the rows as they are now
    if (open && form)
        runGuarded([form] { form->loadItem(); });
}
