#include "personnel/windows/persondetailtabs.h"

#include "core/accounttables.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/frmmainmenu.h"
#include "database/dialect.h"
#include "database/dberror.h"
#include "personnel/contracts.h"
#include "personnel/windows/frmpersoncon_ad.h"
#include "personnel/windows/frmpersonsub_ad.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using SubRecords::Kind;

namespace {

struct GridColumn {
    QString field;
    QString title;
};

// The histories other registers keep: table, where it lives, sort, columns.
struct History {
    QString base;
    enum { Global, Book, Shared } scope;
    QString sort;
    QList<GridColumn> columns;
};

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
        return {QStringLiteral("person_pxn"), History::Shared, QStringLiteral("begindate"),
                {{QStringLiteral("pxproj"), QStringLiteral("培训项目")}, {QStringLiteral("begindate"), QStringLiteral("开始日期")},
                 {QStringLiteral("begintime"), QStringLiteral("开始时间")}, {QStringLiteral("enddate"), QStringLiteral("结束日期")},
                 {QStringLiteral("endtime"), QStringLiteral("结束时间")}, {QStringLiteral("pxlong"), QStringLiteral("培训时长")},
                 {QStringLiteral("pxstyle"), QStringLiteral("培训形式")}, {QStringLiteral("pxplace"), QStringLiteral("培训地点")},
                 {QStringLiteral("pxunit"), QStringLiteral("培训机构")}, {QStringLiteral("pxteacher"), QStringLiteral("培训讲师")},
                 {QStringLiteral("pxbook"), QStringLiteral("培训教材")}, {QStringLiteral("pass"), QStringLiteral("考核结果")},
                 {QStringLiteral("pxcont"), QStringLiteral("培训内容")}}};
    case TPersonDetailTabs::Goods:
        return {QStringLiteral("rawretn"), History::Global, QStringLiteral("issue"),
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

QList<GridColumn> contractColumns()
{
    return {{QStringLiteral("ContDate"), QStringLiteral("签订日期")}, {QStringLiteral("ContStyle"), QStringLiteral("合同类型")},
            {QStringLiteral("ContYear"), QStringLiteral("合同年限")}, {QStringLiteral("ContNO"), QStringLiteral("合同编号")},
            {QStringLiteral("ContFrom"), QStringLiteral("开始日期")}, {QStringLiteral("ContTo"), QStringLiteral("终止日期")}};
}

QString cellText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().trimmed();
}

QTableWidget *makeGrid(QWidget *parent, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

void fill(QTableWidget *g, const QList<QStringList> &rows)
{
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < g->columnCount(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    if (!rows.isEmpty())
        g->selectRow(0);
}

}  // namespace

TPersonDetailTabs::TPersonDetailTabs(Use use, bool canEdit, QWidget *parent)
    : QWidget(parent), m_use(use), m_canEdit(canEdit)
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
    const bool list = use == Use::PersonList;
    btnAdd = button(list ? QStringLiteral("新增") : QStringLiteral("F2增加"));
    btnEdit = button(list ? QStringLiteral("修改") : QStringLiteral("F3修改"));
    btnDelete = button(list ? QStringLiteral("删除") : QStringLiteral("F4删除"));
    btnRefresh = button(QStringLiteral("刷新"));
    btnNew = button(QStringLiteral("新签"));
    btnRenew1 = button(QStringLiteral("续签1"));
    btnRenew2 = button(QStringLiteral("续签2"));
    btnRenew3 = button(QStringLiteral("续签3"));
    tools->addStretch();
    layout->addLayout(tools);

    RzPageControl1 = new QTabWidget(this);
    const int last = list ? Contract : Prepay;
    for (int tab = Edu; tab <= last; ++tab) {
        QStringList titles;
        if (subRecordTab(tab)) {
            for (const SubRecords::Column &c : SubRecords::info(Kind(tab)).columns)
                titles << c.caption;
        } else {
            for (const GridColumn &c : tab == Contract ? contractColumns() : history(tab).columns)
                titles << c.title;
        }
        QTableWidget *g = makeGrid(this, titles);
        m_grids.insert(tab, g);
        if (tab == Goods && !list) {
            auto *page = new QWidget(this);
            auto *v = new QVBoxLayout(page);
            v->addWidget(g, 1);
            v->addWidget(new QLabel(QStringLiteral(" 未归还物品："), page));
            gridNotReturned = makeGrid(page, {QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("识别码"),
                                              QStringLiteral("数量"), QStringLiteral("单位")});
            v->addWidget(gridNotReturned);
            RzPageControl1->addTab(page, tabCaption(tab));
        } else {
            RzPageControl1->addTab(g, tabCaption(tab));
        }
        connect(g, &QTableWidget::cellDoubleClicked, this, [this] {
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

    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this] { runGuarded([this] { loadActive(); }); });
    connect(btnAdd, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::AddClick));
    connect(btnEdit, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::EditClick));
    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TPersonDetailTabs::DeleteClick));
    connect(btnRefresh, &QPushButton::clicked, this, [this] { runGuarded([this] { loadActive(); }); });
    const QList<QPushButton *> renewals = {btnNew, btnRenew1, btnRenew2, btnRenew3};
    for (int n = 0; n < renewals.size(); ++n)
        connect(renewals[n], &QPushButton::clicked, this, [this, n] { runGuarded([this, n] { contractClick(n); }); });
    updateButtons();
}

QString TPersonDetailTabs::tabCaption(int tab) const
{
    static const QStringList captions = {
        QStringLiteral("教育程度"), QStringLiteral("专业训练"), QStringLiteral("工作经验"), QStringLiteral("家庭成员"),
        QStringLiteral("咨询人"),   QStringLiteral("扫描件"),   QStringLiteral("调动记录"), QStringLiteral("奖惩记录"),
        QStringLiteral("丢补卡记录"), QStringLiteral("调薪记录"), QStringLiteral("培训记录"), QStringLiteral("物品领用"),
        QStringLiteral("借支记录"), QStringLiteral("合同记录")};
    if (tab == Ref && m_use == Use::OtherInfo)
        return QStringLiteral("谘询人");
    return captions.value(tab);
}

int TPersonDetailTabs::activeTab() const
{
    return RzPageControl1->currentIndex();
}

void TPersonDetailTabs::setActiveTab(int tab)
{
    RzPageControl1->setCurrentIndex(tab);
}

void TPersonDetailTabs::setPerson(qint64 issue, const QString &empNo)
{
    m_issue = issue;
    m_empNo = empNo.trimmed();
    loadActive();
}

void TPersonDetailTabs::updateButtons()
{
    const int tab = activeTab();
    const bool editable = m_canEdit && (subRecordTab(tab) || (tab == Contract && m_use == Use::PersonList));
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete})
        b->setEnabled(editable);
    const bool contracts = m_use == Use::PersonList && tab == Contract;
    for (QPushButton *b : {btnNew, btnRenew1, btnRenew2, btnRenew3}) {
        b->setVisible(contracts);
        b->setEnabled(contracts && m_canEdit);
    }
}

void TPersonDetailTabs::loadActive()
{
    updateButtons();
    loadRows(activeTab());
}

void TPersonDetailTabs::loadRows(int tab)
{
    ++m_loads;
    m_ids.clear();
    m_subRows.clear();
    QTableWidget *g = m_grids.value(tab);
    if (!g)
        return;
    Database &db = DMSYS->ADOConnection1;
    QList<QStringList> rows;
    if (subRecordTab(tab)) {
        const SubRecords::KindInfo &k = SubRecords::info(Kind(tab));
        if (m_issue != 0)
            m_subRows = SubRecords::Store(db, AccountCode).rows(Kind(tab), m_issue);
        for (const SubRecords::Row &r : m_subRows) {
            QStringList cells;
            for (const SubRecords::Column &c : k.columns)
                cells << r.values.value(c.name).toString();
            rows << cells;
            m_ids << r.id;
        }
    } else if (tab == Contract) {
        const QList<Contracts::Contract> all =
            m_issue == 0 ? QList<Contracts::Contract>() : Contracts::Store(db, AccountCode).contracts(m_issue);
        for (const Contracts::Contract &c : all) {
            rows << QStringList{c.contDate,
                                c.contStyle,
                                c.contYear,
                                c.contNo,
                                c.contFrom.toString(QStringLiteral("yyyy-MM-dd")),
                                c.contTo.toString(QStringLiteral("yyyy-MM-dd"))};
            m_ids << c.id;
        }
    } else {
        const History h = history(tab);
        QString table;
        try {
            table = h.scope == History::Global ? Dialect::checkedIdentifier(h.base)
                    : h.scope == History::Book ? AccountTables::bookTable(h.base)
                                               : AccountTables::sharedTable(h.base);
        } catch (const DbError &) {
        }
        if (!table.isEmpty() && db.tableExists(table)) {
            QString where = QStringLiteral("emp_no=?");
            if (tab == Prepay)
                where += QStringLiteral(" and cz=0");
            QSqlQuery q = db.query(QStringLiteral("select * from %1 where %2 order by %3").arg(table, where, h.sort),
                                   {m_empNo});
            while (q.next()) {
                QStringList cells;
                for (const GridColumn &c : h.columns) {
                    int at = -1;
                    for (int i = 0; i < q.record().count(); ++i)
                        if (q.record().fieldName(i).compare(c.field, Qt::CaseInsensitive) == 0)
                            at = i;
                    cells << (at < 0 ? QString() : cellText(q.value(at)));
                }
                rows << cells;
            }
        }
        if (tab == Goods && gridNotReturned && !table.isEmpty() && db.tableExists(table)) {
            QSqlQuery q = db.query(QStringLiteral("select st_no,stcode,barcode,sum(fout-fin) as qty,unit from %1 "
                                                  "where emp_no=? group by emp_no,st_no,stcode,barcode,unit")
                                       .arg(table),
                                   {m_empNo});
            QList<QStringList> left;
            while (q.next())
                left << QStringList{cellText(q.value(0)), cellText(q.value(1)), cellText(q.value(2)),
                                    cellText(q.value(3)), cellText(q.value(4))};
            fill(gridNotReturned, left);
        }
    }
    fill(g, rows);
}

bool TPersonDetailTabs::checkHasRecords()
{
    QTableWidget *g = m_grids.value(activeTab());
    if (g && g->currentRow() >= 0 && g->currentRow() < m_ids.size())
        return true;
    Msg::error(QStringLiteral("没有记录可操作!"));
    return false;
}

void TPersonDetailTabs::AddClick()
{
    const int tab = activeTab();
    if (!m_canEdit || m_issue == 0)
        return;
    if (tab == Contract) {
        Msg::error(QStringLiteral("合同维护请使用本工具条后面的新签、续签等按钮！"));
        return;
    }
    if (!subRecordTab(tab))
        return;
    SubRecords::Row row;
    row.issue = m_issue;
    const QString caption = tab == Ref ? QStringLiteral("谘询人") : SubRecords::info(Kind(tab)).caption;
    if (EditPersonSubRecord(Kind(tab), QStringLiteral("Append"), caption + QStringLiteral("增加"), row, this)) {
        loadActive();
        emit changed();
    }
}

void TPersonDetailTabs::EditClick()
{
    const int tab = activeTab();
    if (!m_canEdit || !(subRecordTab(tab) || tab == Contract) || !checkHasRecords())
        return;
    const int at = m_grids.value(tab)->currentRow();
    bool saved = false;
    if (tab == Contract) {
        saved = EditPersonContract(QStringLiteral("Edit"), QStringLiteral("合同修改"), m_issue, -1, this, m_ids.at(at));
    } else {
        const QString caption = tab == Ref ? QStringLiteral("谘询人") : SubRecords::info(Kind(tab)).caption;
        saved = EditPersonSubRecord(Kind(tab), QStringLiteral("Edit"), caption + QStringLiteral("修改"), m_subRows.at(at),
                                    this);
    }
    if (saved) {
        loadActive();
        m_grids.value(tab)->selectRow(at);
        emit changed();
    }
}

void TPersonDetailTabs::DeleteClick()
{
    const int tab = activeTab();
    if (!m_canEdit || !(subRecordTab(tab) || tab == Contract) || !checkHasRecords())
        return;
    const QString question = m_use == Use::PersonList
                                 ? QStringLiteral("确定要删除\"%1\"吗?").arg(tabCaption(tab))
                                 : QStringLiteral("确定要删除吗?");
    if (!Msg::confirm(question))
        return;
    const qint64 id = m_ids.at(m_grids.value(tab)->currentRow());
    if (tab == Contract)
        Contracts::Store(DMSYS->ADOConnection1, AccountCode).remove(id);
    else
        SubRecords::Store(DMSYS->ADOConnection1, AccountCode).remove(Kind(tab), id);
    loadActive();
    emit changed();
}

void TPersonDetailTabs::contractClick(int renewal)
{
    if (!m_canEdit || m_issue == 0 || activeTab() != Contract)
        return;
    if (EditPersonContract(QStringLiteral("Append"), QStringLiteral("合同增加"), m_issue, renewal, this)) {
        loadActive();
        emit changed();
    }
}
