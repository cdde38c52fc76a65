/*
 * Shows one person's records on a set of tabs, each with its own read-only grid and model, and
 * lets sub-records and contracts be added, changed and deleted through dialogs. setPerson() stores
 * the person's two keys and loads the tab in front; turning to another tab loads that one through
 * currentChanged. openTab() chooses the query by tab, opens the model and then sets columns, sort
 * and current row. The page index doubles as the tab number, so pages, captions and report names
 * must keep the same order. After a saved change the rows are read again and changed() is emitted.
 */
#include "personnel/windows/persondetailtabs.h"

#include "core/accounttables.h"
#include "core/configpaths.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmmainmenu.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridfilterdialog.h"
#include "core/ui/grid/gridreportbridge.h"
#include "core/ui/grid/gridtools.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/schemaops.h"
#include "kernel/gbk.h"
#include "personnel/contracts.h"
#include "personnel/personeditor.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmpersonsub_ad.h"
#include "personnel/windows/personhooks.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using SubRecords::Kind;

namespace {

struct TitledField {
    QString field;
    QString title;
};

// The histories other registers keep: table, where it lives, sort, columns.
struct History {
    QString base;
    // Decides how openTab() turns base into a table name: Global uses the name as it stands once
    // checked, Book and Shared pass it through AccountTables.
    enum { Global, Book, Shared } scope;
    QString sort;
    QList<TitledField> columns;
};

// Describes a history tab as data, so that openTab() can build one kind of query for nearly all of
// them. A tab without an entry gives an empty base and no columns. Fields may be listed that the
// table lacks; openTab() fills those in.
History history(int tab)
{
    switch (tab) {
    case TPersonDetailTabs::Change:
        return {QStringLiteral("personchange"), History::Global, QStringLiteral("changedate"),
                {{QStringLiteral("OldDeptment"), QStringLiteral("原部门")}, {QStringLiteral("NewDeptment"), QStringLiteral("新部门")},
                 {QStringLiteral("OldZw_name"), QStringLiteral("原职务")}, {QStringLiteral("NewZw_name"), QStringLiteral("新职务")},
                 {QStringLiteral("OldGz_name"), QStringLiteral("原工种")}, {QStringLiteral("NewGz_name"), QStringLiteral("新工种")},
                 {QStringLiteral("ChangeDate"), QStringLiteral("调动日期")}}};
    case TPersonDetailTabs::Jfa:
        return {QStringLiteral("personjfa"), History::Book, QStringLiteral("jfadate"),
                {{QStringLiteral("jfastyle"), QStringLiteral("奖惩类别")}, {QStringLiteral("amount"), QStringLiteral("金额(元)")},
                 {QStringLiteral("reason"), QStringLiteral("奖惩原因")}, {QStringLiteral("JfaDate"), QStringLiteral("记录日期")}}};
    case TPersonDetailTabs::AddupCard:
        return {QStringLiteral("addupcard"), History::Book, QStringLiteral("addup_date"),
                {{QStringLiteral("oldcard_no"), QStringLiteral("旧卡号")}, {QStringLiteral("newcard_no"), QStringLiteral("新卡号")},
                 {QStringLiteral("addup_date"), QStringLiteral("补卡日期")}}};
    case TPersonDetailTabs::PayChange:
        return {QStringLiteral("paychange"), History::Global, QStringLiteral("changedate"),
                {{QStringLiteral("OldPayType"), QStringLiteral("调前计薪方式")}, {QStringLiteral("NewPayType"), QStringLiteral("调后计薪方式")},
                 {QStringLiteral("OldSalary"), QStringLiteral("调前基本工资")}, {QStringLiteral("NewSalary"), QStringLiteral("调后基本工资")},
                 {QStringLiteral("reason"), QStringLiteral("调薪原因")}, {QStringLiteral("ChangeDate"), QStringLiteral("调薪日期")},
                 {QStringLiteral("approved"), QStringLiteral("批准人")}}};
    case TPersonDetailTabs::Training:
        return {QStringLiteral("person_pxn"), History::Book, QStringLiteral("begindate"),
                {{QStringLiteral("pxproj"), QStringLiteral("培训项目")}, {QStringLiteral("begindate"), QStringLiteral("开始日期")},
                 {QStringLiteral("begintime"), QStringLiteral("开始时间")}, {QStringLiteral("enddate"), QStringLiteral("结束日期")},
                 {QStringLiteral("endtime"), QStringLiteral("结束时间")}, {QStringLiteral("pxlong"), QStringLiteral("培训时长")},
                 {QStringLiteral("pxstyle"), QStringLiteral("培训形式")}, {QStringLiteral("pxplace"), QStringLiteral("培训地点")},
                 {QStringLiteral("pxunit"), QStringLiteral("培训机构")}, {QStringLiteral("pxteacher"), QStringLiteral("培训讲师")},
                 {QStringLiteral("pxbook"), QStringLiteral("培训教材")}, {QStringLiteral("pass"), QStringLiteral("考核结果")},
                 {QStringLiteral("pxcont"), QStringLiteral("培训内容")}}};
    case TPersonDetailTabs::Goods:
        // the register is read through PersonHooks::goodsRows: no table here
        return {QString(), History::Global, QStringLiteral("issue"),
                {{QStringLiteral("issue"), QStringLiteral("电脑号")}, {QStringLiteral("ST_NO"), QStringLiteral("物品编号")},
                 {QStringLiteral("STCODE"), QStringLiteral("物品名称")}, {QStringLiteral("STSTYLE"), QStringLiteral("规格")},
                 {QStringLiteral("barcode"), QStringLiteral("识别码")}, {QStringLiteral("fin"), QStringLiteral("归还")},
                 {QStringLiteral("fout"), QStringLiteral("领用")}, {QStringLiteral("UNIT"), QStringLiteral("单位")},
                 {QStringLiteral("fDATE"), QStringLiteral("日期")}}};
    case TPersonDetailTabs::Prepay:
        return {QStringLiteral("personprepay"), History::Global, QStringLiteral("date"),
                {{QStringLiteral("style"), QStringLiteral("方向")}, {QStringLiteral("in"), QStringLiteral("借支")},
                 {QStringLiteral("out"), QStringLiteral("还款")}, {QStringLiteral("bal"), QStringLiteral("余数")},
                 {QStringLiteral("date"), QStringLiteral("日期")}, {QStringLiteral("reason"), QStringLiteral("借支原因")},
                 {QStringLiteral("accname"), QStringLiteral("所属月份")}}};
    default:
        return {};
    }
}


// The fields that tell a history's rows apart, where its table has one.
QStringList historyKey(int tab)
{
    // Change and AddupCard fall to the default and get an empty key list; only the tabs named here
    // are keyed by issue.
    switch (tab) {
    case TPersonDetailTabs::Jfa:
    case TPersonDetailTabs::Training:
    case TPersonDetailTabs::Goods:
    case TPersonDetailTabs::PayChange:
    case TPersonDetailTabs::Prepay:
        return {QStringLiteral("issue")};
    default:
        return {};
    }
}

QList<TitledField> contractColumns()
{
    return {{QStringLiteral("ContDate"), QStringLiteral("签订日期")}, {QStringLiteral("ContStyle"), QStringLiteral("合同类型")},
            {QStringLiteral("ContYear"), QStringLiteral("合同年限")}, {QStringLiteral("ContNO"), QStringLiteral("合同编号")},
            {QStringLiteral("ContFrom"), QStringLiteral("开始日期")}, {QStringLiteral("ContTo"), QStringLiteral("终止日期")}};
}

QList<TitledField> notReturnedColumns()
{
    return {{QStringLiteral("st_no"), QStringLiteral("物品编号")}, {QStringLiteral("stcode"), QStringLiteral("物品名称")},
            {QStringLiteral("barcode"), QStringLiteral("识别码")}, {QStringLiteral("qty"), QStringLiteral("数量")},
            {QStringLiteral("unit"), QStringLiteral("单位")}};
}

// Grid columns, read only, at least as wide as their titles.
QList<GridColumn> gridColumns(const QList<TitledField> &fields, int width = 10)
{
    QList<GridColumn> out;
    for (const TitledField &f : fields)
        out << GridColumn{f.field, qMax(width, int(gbkLength(f.title))) + 1, f.title, true, QString()};
    return out;
}

// A long field is cut to 24 for display, but never below its caption. With maxLength 100 and a
// caption of length 8 the width is max(24, 8) + 1 = 25; with maxLength 4 it is 9.
QList<GridColumn> subRecordColumns(Kind kind)
{
    QList<GridColumn> out;
    for (const SubRecords::Column &c : SubRecords::info(kind).columns)
        out << GridColumn{c.name, qMax(qMin(c.maxLength, 24), int(gbkLength(c.caption))) + 1, c.caption, true,
                          QString()};
    return out;
}

// The model's own names for the columns (PostgreSQL gives them in lower case).
QList<GridColumn> mappedTabColumns(const GridModel &model, QList<GridColumn> columns)
{
    // Needs a model that is already open, since the names come from its result. A field the model
    // does not find keeps the name it was given.
    for (GridColumn &c : columns) {
        const int f = model.fieldIndex(c.field);
        if (f >= 0)
            c.field = model.fieldNames().at(f);
    }
    return columns;
}

// A column the table lacks (or a table not made yet) still shows, empty.
QString emptyColumn(const QString &field)
{
    // The alias is quoted because some fields, such as in of the prepay history, are reserved
    // words in SQL. It is lower-cased too, and mappedTabColumns() later ties the grid column to
    // the name the model reports.
    return QStringLiteral("cast(null as varchar(20)) as %1").arg(Dialect::quoteIdent(field.toLower()));
}

// Rows are never typed into: changes go through the edit dialogs, which work on the single
// selected row.
DataGrid *makeHistoryGrid(QWidget *parent, bool titleSort)
{
    auto *g = new DataGrid(parent);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setTitleSortEnabled(titleSort);
    return g;
}

}  // namespace

TPersonDetailTabs::TPersonDetailTabs(Use use, const WindowRights &rights, QWidget *parent)
    : QWidget(parent), m_use(use), m_rights(rights)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    auto button = [&](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        return b;
    };
    // PersonList gets plain captions and no find or filter button, so the code below tests those
    // two pointers before using them.
    const bool list = use == Use::PersonList;
    btnAdd = button(list ? QStringLiteral("新增") : QStringLiteral("F2增加"));
    btnEdit = button(list ? QStringLiteral("修改") : QStringLiteral("F3修改"));
    btnDelete = button(list ? QStringLiteral("删除") : QStringLiteral("F4删除"));
    btnRefresh = button(QStringLiteral("刷新"));
    if (!list) {
        btnFind = button(QStringLiteral("查找"));
        btnFilter = button(QStringLiteral("筛选"));
    }
    btnExport = button(QStringLiteral("导出"));
    btnPrint = button(QStringLiteral("打印"));
    btnNew = button(QStringLiteral("新签"));
    btnRenew1 = button(QStringLiteral("续签1"));
    btnRenew2 = button(QStringLiteral("续签2"));
    btnRenew3 = button(QStringLiteral("续签3"));
    tools->addStretch();
    layout->addLayout(tools);

    Database &db = DMSYS->ADOConnection1;
    RzPageControl1 = new QTabWidget(this);
    // Contract is a page in PersonList only; the other use ends at Prepay. The pages have to be
    // added in tab order without a gap, because activeTab() returns the page index as the tab
    // number.
    const int last = list ? Contract : Prepay;
    for (int tab = Edu; tab <= last; ++tab) {
        // titles sort the rows in 其他信息 only; the list keeps each tab's order
        DataGrid *g = makeHistoryGrid(this, !list);
        auto *m = new GridModel(db, this);
        // Sub-records and contracts are told apart by id, which currentRowId() reads for edit and
        // delete; the other tabs take their key from historyKey().
        m->setUniqueKey(subRecordTab(tab) || tab == Contract ? QStringList{QStringLiteral("id")} : historyKey(tab));
        g->setGridModel(m);
        m_grids.insert(tab, g);
        m_models.insert(tab, m);
        if (tab == Goods && !list) {
            auto *page = new QWidget(this);
            auto *v = new QVBoxLayout(page);
            v->addWidget(g, 1);
            v->addWidget(new QLabel(QStringLiteral(" 未归还物品："), page));
            gridNotReturned = makeHistoryGrid(page, true);
            dsNotReturned = new GridModel(db, this);
            gridNotReturned->setGridModel(dsNotReturned);
            v->addWidget(gridNotReturned);
            RzPageControl1->addTab(page, tabCaption(tab));
        } else if (tab == Sca && !list) {
            // the scan of the current row beside the grid
            auto *page = new QWidget(this);
            auto *h = new QHBoxLayout(page);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(g, 1);
            ScanImage = new QLabel(page);
            ScanImage->setFixedWidth(260);
            ScanImage->setAlignment(Qt::AlignCenter);
            ScanImage->hide();
            h->addWidget(ScanImage);
            RzPageControl1->addTab(page, tabCaption(tab));
            connect(g, &DataGrid::currentRowChanged, this, [this] { showScan(); });
        } else {
            RzPageControl1->addTab(g, tabCaption(tab));
        }
        // Goes through the button, so a double click obeys the same rights and runs the same slot
        // as a click on it.
        connect(g, &QAbstractItemView::doubleClicked, this, [this] {
            if (btnEdit->isEnabled())
                btnEdit->click();
        });
    }
    // the list keeps a place for 物品领用 but shows nothing there
    if (list)
        RzPageControl1->setTabVisible(Goods, false);
    // 调薪记录 follows the rights of its menu item
    RzPageControl1->setTabVisible(PayChange, list || MainMenuItemEnabled(QStringLiteral("Z1")));
    layout->addWidget(RzPageControl1, 1);

    // Connected only after the pages are in: adding the first page makes it current and would
    // otherwise start a load before any person is set.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this] { runGuarded([this] { loadActive(); }); });
    connect(btnAdd, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::AddClick));
    connect(btnEdit, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::EditClick));
    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::DeleteClick));
    connect(btnRefresh, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::RefreshClick));
    if (btnFind)
        connect(btnFind, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::FindClick));
    if (btnFilter)
        connect(btnFilter, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::FilterClick));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::ExportClick));
    connect(btnPrint, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::PrintClick));
    const QList<QPushButton *> renewals = {btnNew, btnRenew1, btnRenew2, btnRenew3};
    // n is captured by value and becomes the renewal number: 0 for 新签, 1 to 3 for the three 续签
    // buttons.
    for (int n = 0; n < renewals.size(); ++n)
        connect(renewals[n], &QPushButton::clicked, this, [this, n] { runGuarded([this, n] { contractClick(n); }); });
    // No load has run yet, so the buttons get their first state here.
    updateButtons();
}

QString TPersonDetailTabs::tabCaption(int tab) const
{
    // Indexed by tab number, so the order must follow the tabs. A number outside the list gives an
    // empty string, as value() does not fail on it.
    static const QStringList captions = {
        QStringLiteral("教育程度"), QStringLiteral("专业训练"), QStringLiteral("工作经验"), QStringLiteral("家庭成员"),
        QStringLiteral("咨询人"),   QStringLiteral("扫描件"),   QStringLiteral("调动记录"), QStringLiteral("奖惩记录"),
        QStringLiteral("丢补卡记录"), QStringLiteral("调薪记录"), QStringLiteral("培训记录"), QStringLiteral("物品领用"),
        QStringLiteral("借支记录"), QStringLiteral("合同记录")};
    if (tab == Ref && m_use == Use::OtherInfo)
        return QStringLiteral("谘询人");
    return captions.value(tab);
}

QString TPersonDetailTabs::reportTitle(int tab)
{
    // Headings for the printed report, which differ from the tab captions in places: the first tab
    // reads 教育程度 on screen and 教育训练 on paper, and 扫描件 becomes 扫描件记录. The order must follow the
    // tabs here too.
    static const QStringList titles = {
        QStringLiteral("教育训练"), QStringLiteral("专业训练"), QStringLiteral("工作经验"), QStringLiteral("家庭成员"),
        QStringLiteral("咨询人"),   QStringLiteral("扫描件记录"), QStringLiteral("调动记录"), QStringLiteral("奖惩记录"),
        QStringLiteral("丢补卡记录"), QStringLiteral("调薪记录"), QStringLiteral("培训记录"), QStringLiteral("物品领用记录"),
        QStringLiteral("借支记录"), QStringLiteral("合同记录")};
    return titles.value(tab);
}

QString TPersonDetailTabs::reportTable(int tab)
{
    // Passed to PrintGridReport() along with the title. openTab() does not use these names for its
    // queries, so a change here does not alter what is read.
    static const QStringList tables = {
        QStringLiteral("PERSON_EDU"), QStringLiteral("PERSON_TRA"), QStringLiteral("PERSON_EXP"),
        QStringLiteral("PERSON_FAM"), QStringLiteral("PERSON_REF"), QStringLiteral("PERSON_SCA"),
        QStringLiteral("PERSONCHANGE"), QStringLiteral("PERSONJFA"), QStringLiteral("ADDUPCARD"),
        QStringLiteral("PAYCHANGE"), QStringLiteral("PERSON_PXN"), QStringLiteral("RAW"),
        QStringLiteral("PERSONPREPAY"), QStringLiteral("PERSON_CON")};
    return tables.value(tab);
}

QString TPersonDetailTabs::windowCaption() const
{
    return m_use == Use::PersonList ? QStringLiteral("人事档案") : QStringLiteral("其他信息");
}

int TPersonDetailTabs::activeTab() const
{
    return RzPageControl1->currentIndex();
}

void TPersonDetailTabs::setActiveTab(int tab)
{
    // A change of page loads the new tab through currentChanged. Asking for the page already in
    // front emits nothing and so reads nothing again.
    RzPageControl1->setCurrentIndex(tab);
}

// Two keys are needed: sub-records and contracts are found by issue, the histories and goods by
// employee number. Only the tab in front is read now; the others hold the former person's rows
// until they are turned to, when openTab() reads them with the new keys.
void TPersonDetailTabs::setPerson(qint64 issue, const QString &empNo)
{
    m_issue = issue;
    m_empNo = empNo.trimmed();
    loadActive();
}

// Gives 0 when there is no current row and on the history tabs, whose rows are not edited here.
qint64 TPersonDetailTabs::currentRowId() const
{
    const int tab = activeTab();
    const DataGrid *g = m_grids.value(tab);
    const GridModel *m = m_models.value(tab);
    if (!g || !m || !(subRecordTab(tab) || tab == Contract))
        return 0;
    const int row = g->currentRow();
    return row < 0 || row >= m->rowCount() ? 0 : m->value(row, QStringLiteral("id")).toLongLong();
}

void TPersonDetailTabs::updateButtons()
{
    const int tab = activeTab();
    // Editing needs the edit right and a tab whose rows are kept here: sub-records in both uses,
    // contracts in PersonList only. On 奖惩记录, for example, all three buttons are off even with the
    // right.
    const bool editable = m_rights.edit && (subRecordTab(tab) || (tab == Contract && m_use == Use::PersonList));
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete})
        b->setEnabled(editable);
    btnExport->setEnabled(m_rights.exportRows);
    btnPrint->setEnabled(m_rights.print);
    // New contracts are made only from the contract page of PersonList, so these four buttons are
    // hidden on every other page.
    const bool contracts = m_use == Use::PersonList && tab == Contract;
    for (QPushButton *b : {btnNew, btnRenew1, btnRenew2, btnRenew3}) {
        b->setVisible(contracts);
        b->setEnabled(contracts && m_rights.edit);
    }
}

void TPersonDetailTabs::loadActive()
{
    // Done before the query, so that the buttons fit the page in front even if reading it fails.
    updateButtons();
    openTab(activeTab());
}

void TPersonDetailTabs::openTab(int tab)
{
    ++m_loads;
    // a filter set on the rows shown before does not carry over
    m_filter.clear();
    DataGrid *g = m_grids.value(tab);
    GridModel *m = m_models.value(tab);
    if (!g || !m)
        return;
    // This page is hidden in PersonList; its model is closed and no query is run.
    if (tab == Goods && m_use == Use::PersonList) {
        m->close();
        return;
    }
    Database &db = DMSYS->ADOConnection1;
    QString sql;
    QVariantList params;
    QString sort;
    QList<GridColumn> columns;
    if (subRecordTab(tab)) {
        const SubRecords::KindInfo &k = SubRecords::info(Kind(tab));
        // The store gives the table name for the current AccountCode, and the person is passed as
        // a bound parameter. Kind(tab) relies on the sub-record tabs having the same numbers as
        // the kinds.
        sql = QStringLiteral("select * from %1 where issue=?").arg(SubRecords::Store(db, AccountCode).tableName(Kind(tab)));
        params = {m_issue};
        sort = k.sort + QStringLiteral(" ASC");
        columns = subRecordColumns(Kind(tab));
    } else if (tab == Contract) {
        sql = QStringLiteral("select * from %1 where issue=?").arg(Contracts::Store(db, AccountCode).tableName());
        params = {m_issue};
        sort = QStringLiteral("xh ASC");
        columns = gridColumns(contractColumns());
    } else if (tab == Goods && PersonHooks::goodsRows) {
        // the register's own query, kept where the register is
        const SqlPart q = PersonHooks::goodsRows(m_empNo);
        sql = q.sql;
        params = q.params;
        sort = history(tab).sort + QStringLiteral(" ASC");
        columns = gridColumns(history(tab).columns);
    } else {
        // Goods also arrives here when no goodsRows hook is set. Its base is empty, so table stays
        // empty and the tab shows its headings without rows.
        const History h = history(tab);
        QString table;
        // If no table name can be formed, the name stays empty and the tab is treated like one
        // whose register does not exist, instead of failing.
        try {
            if (!h.base.isEmpty())
                table = h.scope == History::Global ? Dialect::checkedIdentifier(h.base)
                        : h.scope == History::Book ? AccountTables::bookTable(h.base)
                                                   : AccountTables::sharedTable(h.base);
        } catch (const DbError &) {
        }
        const bool exists = !table.isEmpty() && db.tableExists(table);
        const QStringList have = exists ? SchemaOps::tableColumns(db, table) : QStringList();
        // a participant row keeps only some of its course's values: the
        // course's dates, times, teacher and content come from the course
        QString courses;
        QStringList courseHas;
        if (tab == Training && exists) {
            // The course table is joined only if it exists. Without it the name is cleared, which
            // drops the join below, and the columns it would have supplied are shown empty.
            courses = AccountTables::bookTable(QStringLiteral("peixun"));
            if (db.tableExists(courses))
                courseHas = SchemaOps::tableColumns(db, courses);
            else
                courses.clear();
        }
        QStringList select;
        if (exists)
            select << QStringLiteral("t.*");
        for (const TitledField &c : h.columns)
            if (!have.contains(c.field.toLower()))
                select << (courseHas.contains(c.field.toLower()) ? QStringLiteral("c.") + c.field : emptyColumn(c.field));
        if (exists) {
            // A left join keeps a participant's row even if no course has its px_no; the course's
            // columns are then null.
            const QString join =
                courses.isEmpty() ? QString() : QStringLiteral(" left join %1 c on c.px_no=t.px_no").arg(courses);
            sql = QStringLiteral("select %1 from %2 t%3 where t.emp_no=?").arg(select.join(u','), table, join);
            if (tab == Prepay)
                sql += QStringLiteral(" and t.cz=0");
            params = {m_empNo};
        } else {
            // a register not made yet: its columns, no rows
            sql = QStringLiteral("select %1 where 1=0").arg(select.join(u','));
        }
        // Prepay rows are already limited to one employee, so within the tab they run by date.
        sort = tab == Prepay ? QStringLiteral("emp_no ASC,date ASC") : h.sort + QStringLiteral(" ASC");
        columns = gridColumns(h.columns);
    }
    {
        // The order matters: open() must come first, because mappedTabColumns() looks up the field
        // names of the new result, and the widths below are applied to the columns set here.
        GridModel::Batch batch(*m);
        m->open(sql, params);
        m->setColumns(mappedTabColumns(*m, columns));
        m->setIndexFieldNames(sort);
        batch.finish();
    }
    g->applyColumnWidths();
    if (m->rowCount() > 0)
        g->setCurrentRow(0);
    // The lower grid belongs to the same person and has to be read along with the upper one.
    if (tab == Goods)
        openNotReturned();
    // Called here as well as on a change of row, because an empty result sets no current row and
    // the picture shown before would otherwise stay.
    if (tab == Sca)
        showScan();
}

void TPersonDetailTabs::openNotReturned()
{
    // The second model is made only when the goods page is built with its lower grid, which
    // PersonList does not do.
    if (!dsNotReturned)
        return;
    // Without the hook the model is closed, so that no rows of the former person remain.
    if (!PersonHooks::goodsNotReturned) {
        dsNotReturned->close();
        return;
    }
    const SqlPart q = PersonHooks::goodsNotReturned(m_empNo);
    GridModel::Batch batch(*dsNotReturned);
    dsNotReturned->open(q.sql, q.params);
    dsNotReturned->setColumns(mappedTabColumns(*dsNotReturned, gridColumns(notReturnedColumns())));
    batch.finish();
    gridNotReturned->applyColumnWidths();
}

// Runs on a change of row and after loading, refreshing, editing or filtering the scan tab.
// Outside that page's use there is no label and it does nothing.
void TPersonDetailTabs::showScan()
{
    if (!ScanImage)
        return;
    // nothing changes while the scan folder is not there
    const QString folder = ConfigPaths::scanFolder(ScanFolder);
    if (!QFileInfo(folder).isDir())
        return;
    const DataGrid *g = m_grids.value(Sca);
    const GridModel *m = m_models.value(Sca);
    const int row = g->currentRow();
    // No current row gives an empty path. That and a file that cannot be read as an image both end
    // in a null pixmap, which hides the label.
    const QString file =
        row < 0 || row >= m->rowCount() ? QString() : PersonEditor::photoPath(folder, m->value(row, QStringLiteral("photo")));
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    if (picture.isNull()) {
        ScanImage->clear();
        ScanImage->hide();
        return;
    }
    // Fits the picture into the label without distorting it. The height is taken as at least 200,
    // since a label not yet laid out can be lower: a 1000 by 500 picture in a 260 by 200 box
    // becomes 260 by 130.
    ScanImage->setPixmap(picture.scaled(QSize(ScanImage->width(), qMax(ScanImage->height(), 200)), Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    ScanImage->show();
}

void TPersonDetailTabs::AddClick()
{
    const int tab = activeTab();
    // The button state carries the rights and the kind of tab, so it is tested here as well for
    // calls that do not come from a click. An issue of 0 means no person to add to.
    if (!btnAdd->isEnabled() || m_issue == 0)
        return;
    if (tab == Contract) {
        Msg::error(QStringLiteral("合同维护请使用本工具条后面的新签、续签等按钮！"));
        return;
    }
    if (!subRecordTab(tab))
        return;
    // Only the person's issue is filled in; the row has no id or values yet, unlike the one
    // EditClick() passes.
    SubRecords::Row row;
    row.issue = m_issue;
    const QString caption = tab == Ref ? QStringLiteral("谘询人") : SubRecords::info(Kind(tab)).caption;
    // The rows are read again before changed() is emitted, so listeners find the tab already up to
    // date.
    if (EditPersonSubRecord(Kind(tab), QStringLiteral("Append"), caption + QStringLiteral("增加"), row, this)) {
        RefreshClick();
        emit changed();
    }
}

void TPersonDetailTabs::EditClick()
{
    const int tab = activeTab();
    if (!btnEdit->isEnabled() || !(subRecordTab(tab) || tab == Contract))
        return;
    DataGrid *g = m_grids.value(tab);
    // Has to come before the id and the row's values are read, as both need a current row.
    CheckGridHasRecords(*g);
    const qint64 id = currentRowId();
    bool saved = false;
    if (tab == Contract) {
        // The -1 stands where contractClick() passes 0 to 3: this is no new contract, and the row
        // is named by id instead.
        saved = EditPersonContract(QStringLiteral("Edit"), QStringLiteral("合同修改"), m_issue, -1, this, id);
    } else {
        const GridModel *m = m_models.value(tab);
        SubRecords::Row row;
        row.id = id;
        row.issue = m_issue;
        // The dialog starts from the values the grid last read, not from a fresh query. Null is
        // handed over as an empty string.
        for (const SubRecords::Column &c : SubRecords::info(Kind(tab)).columns) {
            const QVariant v = m->value(g->currentRow(), c.name);
            row.values.insert(c.name, v.isNull() ? QString() : v.toString());
        }
        const QString caption = tab == Ref ? QStringLiteral("谘询人") : SubRecords::info(Kind(tab)).caption;
        saved = EditPersonSubRecord(Kind(tab), QStringLiteral("Edit"), caption + QStringLiteral("修改"), row, this);
    }
    if (saved) {
        // The edit may have changed a sort field and so the row's place, hence the row is looked
        // up by id after reading instead of by its old number.
        m_models.value(tab)->refresh();
        LocateGridRow(*g, QStringLiteral("id"), id);
        // If the row number stays the same, no change of row is reported although the photo may be
        // another one.
        if (tab == Sca)
            showScan();
        emit changed();
    }
}

void TPersonDetailTabs::DeleteClick()
{
    const int tab = activeTab();
    if (!btnDelete->isEnabled() || !(subRecordTab(tab) || tab == Contract))
        return;
    // Checked before the question, so the user is not asked to confirm a deletion with nothing to
    // delete.
    CheckGridHasRecords(*m_grids.value(tab));
    const QString question = m_use == Use::PersonList
                                 ? QStringLiteral("确定要删除\"%1\"吗?").arg(tabCaption(tab))
                                 : QStringLiteral("确定要删除吗?");
    if (!Msg::confirm(question))
        return;
    const qint64 id = currentRowId();
    // Contracts and sub-records live in separate stores; only the latter needs the kind to find
    // its table.
    if (tab == Contract)
        Contracts::Store(DMSYS->ADOConnection1, AccountCode).remove(id);
    else
        SubRecords::Store(DMSYS->ADOConnection1, AccountCode).remove(Kind(tab), id);
    RefreshClick();
    emit changed();
}

void TPersonDetailTabs::RefreshClick()
{
    const int tab = activeTab();
    DataGrid *g = m_grids.value(tab);
    GridModel *m = m_models.value(tab);
    if (!g || !m || !m->isOpen())
        return;
    // read again with the sort and filter in force, on the same row where it is still there
    const int row = g->currentRow();
    m->refresh();
    if (m->rowCount() > 0)
        g->setCurrentRow(qBound(0, row, m->rowCount() - 1));
    // The list of goods not returned is a query of its own and would otherwise stay as it was.
    if (tab == Goods && dsNotReturned && dsNotReturned->isOpen())
        dsNotReturned->refresh();
    if (tab == Sca)
        showScan();
}

void TPersonDetailTabs::FindClick()
{
    // PersonList has no find button, and the missing pointer turns the call into a no-op there.
    if (DataGrid *g = activeGrid(); g && btnFind)
        LocateInGrid(*g);
}

void TPersonDetailTabs::FilterClick()
{
    DataGrid *g = activeGrid();
    if (!g || !btnFilter || !g->gridModel()->isOpen())
        return;
    // The filter text lives until openTab() clears it, so it belongs to the rows loaded last and
    // not to a tab for good.
    ShowGridFilter(*g, m_filter);
    // Filtering can leave another row current, or none, so the picture is matched to it again.
    if (activeTab() == Sca)
        showScan();
}

void TPersonDetailTabs::ExportClick()
{
    const int tab = activeTab();
    // The right is tested apart from the button's state, and goods in PersonList are refused
    // because that page holds no rows.
    if (!m_rights.exportRows || (tab == Goods && m_use == Use::PersonList))
        return;
    if (DataGrid *g = activeGrid())
        ExportGrid(*g);
}

void TPersonDetailTabs::PrintClick()
{
    const int tab = activeTab();
    if (!m_rights.print || (tab == Goods && m_use == Use::PersonList))
        return;
    // For the 奖惩记录 tab outside PersonList the title becomes 人事其他信息-奖惩记录 and the table name
    // PERSONJFA.
    if (DataGrid *g = activeGrid())
        PrintGridReport(*g, QStringLiteral("人事") + windowCaption() + u'-' + reportTitle(tab), reportTable(tab));
}

void TPersonDetailTabs::contractClick(int renewal)
{
    // Repeats the conditions under which the buttons are shown, and also requires a person, which
    // the button state does not cover.
    if (!m_rights.edit || m_issue == 0 || activeTab() != Contract)
        return;
    if (EditPersonContract(QStringLiteral("Append"), QStringLiteral("合同增加"), m_issue, renewal, this)) {
        RefreshClick();
        emit changed();
    }
}
