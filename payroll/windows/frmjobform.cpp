/*
 * Maintains production notices, their products and the processes of each product in three grids,
 * where the current row of one level decides what the next one shows. Loading runs downwards:
 * requery fills the notices and calls showProducts, which calls showProcesses, and a row change
 * reloads the levels below it. An edit passes through runEditor into TFrmJobEdit_ad, which saves
 * with JobFormStore and hands back the saved key, so that the level can be reloaded standing on
 * that record. Empty keys carry meaning: no current row, or, as the stored key, a new record.
 */
#include "payroll/windows/frmjobform.h"

#include "core/dmsys.h"
#include "core/grid/gridcolumn.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/listwindow.h"
#include "core/ui/unsavedchanges.h"
#include "payroll/jobformstore.h"
#include "payroll/piececodes.h"
#include "payroll/windows/piecewindowparts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QString kJobFormCaption = u"生产通知单"_s;
const QString kJobFormNoRecord = u"没有记录可操作!"_s;
// A QPointer turns null by itself when the window is destroyed, so JobFormForm does not return a
// dangling pointer.
QPointer<TFrmJobForm> g_jobForm;

using Level = TFrmJobEdit_ad::Level;

// Gives the code list behind a level's combo box: customers for a notice, products for a product
// row, processes for a process row. The process case leaves the switch so that the function ends
// in a return on every path.
const PieceCodeKind &codeKindOf(Level level)
{
    switch (level) {
    case Level::Notice:
        return PieceCodeKind::customers();
    case Level::Product:
        return PieceCodeKind::products();
    case Level::Process:
        break;
    }
    return PieceCodeKind::processes();
}

// A row of a level's dialog: typed (input) or copied from the code's list.
struct EditField {
    // Serves as the key of the dialog's m_edits, as the name of the starting value and, for copied
    // fields, as the column read from the code list. It must therefore match the names used in
    // those places.
    QString column;
    QString label;
    bool input;
};

// The rows of the level's dialog; the code's row is the box of its list.
QList<EditField> fieldsOf(Level level)
{
    // The input flag also steers codeChosen, which overwrites read-only fields only. The unit is
    // copied for a product but typed for a process, so choosing another process leaves the typed
    // unit alone.
    switch (level) {
    case Level::Notice:
        return {{u"job_no"_s, u"生产单号:"_s, true}, {u"po_no"_s, u"订单编号:"_s, true},
                {u"cust_no"_s, u"客户编号:"_s, true}, {u"cust_name"_s, u"客户名称:"_s, false}};
    case Level::Product:
        return {{u"prd_no"_s, u"产品编号:"_s, true}, {u"prd_name"_s, u"产品名称:"_s, false},
                {u"unit"_s, u"单位:"_s, false},      {u"style"_s, u"规格:"_s, false},
                {u"qty"_s, u"生产数量:"_s, true}};
    case Level::Process:
        break;
    }
    return {{u"extra_no"_s, u"工序编号:"_s, true}, {u"extra_name"_s, u"工序名称:"_s, false},
            {u"unit"_s, u"单位:"_s, true},         {u"part"_s, u"部位:"_s, true},
            {u"price"_s, u"单价:"_s, true}};
}

// Gives an empty string when the grid has no current row. The callers test for that instead of
// checking row numbers.
QString cell(GridModel *m, DataGrid *g, const QString &field)
{
    const int row = g->currentRow();
    return row < 0 ? QString() : m->value(row, field).toString().trimmed();
}

// One level's rows in its grid, standing on the key (else on the first row).
void openLevel(GridModel *m, DataGrid *g, const QString &sql, const QVariantList &params,
               const QList<GridColumn> &columns, const QString &keyField, const QString &key)
{
    {
        // Rows and columns are replaced within one batch, which is finished before StandOn looks
        // for the key in the new rows.
        GridModel::Batch batch(*m);
        m->open(sql, params);
        m->setColumns(columns);
        batch.finish();
    }
    PieceWindows::StandOn(*m, g, keyField, key);
}

// The current row for its dialog: the text columns, and the number column
// without trailing zeros.
QHash<QString, QString> currentValues(GridModel *m, DataGrid *g, const QStringList &columns, const QString &number)
{
    // The number column is read at the current row without a test, so the caller must first make
    // sure that there is one; the edit methods do so by testing the current key.
    QHash<QString, QString> values;
    for (const QString &c : columns)
        values.insert(c, cell(m, g, c));
    if (!number.isEmpty())
        values.insert(number, PieceWindows::ShortNumber(m->value(g->currentRow(), number)));
    return values;
}

// A delete's checks: a current row, the question, then the edit right.
bool confirmDelete(const QString &key, bool canEdit)
{
    // An empty key means that no row is current, so the question is not asked.
    if (key.isEmpty()) {
        Msg::error(kJobFormNoRecord);
        return false;
    }
    return Msg::confirm(u"确定要删除吗?"_s) && canEdit;
}

}  // namespace

// One dialog serves all three levels, with fieldsOf choosing its rows. The values are the starting
// texts by column name, empty for a new record. The stored key is the one the record had when the
// dialog opened, so a changed key can still be saved to the same record; the notice and product
// keys name the parents and are empty where a level has none.
TFrmJobEdit_ad::TFrmJobEdit_ad(Level level, const QString &jobNo, const QString &prdNo, const QString &stored,
                               const QHash<QString, QString> &values, std::function<bool()> canEdit, QWidget *parent)
    : QDialog(parent), m_level(level), m_jobNo(jobNo), m_prdNo(prdNo), m_stored(stored), m_canEdit(std::move(canEdit))
{
    auto *main = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Makes one text row and registers it in m_edits under its column. The code column is not
    // registered, because its row is the combo box; btnOKClick relies on that when it places the
    // focus.
    auto add = [&](const QString &column, const QString &label, bool input) {
        auto *e = new QLineEdit(values.value(column), this);
        e->setObjectName(column);
        e->setReadOnly(!input);
        form->addRow(label, e);
        m_edits.insert(column, e);
    };
    const PieceCodeKind &kind = codeKindOf(level);
    cbxCode = new QComboBox(this);
    cbxCode->addItem(QString());
    const RowSet codes = PieceCodeStore(DMSYS->ADOConnection1, kind, AccountCode).rows();
    for (int r = 0; r < codes.rowCount(); ++r)
        cbxCode->addItem(codes.value(r, kind.codeColumn).toString().trimmed());
    // A code that is not in the list gives -1 from findText, which is raised to 0, the blank
    // entry. For a new record the empty text finds that entry directly.
    cbxCode->setCurrentIndex(qMax(0, cbxCode->findText(values.value(kind.codeColumn))));
    for (const EditField &f : fieldsOf(level)) {
        if (f.column == kind.codeColumn)
            form->addRow(f.label, cbxCode);
        else
            add(f.column, f.label, f.input);
    }
    main->addLayout(form);
    main->addLayout(OkCancelRow(this, btnOK, btnCancel));
    // Connected only after the starting code is selected, so opening the dialog does not run
    // codeChosen and the names stored with the record stay as they are.
    connect(cbxCode, &QComboBox::currentIndexChanged, this, guardedSlot(this, &TFrmJobEdit_ad::codeChosen));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, &TFrmJobEdit_ad::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOK, btnCancel);
}

// Reads the code list again at each choice and copies the names of the chosen code into the
// read-only fields. Columns of the list without a field in this dialog are passed over.
void TFrmJobEdit_ad::codeChosen()
{
    const PieceCodeKind &kind = codeKindOf(m_level);
    const RowSet codes = PieceCodeStore(DMSYS->ADOConnection1, kind, AccountCode).rows();
    for (int r = 0; r < codes.rowCount(); ++r) {
        if (codes.value(r, kind.codeColumn).toString().trimmed() != cbxCode->currentText())
            continue;
        // the names the row copies from its list
        for (const QString &c : kind.columns)
            if (QLineEdit *e = m_edits.value(c); e && e->isReadOnly())
                e->setText(codes.value(r, c).toString().trimmed());
    }
}

void TFrmJobEdit_ad::btnOKClick()
{
    // The right is asked for when OK is pressed, not when the dialog opens. A missing canEdit
    // function counts as no right.
    if (!m_canEdit || !m_canEdit()) {
        Msg::error(u"你没有权限访问此功能!"_s);
        return;
    }
    JobFormStore store(DMSYS->ADOConnection1);
    const auto value = [this](const QString &c) { return m_edits.value(c) ? m_edits.value(c)->text() : QString(); };
    // Receives the column to return to when the save fails; it is read only in the failure branch
    // below.
    QString field;
    // Each case sets m_saved after its store call, so a save that throws leaves it unset. The
    // dialog is accepted only when RunChange reports success.
    const bool saved = PieceWindows::RunChange([&] {
        switch (m_level) {
        case Level::Notice:
            store.saveNotice({value(u"job_no"_s), value(u"po_no"_s), cbxCode->currentText()}, m_stored);
            // The key is trimmed and put in capitals before it is handed back: " j12 " is returned
            // as "J12", which requery then looks for. The other two levels return the code as
            // chosen.
            m_saved = value(u"job_no"_s).trimmed().toUpper();
            break;
        case Level::Product:
            store.saveProduct(m_jobNo, {cbxCode->currentText(), value(u"qty"_s)}, m_stored);
            m_saved = cbxCode->currentText();
            break;
        case Level::Process:
            store.saveProcess(m_jobNo, m_prdNo,
                              {cbxCode->currentText(), value(u"unit"_s), value(u"part"_s), value(u"price"_s)},
                              m_stored);
            m_saved = cbxCode->currentText();
            break;
        }
    }, u"执行该操作发生错误,数据保存失败!"_s, &field);
    if (!saved) {
        // A column without a text field, such as the code column, gives a null pointer here, and
        // the focus goes to the combo box.
        if (QLineEdit *e = m_edits.value(field))
            e->setFocus();
        else
            cbxCode->setFocus();
        return;
    }
    accept();
}

void TFrmJobEdit_ad::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

// Builds the models, grids and commands first, then the layout, and loads the data last, when the
// row signals are already connected.
TFrmJobForm::TFrmJobForm(QWidget *parent) : QWidget(parent)
{
    m_list = new ListWindow(this, kJobFormCaption, u"FrmJobForm"_s);
    resize(1000, 650);
    // Each model is given the column that tells its rows apart within its level. Product and
    // process numbers need the keys of the levels above to name a record, which is why the store
    // calls pass those as well.
    dset1 = m_list->newModel({u"job_no"_s});
    DBGrid1 = m_list->addGrid(dset1, QAbstractItemView::SingleSelection);
    dset2 = m_list->newModel({u"prd_no"_s});
    DBGrid2 = m_list->addGrid(dset2, QAbstractItemView::SingleSelection);
    dset3 = m_list->newModel({u"extra_no"_s});
    DBGrid3 = m_list->addGrid(dset3, QAbstractItemView::SingleSelection);
    ToolBar1 = PieceWindows::AddToolbar(*m_list, u"JobForm"_s, [this] { requery(currentJob()); });

    // Wraps an action as a command that needs the edit right. One command object can then serve a
    // button, a function key and a double click, so they share the same action and right.
    const auto edit = [this](std::function<void()> run) { return m_list->command(ListRight::Edit, std::move(run)); };
    auto *noticeAdd = edit([this] { editNotice(true); });
    auto *noticeEdit = edit([this] { editNotice(false); });
    auto *noticeDelete = edit([this] { deleteNotice(); });
    auto *prdAdd = edit([this] { editProduct(true); });
    auto *prdEdit = edit([this] { editProduct(false); });
    auto *prdDelete = edit([this] { deleteProduct(); });
    auto *extraAdd = edit([this] { editProcess(true); });
    auto *extraEdit = edit([this] { editProcess(false); });
    auto *extraDelete = edit([this] { deleteProcess(); });

    auto *content = new QWidget(this);
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(u"通知单:"_s, content));
    v->addWidget(DBGrid1, 2);
    // Builds the heading, the three buttons and the grid of a lower level. The buttons are passed
    // as references to pointers, because the lambda assigns the window's own members.
    auto row = [&](const QString &label, DataGrid *grid, QPushButton *&a, QPushButton *&e, QPushButton *&d,
                   ListCommand *ca, ListCommand *ce, ListCommand *cd) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(label, content));
        h->addStretch();
        a = new QPushButton(u"增加"_s, content);
        e = new QPushButton(u"更改"_s, content);
        d = new QPushButton(u"删除"_s, content);
        for (QPushButton *b : {a, e, d})
            h->addWidget(b);
        m_list->bindButton(a, ca);
        m_list->bindButton(e, ce);
        m_list->bindButton(d, cd);
        v->addLayout(h);
        v->addWidget(grid, 1);
    };
    row(u"产品:"_s, DBGrid2, btnPrdAdd, btnPrdEdit, btnPrdDelete, prdAdd, prdEdit, prdDelete);
    row(u"工序:"_s, DBGrid3, btnExtraAdd, btnExtraEdit, btnExtraDelete, extraAdd, extraEdit, extraDelete);

    // The function keys act on notices only; products and processes have their own buttons.
    F2BTN = m_list->addKey(Qt::Key_F2, u"F2增加"_s, noticeAdd);
    F3BTN = m_list->addKey(Qt::Key_F3, u"F3更改"_s, noticeEdit);
    F4BTN = m_list->addKey(Qt::Key_F4, u"F4删除"_s, noticeDelete);
    m_list->runOnDoubleClick(DBGrid1, noticeEdit);
    m_list->runOnDoubleClick(DBGrid2, prdEdit);
    m_list->keyRow()->addStretch();
    ESCBTN = m_list->addEscKey();
    m_list->layOut(content);
    // Moving to another row reloads the levels below without keys to stand on, so they open on
    // their first rows.
    connect(DBGrid1, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { showProducts(); }); });
    connect(DBGrid2, &DataGrid::currentRowChanged, this, [this] { runGuarded([this] { showProcesses(); }); });
    // A change in any of the three tables reloads all levels, since requery starts at the top, but
    // stays on the current notice.
    m_list->watchTables({u"JobForm"_s, u"jobprod"_s, u"jobextra"_s}, [this] { requery(currentJob()); });
    runGuarded([this] { requery(); });
    DBGrid1->setFocus();
}

// Asks the list window at each call and keeps no copy of the answer.
bool TFrmJobForm::canEdit() const
{
    return m_list->holds(ListRight::Edit);
}

QString TFrmJobForm::currentJob() const
{
    return cell(dset1, DBGrid1, u"job_no"_s);
}

QString TFrmJobForm::currentProduct() const
{
    return cell(dset2, DBGrid2, u"prd_no"_s);
}

QString TFrmJobForm::currentProcess() const
{
    return cell(dset3, DBGrid3, u"extra_no"_s);
}

void TFrmJobForm::requery(const QString &job)
{
    m_list->cancelRefresh();
    // read again on the same notice, product and process where they remain
    const QString prd = job == currentJob() ? currentProduct() : QString();
    // The old keys must be read before the first openLevel replaces the rows they come from. They
    // are kept only for the same notice: on J1, product P2, process E3, requery of J1 returns to
    // all three, while requery of J9 drops P2 and E3.
    const QString extra = prd.isEmpty() ? QString() : currentProcess();
    openLevel(dset1, DBGrid1, u"select job_no, po_no, cust_no, cust_name from JobForm order by job_no"_s, {},
              {ReadOnlyColumn("job_no", 12, "生产单号"), ReadOnlyColumn("po_no", 12, "订单编号"),
               ReadOnlyColumn("cust_no", 10, "客户编号"), ReadOnlyColumn("cust_name", 16, "客户名称")},
              u"job_no"_s, job);
    // Called explicitly although a row change does the same, because the signal passes no keys;
    // this call puts the grids back on the remembered product and process.
    showProducts(prd, extra);
}

// Reads the notice from the first grid, so the notices must already be loaded and standing on the
// right row.
void TFrmJobForm::showProducts(const QString &prd, const QString &extra)
{
    openLevel(dset2, DBGrid2,
              u"select job_no, prd_no, prd_name, style, qty, unit from jobprod where job_no=? order by prd_no"_s,
              {currentJob()},
              {ReadOnlyColumn("prd_no", 10, "产品编号"), ReadOnlyColumn("prd_name", 14, "产品名称"),
               ReadOnlyColumn("style", 10, "规格"), ReadOnlyColumn("qty", 10, "数量"), ReadOnlyColumn("unit", 8, "单位")},
              u"prd_no"_s, prd);
    showProcesses(extra);
}

// Filters by notice and product together, since the same product number can occur under several
// notices. The part is selected although the grid has no column for it: editProcess takes it from
// the model for the dialog.
void TFrmJobForm::showProcesses(const QString &extra)
{
    openLevel(dset3, DBGrid3,
              u"select job_no, prd_no, extra_no, extra_name, unit, part, price from jobextra "
              "where job_no=? and prd_no=? order by extra_no"_s,
              {currentJob(), currentProduct()},
              {ReadOnlyColumn("extra_no", 10, "工序编号"), ReadOnlyColumn("extra_name", 14, "工序名称"),
               ReadOnlyColumn("unit", 8, "单位"), ReadOnlyColumn("price", 10, "单价")},
              u"extra_no"_s, extra);
}

// Runs the dialog and returns the saved key, or nullopt when it was left without saving, in which
// case the callers reload nothing. The right is passed as a function, so that the dialog can ask
// for it at the moment of saving.
std::optional<QString> TFrmJobForm::runEditor(Level level, const QString &jobNo, const QString &prdNo,
                                              const QString &stored, const QHash<QString, QString> &values,
                                              const QString &title)
{
    TFrmJobEdit_ad d(level, jobNo, prdNo, stored, values, [this] { return canEdit(); }, this);
    d.setWindowTitle(title);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.savedKey();
}

void TFrmJobForm::editNotice(bool adding)
{
    // Adding needs no current notice; only editing does.
    if (!adding && currentJob().isEmpty()) {
        Msg::error(kJobFormNoRecord);
        return;
    }
    const QHash<QString, QString> values =
        adding ? QHash<QString, QString>()
               : currentValues(dset1, DBGrid1, {u"job_no"_s, u"po_no"_s, u"cust_no"_s, u"cust_name"_s}, QString());
    // An empty stored key marks a new notice. After saving, all levels are reloaded on the
    // returned key, which may differ from the old one if the number was changed.
    if (const auto saved = runEditor(Level::Notice, QString(), QString(), adding ? QString() : currentJob(), values,
                                     kJobFormCaption + (adding ? u"增加"_s : u"修改"_s)))
        requery(*saved);
}

void TFrmJobForm::editProduct(bool adding)
{
    // A product belongs to a notice, so even adding needs a current one. The quantity is passed
    // apart from the text columns to be shown in its short form.
    if (currentJob().isEmpty() || (!adding && currentProduct().isEmpty())) {
        Msg::error(kJobFormNoRecord);
        return;
    }
    const QHash<QString, QString> values =
        adding ? QHash<QString, QString>()
               : currentValues(dset2, DBGrid2, {u"prd_no"_s, u"prd_name"_s, u"unit"_s, u"style"_s}, u"qty"_s);
    if (const auto saved = runEditor(Level::Product, currentJob(), QString(), adding ? QString() : currentProduct(),
                                     values, u"工程单产品维护"_s))
        showProducts(*saved);
}

void TFrmJobForm::editProcess(bool adding)
{
    // A process needs both a notice and a product. Only the process grid is reloaded after saving,
    // so the rows above keep their place.
    if (currentJob().isEmpty() || currentProduct().isEmpty() || (!adding && currentProcess().isEmpty())) {
        Msg::error(kJobFormNoRecord);
        return;
    }
    const QHash<QString, QString> values =
        adding ? QHash<QString, QString>()
               : currentValues(dset3, DBGrid3, {u"extra_no"_s, u"extra_name"_s, u"unit"_s, u"part"_s}, u"price"_s);
    if (const auto saved = runEditor(Level::Process, currentJob(), currentProduct(),
                                     adding ? QString() : currentProcess(), values, u"产品工序维护"_s))
        showProcesses(*saved);
}

// Reloads without a key, as the deleted notice can no longer be stood on; the levels below follow
// the row that becomes current.
void TFrmJobForm::deleteNotice()
{
    if (!confirmDelete(currentJob(), canEdit()))
        return;
    JobFormStore(DMSYS->ADOConnection1).removeNotice(currentJob());
    requery();
}

// The product is removed by notice and product number together, and only the two lower grids are
// read again.
void TFrmJobForm::deleteProduct()
{
    if (!confirmDelete(currentProduct(), canEdit()))
        return;
    JobFormStore(DMSYS->ADOConnection1).removeProduct(currentJob(), currentProduct());
    showProducts();
}

void TFrmJobForm::deleteProcess()
{
    if (!confirmDelete(currentProcess(), canEdit()))
        return;
    // All three keys are passed, because a process number alone does not name one record.
    JobFormStore(DMSYS->ADOConnection1).removeProcess(currentJob(), currentProduct(), currentProcess());
    showProcesses();
}

// Gives the open window, or null when there is none.
TFrmJobForm *JobFormForm()
{
    return g_jobForm.data();
}

// Passes the shared pointer along with a function that builds the window, so that ShowListWindow
// can create it when needed.
void OpenJobFormList()
{
    ShowListWindow(g_jobForm, [] { return new TFrmJobForm; }, true);
}
