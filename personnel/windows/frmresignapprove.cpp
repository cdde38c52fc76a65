/*
 * Lists the persons who applied to resign and records two confirmations for them, one for goods
 * and one for advances. Moving through the list fills two side tables with what the current person
 * still holds and owes. F3 approves the current person and F2 a selection or the whole list; both
 * ask through the same small dialog, which only collects two ticks. The commands pass both ticks
 * to ResignApproval::approve and then read the list again.
 */
#include "personnel/windows/frmresignapprove.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/mdichild.h"
#include "database/dberror.h"
#include "kernel/yesno.h"
#include "personnel/personrecord.h"
#include "personnel/resignapproval.h"
#include "personnel/windows/personhooks.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kResignApproveCaption = QStringLiteral("离职审核");

PersonListSetup approveListSetup()
{
    PersonListSetup setup(kResignApproveCaption, QStringLiteral("FrmResignApprove"), QStringLiteral("person"),
                          PersonRecord::tableName(), ResignApproval::listQuery(), ResignApproval::listKey(),
                          ResignApproval::columns());
    setup.f2Caption = QStringLiteral("批量审核");
    setup.f3Caption = QStringLiteral("审核");
    return setup;
}

// Builds an empty read-only table whose cells cannot be edited and which selects whole rows. The
// parent owns it.
QTableWidget *sideGrid(const QStringList &titles, QWidget *parent)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Shrinking the row count deletes the surplus items, and setItem takes ownership and deletes the
// item it replaces. Each row must bring a text for every column, since a cell that is not written
// keeps what the previous person left there.
void fillRows(QTableWidget *g, const QList<QStringList> &rows)
{
    g->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            g->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
}

}  // namespace

// ---- the dialog

TFrmResignApprove_ad::TFrmResignApprove_ad(const QString &person, bool goods, bool advances, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmResignApprove_ad"));
    setWindowTitle(QStringLiteral("审核"));
    lblemp_no = new QLabel(person.isEmpty() ? QStringLiteral("员工工号：") : person, this);
    CheckBox1 = new QCheckBox(QStringLiteral("物品审核OK"), this);
    CheckBox1->setChecked(goods);
    CheckBox2 = new QCheckBox(QStringLiteral("借支审核OK"), this);
    CheckBox2->setChecked(advances);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblemp_no);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addLayout(OkCancelRow(this, btnOk, btnCancel));
    // Accepting writes nothing. The caller reads the two boxes after exec returns, while the
    // dialog object still exists.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// ---- the window

TFrmResignApprove::TFrmResignApprove(QWidget *parent) : PersonListFrame(approveListSetup(), parent)
{
    // only the two approvals change anything here
    F4BTN->hide();
    F6BTN->hide();

    PageControl1 = new QTabWidget(this);
    DBGrid2 = sideGrid({QStringLiteral("物品编号"), QStringLiteral("物品名称"), QStringLiteral("识别码"),
                        QStringLiteral("数量"), QStringLiteral("单位")},
                       PageControl1);
    dbgrid3 = sideGrid({QStringLiteral("尚欠")}, PageControl1);
    PageControl1->addTab(DBGrid2, QStringLiteral("未归还物品"));
    PageControl1->addTab(dbgrid3, QStringLiteral("借款未还金额"));
    PageControl1->setMaximumHeight(180);
    addBelowGrid(PageControl1);

    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { DBGrid1RowChanged(); }); });
    // A reset can put another person under an unchanged row number, in which case the row signal
    // alone would not refresh the side pages.
    connect(dset1, &QAbstractItemModel::modelReset, this, [this] { runGuarded([this] { DBGrid1RowChanged(); }); });
    // The connections are made after the base constructor has run, so this call fills the pages
    // for whatever row is already current.
    runGuarded([this] { DBGrid1RowChanged(); });
}

// With no current person the number is empty, both lists stay empty and the two tables are cleared
// instead of keeping the last person's data.
void TFrmResignApprove::DBGrid1RowChanged()
{
    const QString empNo = currentValue(QStringLiteral("emp_no")).toString().trimmed();
    QList<QStringList> goods, owed;
    if (!empNo.isEmpty()) {
        Database &db = DMSYS->ADOConnection1;
        // The hook may be unset; an empty SqlPart is then handed to goodsNotReturned.
        const SqlPart held = PersonHooks::goodsNotReturned ? PersonHooks::goodsNotReturned(empNo) : SqlPart();
        for (const ResignApproval::Goods &g : ResignApproval::goodsNotReturned(db, held))
            goods << QStringList{g.stNo, g.stCode, g.barcode, g.qty, g.unit};
        owed << QStringList{ResignApproval::amountOwed(db, empNo)};
    }
    fillRows(DBGrid2, goods);
    fillRows(dbgrid3, owed);
}

void TFrmResignApprove::f3Command()
{
    checkHasRecords();
    const qint64 issue = currentValue(QStringLiteral("issue")).toLongLong();
    const QString person = QStringLiteral("员工工号：%1  员工姓名：%2")
                               .arg(currentValue(QStringLiteral("emp_no")).toString().trimmed(),
                                    currentValue(QStringLiteral("emp_name")).toString().trimmed());
    // The boxes start from the stored confirmations. Both are passed on afterwards, so clearing a
    // ticked box sends false for it and does not leave it out.
    TFrmResignApprove_ad dlg(person, currentValue(QStringLiteral("raw_Approved")).toString().trimmed() == YesNo::yes(),
                             currentValue(QStringLiteral("prepay_Approved")).toString().trimmed() == YesNo::yes(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    ResignApproval::approve(DMSYS->ADOConnection1, {issue}, dlg.CheckBox1->isChecked(), dlg.CheckBox2->isChecked());
    requery();
}

// The dialog comes first and the rows are collected after it is accepted. Both boxes start clear
// whatever the rows hold, and the same pair goes to all of them: ticking only goods sends false
// for advances on each row.
void TFrmResignApprove::f2Command()
{
    TFrmResignApprove_ad dlg(QString(), false, false, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    QList<int> rows = DBGrid1->selectedRowNumbers();
    // nothing selected: every row listed
    if (rows.isEmpty())
        for (int r = 0; r < rowCount(); ++r)
            rows << r;
    // Still empty here means the list itself has no rows, since an empty selection was just
    // widened to all of them.
    if (rows.isEmpty()) {
        Msg::error(QStringLiteral("没有选择任何范围!"));
        return;
    }
    QList<qint64> issues;
    for (const QVariant &issue : CheckedRowValues(*dset1, rows, QStringLiteral("issue")))
        issues << issue.toLongLong();
    {
        // The inner block ends the disabled state before the list is read again, also when approve
        // throws.
        DisabledWhileBusy busy(this);
        ResignApproval::approve(DMSYS->ADOConnection1, issues, dlg.CheckBox1->isChecked(), dlg.CheckBox2->isChecked());
    }
    requery();
    // A selection left standing would limit the next batch to those rows, while an empty one means
    // the whole list.
    DBGrid1->clearSelection();
}

void OpenResignApprove()
{
    auto *form = new TFrmResignApprove;
    // Nothing keeps a pointer to the window, so it must delete itself on closing; the MDI frame
    // around it gets the same attribute. Without an MDI area the form opens as a window of its
    // own.
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea *area = MainMdiArea()) {
        QMdiSubWindow *sub = area->addSubWindow(form);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        area->setActiveSubWindow(sub);
    } else {
        form->show();
    }
    form->raise();
    form->activateWindow();
}
