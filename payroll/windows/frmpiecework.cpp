/*
 * Shows the piece-work rows of one account in a grid and edits them through a dialog that serves
 * both adding and changing. In the dialog the choices cascade: a job fills the products, a product
 * fills the processes, and a process brings its name, part, unit and price, read from JobFormStore
 * at each step. 确定 gathers the fields into a PieceWorkEntry for PieceWorkStore, and the list
 * queries again once the dialog is accepted. The list passes its own account code to the dialog,
 * so both work on the same table. An issue of 0 means no row: adding in the dialog, no current row
 * in the list.
 */
#include "payroll/windows/frmpiecework.h"

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/jobformstore.h"
#include "payroll/pieceworkstore.h"
#include "payroll/windows/piecewindowparts.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Serves as the list's caption and as the start of the dialog's title, so a change here shows in
// both.
const QString kPieceWorkCaption = u"计件录入"_s;
// The QPointer turns null by itself when the window is destroyed, so no stale pointer is left to
// hand out.
QPointer<TFrmPieceWork> g_pieceWorkForm;

QLineEdit *readOnlyEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

// The trimmed field of the first row. No rows give an empty text, so a lookup that finds nothing
// blanks the edit it is written to.
QString text(const RowSet &rows, const QString &field)
{
    return rows.isEmpty() ? QString() : rows.value(0, field).toString().trimmed();
}

// Refills a box without setting off its currentIndexChanged slot; a caller that needs the next
// step of the cascade must call it itself. Entry 0 is a blank one for "nothing chosen".
void fill(QComboBox *box, const RowSet &rows, const QString &field, const QString &keep = QString())
{
    box->blockSignals(true);
    box->clear();
    box->addItem(QString());
    for (int r = 0; r < rows.rowCount(); ++r)
        box->addItem(rows.value(r, field).toString().trimmed());
    // findText gives -1 for a text that is not in the list, and qMax turns that into 0, the blank
    // entry. An empty keep lands there too.
    box->setCurrentIndex(qMax(0, box->findText(keep)));
    box->blockSignals(false);
}

}  // namespace

// The slots are connected before the record is loaded. The load relies on fill being silent;
// otherwise setting the stored job would run the cascade and put looked-up values over the stored
// ones.
TFrmPieceWork_ad::TFrmPieceWork_ad(const QString &accountCode, qint64 issue, std::function<bool()> canEdit,
                                   QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode), m_issue(issue), m_canEdit(std::move(canEdit))
{
    auto *main = new QVBoxLayout(this);
    btnSelect = new QPushButton(u"选择人员..."_s, this);
    lblPerson = new QLabel(this);
    main->addWidget(btnSelect);
    main->addWidget(lblPerson);
    auto *form = new QFormLayout;
    edtDate = new QDateEdit(DMSYS->serverNow().date(), this);
    edtDate->setDisplayFormat(u"yyyy-MM-dd"_s);
    edtDate->setCalendarPopup(true);
    cbxJob = new QComboBox(this);
    edtPo = readOnlyEdit(this);
    edtCustNo = readOnlyEdit(this);
    edtCustName = readOnlyEdit(this);
    cbxPrd = new QComboBox(this);
    edtPrdName = readOnlyEdit(this);
    edtPrdUnit = readOnlyEdit(this);
    edtStyle = readOnlyEdit(this);
    cbxExtra = new QComboBox(this);
    edtExtraName = readOnlyEdit(this);
    edtPart = readOnlyEdit(this);
    edtExtraUnit = readOnlyEdit(this);
    edtQty = new QLineEdit(this);
    edtPrice = new QLineEdit(this);
    edtAmount = readOnlyEdit(this);
    form->addRow(u"日期:"_s, edtDate);
    form->addRow(u"生产单号:"_s, cbxJob);
    form->addRow(u"订单编号:"_s, edtPo);
    form->addRow(u"客户编号:"_s, edtCustNo);
    form->addRow(u"客户名称:"_s, edtCustName);
    form->addRow(u"产品编号:"_s, cbxPrd);
    form->addRow(u"产品名称:"_s, edtPrdName);
    form->addRow(u"产品单位:"_s, edtPrdUnit);
    form->addRow(u"规格:"_s, edtStyle);
    form->addRow(u"工序编号:"_s, cbxExtra);
    form->addRow(u"工序名称:"_s, edtExtraName);
    form->addRow(u"部位:"_s, edtPart);
    form->addRow(u"工序单位:"_s, edtExtraUnit);
    form->addRow(u"计件数量:"_s, edtQty);
    form->addRow(u"单价:"_s, edtPrice);
    form->addRow(u"金额:"_s, edtAmount);
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, btnOK, btnCancel));

    connect(btnSelect, &QPushButton::clicked, this, [this] {
        runGuarded([this] {
            // Each pick replaces the earlier one; an empty result also restores the button's first
            // text.
            picked = picker ? picker() : PickPersons();
            btnSelect->setText(picked.isEmpty() ? u"选择人员..."_s : u"已选择%1人"_s.arg(picked.size()));
        });
    });
    connect(cbxJob, &QComboBox::currentIndexChanged, this, guardedSlot(this, &TFrmPieceWork_ad::jobChosen));
    connect(cbxPrd, &QComboBox::currentIndexChanged, this, guardedSlot(this, &TFrmPieceWork_ad::productChosen));
    connect(cbxExtra, &QComboBox::currentIndexChanged, this, guardedSlot(this, &TFrmPieceWork_ad::processChosen));
    // editingFinished comes on Enter or when the field loses focus, so the amount is not
    // recomputed at each key.
    connect(edtQty, &QLineEdit::editingFinished, this, [this] { showAmount(); });
    connect(edtPrice, &QLineEdit::editingFinished, this, [this] { showAmount(); });
    connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, &TFrmPieceWork_ad::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOK, btnCancel);

    runGuarded([this] {
        JobFormStore jobs(DMSYS->ADOConnection1);
        // Adding needs only the job list; products and processes stay empty until jobChosen and
        // productChosen fill them. The return leaves just this lambda.
        if (m_issue == 0) {
            lblPerson->hide();
            fill(cbxJob, jobs.notices(), u"job_no"_s);
            return;
        }
        btnSelect->hide();
        // The values are read by position below, 0 for emp_no up to 15 for amount, so a column
        // added or moved here shifts those indexes. The table name goes in as text because SQL
        // cannot bind it; the issue is bound.
        QSqlQuery q = DMSYS->ADOConnection1.query(
            u"select emp_no, emp_name, fdate, job_no, po_no, cust_no, cust_name, prd_no, prd_name, unit, style, "
            "extra_no, extra_name, qty, price, amount from %1 where issue=?"_s.arg(
                PieceWorkStore(DMSYS->ADOConnection1, m_accountCode).tableName()),
            {m_issue});
        if (!nextRow(q))
            return;
        const auto v = [&q](int i) { return q.value(i).toString().trimmed(); };
        lblPerson->setText(u"工号: %1    姓名: %2"_s.arg(v(0), v(1)));
        edtDate->setDate(Dialect::dateFromDb(q.value(2)));
        fill(cbxJob, jobs.notices(), u"job_no"_s, v(3));
        edtPo->setText(v(4));
        edtCustNo->setText(v(5));
        edtCustName->setText(v(6));
        fill(cbxPrd, jobs.products(v(3)), u"prd_no"_s, v(7));
        edtPrdName->setText(v(8));
        edtPrdUnit->setText(v(9));
        edtStyle->setText(v(10));
        fill(cbxExtra, jobs.processes(v(3), v(7)), u"extra_no"_s, v(11));
        // A stored process that the job form no longer lists is added, so that saving keeps it.
        // With 10 and 20 listed and 30 stored, the box holds blank, 10, 20, 30 and stands on index
        // 3.
        if (cbxExtra->currentText() != v(11) && !v(11).isEmpty()) {
            cbxExtra->addItem(v(11));
            // This box is not silenced here, so processChosen runs. The name, part and unit must
            // therefore be set after this line, or its lookup would have the last word.
            cbxExtra->setCurrentIndex(cbxExtra->count() - 1);
        }
        edtExtraName->setText(v(12));
        // Part and process unit are not among the columns read from the row, so they come from the
        // job form and are blank when the process is not found there.
        const RowSet process = jobs.process(v(3), v(7), v(11));
        edtPart->setText(text(process, u"part"_s));
        edtExtraUnit->setText(text(process, u"unit"_s));
        edtQty->setText(PieceWindows::ShortNumber(q.value(13)));
        edtPrice->setText(PieceWindows::ShortNumber(q.value(14)));
        edtAmount->setText(PieceWindows::ShortNumber(q.value(15)));
    });
}

// Takes order and customer from the notice of the chosen job, then refills the products. Should
// several notices carry the same number, the last one wins.
void TFrmPieceWork_ad::jobChosen()
{
    JobFormStore jobs(DMSYS->ADOConnection1);
    const QString job = cbxJob->currentText();
    const RowSet notices = jobs.notices();
    for (int r = 0; r < notices.rowCount(); ++r)
        if (notices.value(r, u"job_no"_s).toString().trimmed() == job) {
            edtPo->setText(notices.value(r, u"po_no"_s).toString().trimmed());
            edtCustNo->setText(notices.value(r, u"cust_no"_s).toString().trimmed());
            edtCustName->setText(notices.value(r, u"cust_name"_s).toString().trimmed());
        }
    fill(cbxPrd, jobs.products(job), u"prd_no"_s);
    // fill leaves the product blank without a signal, so this call is what clears the product's
    // fields and refills the processes for the new job.
    productChosen();
}

void TFrmPieceWork_ad::productChosen()
{
    JobFormStore jobs(DMSYS->ADOConnection1);
    const RowSet products = jobs.products(cbxJob->currentText());
    // Cleared first, so that a blank or unmatched product does not keep the name, unit and style
    // of the one before.
    edtPrdName->clear();
    edtPrdUnit->clear();
    edtStyle->clear();
    for (int r = 0; r < products.rowCount(); ++r)
        if (products.value(r, u"prd_no"_s).toString().trimmed() == cbxPrd->currentText()) {
            edtPrdName->setText(products.value(r, u"prd_name"_s).toString().trimmed());
            edtPrdUnit->setText(products.value(r, u"unit"_s).toString().trimmed());
            edtStyle->setText(products.value(r, u"style"_s).toString().trimmed());
        }
    fill(cbxExtra, jobs.processes(cbxJob->currentText(), cbxPrd->currentText()), u"extra_no"_s);
    processChosen();
}

// Name, part and unit follow the process even to blank, whereas the price changes only when a
// process is found.
void TFrmPieceWork_ad::processChosen()
{
    const RowSet p = JobFormStore(DMSYS->ADOConnection1)
                         .process(cbxJob->currentText(), cbxPrd->currentText(), cbxExtra->currentText());
    edtExtraName->setText(text(p, u"extra_name"_s));
    edtPart->setText(text(p, u"part"_s));
    edtExtraUnit->setText(text(p, u"unit"_s));
    // The process's price replaces whatever was typed. Without a process the field keeps its text,
    // so a price of 0.5 stays 0.5.
    if (!p.isEmpty())
        edtPrice->setText(PieceWindows::ShortNumber(p.value(0, u"price"_s)));
}

// For display only: entry() passes on quantity and price but not this amount. A quantity of 12 at
// 0.25 gives 3.
void TFrmPieceWork_ad::showAmount()
{
    // a text that is no number counts 0, as the field shows it
    const Decimal qty = Decimal::parse(edtQty->text().trimmed()).value_or(Decimal());
    const Decimal price = Decimal::parse(edtPrice->text().trimmed()).value_or(Decimal());
    edtAmount->setText((qty * price).normalized().toString());
}

// Quantity and price travel as the texts typed, unparsed. The part and the process unit are shown
// in the dialog but are not handed to the store.
PieceWorkEntry TFrmPieceWork_ad::entry() const
{
    PieceWorkEntry e;
    e.date = edtDate->date();
    e.jobNo = cbxJob->currentText();
    e.poNo = edtPo->text();
    e.custNo = edtCustNo->text();
    e.custName = edtCustName->text();
    e.prdNo = cbxPrd->currentText();
    e.prdName = edtPrdName->text();
    e.unit = edtPrdUnit->text();
    e.style = edtStyle->text();
    e.extraNo = cbxExtra->currentText();
    e.extraName = edtExtraName->text();
    e.qty = edtQty->text();
    e.price = edtPrice->text();
    return e;
}

void TFrmPieceWork_ad::btnOKClick()
{
    // The right is asked at the moment of writing, since it may have changed while the dialog
    // stood open. A missing canEdit function counts as a refusal.
    if (!m_canEdit || !m_canEdit()) {
        Msg::error(u"你没有权限访问此功能!"_s);
        return;
    }
    QString field;
    const bool saved = PieceWindows::RunChange(
        [&] {
            PieceWorkStore store(DMSYS->ADOConnection1, m_accountCode);
            // When adding, the one entry goes to the store together with the whole list of picked
            // persons.
            if (m_issue == 0)
                store.add(picked, entry());
            else
                store.edit(m_issue, entry());
        },
        u"执行该操作发生错误,数据保存失败!"_s, &field);
    // A failed save keeps the dialog open with its input. The cursor goes to the field named in
    // field; any other name, or none, leaves the focus where it is.
    if (!saved) {
        if (field == u"qty")
            edtQty->setFocus();
        else if (field == u"price")
            edtPrice->setFocus();
        else if (field == u"extra_no")
            cbxExtra->setFocus();
        return;
    }
    accept();
}

void TFrmPieceWork_ad::keyPressEvent(QKeyEvent *event)
{
    // Only keys not used for moving on reach QDialog, whose own handling of Enter would press the
    // default button.
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

TFrmPieceWork::TFrmPieceWork(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kPieceWorkCaption, u"FrmPieceWork"_s);
    // the account and book stay those the window was opened with
    m_accountCode = AccountCode;
    resize(1000, 600);
    dset1 = m_list->newModel({u"issue"_s});
    // One row at a time, because changing and deleting act on the current row alone.
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    const QString table = PieceWorkStore(DMSYS->ADOConnection1, m_accountCode).tableName();
    ToolBar1 = PieceWindows::AddToolbar(*m_list, table, [this] { requery(currentIssue()); });
    // 筛选's drop-down: clear, save and load named filters
    ToolBar1->addFilterMenu();
    ToolBar1->onFilterChanged = [this] { m_list->updateCount(); };
    const ListEditKeys keys =
        m_list->addEditKeys(u"F2增加"_s, [this] { F2BTNClick(); }, [this] { F3BTNClick(); }, [this] { F4BTNClick(); });
    // A double click runs the same command as the F3 key.
    m_list->runOnDoubleClick(DBGrid1, keys.changeCommand);
    F2BTN = keys.add;
    F3BTN = keys.change;
    F4BTN = keys.remove;
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();
    m_list->addCountLine();
    m_list->layOut(DBGrid1);
    // The current issue is read when the refresh runs, so the list returns to the row the user is
    // on by then.
    m_list->watchTables({table}, [this] { requery(currentIssue()); });
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

// Gives 0 when the grid has no current row; the callers test for that before they change or
// delete.
qint64 TFrmPieceWork::currentIssue() const
{
    const int row = DBGrid1->currentRow();
    return row < 0 ? 0 : dset1->value(row, u"issue"_s).toLongLong();
}

void TFrmPieceWork::requery(qint64 issue)
{
    m_list->cancelRefresh();
    {
        // Rows, columns and filters are replaced as one batch. It is finished before StandOn
        // searches the model, so the search meets the new rows.
        GridModel::Batch batch(*dset1);
        dset1->open(PieceWorkStore(DMSYS->ADOConnection1, m_accountCode).listSql());
        dset1->setColumns(PieceWindows::PieceWorkColumns(true));
        // the filter in force outlives the requery
        m_list->applyRowFilters({});
        batch.finish();
    }
    // Issue 0 is passed as an invalid QVariant, not as the number 0, so no row is searched for
    // under key 0.
    PieceWindows::StandOn(*dset1, DBGrid1, u"issue"_s, issue ? QVariant(issue) : QVariant());
    m_list->updateCount();
}

void TFrmPieceWork::edit(qint64 issue)
{
    // The right is handed over as a function, not as a value, so the dialog gets the answer of the
    // moment 确定 is pressed.
    TFrmPieceWork_ad dialog(m_accountCode, issue, [this] { return m_list->holds(ListRight::Edit); }, this);
    dialog.setWindowTitle(kPieceWorkCaption + (issue ? u"修改"_s : u"增加"_s));
    // After a change the list stands on the same issue again; after adding, issue is 0 and names
    // no row to return to.
    if (dialog.exec() == QDialog::Accepted)
        requery(issue);
}

void TFrmPieceWork::F2BTNClick()
{
    edit(0);
}

void TFrmPieceWork::F3BTNClick()
{
    if (!currentIssue()) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    edit(currentIssue());
}

void TFrmPieceWork::F4BTNClick()
{
    // Taken before the question is shown, so the row deleted is the one that was current when the
    // key was pressed, even if the list moves meanwhile.
    const qint64 issue = currentIssue();
    if (!issue) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    // The right is checked after the confirmation, directly before the delete.
    if (!Msg::confirm(u"确定要删除吗?"_s) || !m_list->holds(ListRight::Edit))
        return;
    PieceWorkStore(DMSYS->ADOConnection1, m_accountCode).remove(issue);
    // Called without an issue, because the row just deleted cannot be found again.
    requery();
}

TFrmPieceWork *PieceWorkForm()
{
    return g_pieceWorkForm.data();
}

void OpenPieceWorkList()
{
    ShowListWindow(g_pieceWorkForm, [] { return new TFrmPieceWork; }, true);
}
