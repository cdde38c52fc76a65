/*
 * Holds the common base of the person finders, the finder that moves a caller's rows to the chosen
 * person, and the functions that open it. setBaseItems loads the index, and each change in Edit1
 * filters it anew into SrcList. Keys, clicks and double clicks end in the virtual okClick or
 * plusKey. TFrmFlashloc takes the employee number out of the list text there and has PersonRows
 * locate it; it accepts only when that succeeds, so a failed search leaves the dialog open.
 */
#include "core/ui/frmflashloc.h"
#include "core/ui/persondialogs.h"

#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmselperson2.h"
#include "core/ui/grid/datagrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// ---- a dataset's rows

bool DataSetPersonRows::hasRows() const
{
    return m_dataSet.isOpen() && !m_dataSet.isEmpty();
}

QVariant DataSetPersonRows::currentValue(const QString &field) const
{
    return m_dataSet.fieldValue(field);
}

// Scans from the first row and stops at the first whose text equals value exactly, case included.
// An unknown field or a value not found returns false without moving the dataset.
bool DataSetPersonRows::locate(const QString &field, const QString &value)
{
    const int f = m_dataSet.fieldIndex(field);
    if (f < 0)
        return false;
    for (int r = 0; r < m_dataSet.recordCount(); ++r)
        if (m_dataSet.value(r, f).toString() == value)
            return m_dataSet.moveTo(r);
    return false;
}

// ---- TFlashFindBase

TFlashFindBase::TFlashFindBase(const QString &caption, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(caption);
    Edit1 = new QLineEdit(this);
    auto *box = new QGroupBox(QStringLiteral("待选人员:"), this);
    SrcList = new TPersonList(box);
    SrcList->setSelectionMode(QAbstractItemView::SingleSelection);
    SrcList->setDragEnabled(false);
    SrcList->setAcceptDrops(false);
    (new QVBoxLayout(box))->addWidget(SrcList);
    QGroupBox *note = MakeNoteBox(QStringLiteral("拼音查询是以员工姓名的每个汉字拼音的首字母组合查询,如张三，录入ZS即可，按+键可以直接选中第一个待选人员并退出。在拼音查询框中，可按↓直接跳至待选人员框。"),
                                  this);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    // Keeps QDialog from turning Enter into a click on one of the buttons; keyPressEvent offers
    // the key to EnterToNextControl first.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("拼音查询:"), this));
    top->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(box, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);

    Edit1->installEventFilter(this);
    SrcList->installEventFilter(this);
    // On the application the filter sees the events of other windows too, so eventFilter has to
    // sort out which widgets are its own. Qt drops the filter when the dialog is destroyed.
    qApp->installEventFilter(this);  // the keypad "+" anywhere in the dialog
    connect(Edit1, &QLineEdit::textChanged, this, [this] { SrcList->setTexts(m_index.filter(Edit1->text())); });
    connect(SrcList, &QListWidget::itemDoubleClicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
    resize(360, 460);
}

// Filters at once by what the box already holds, so list and box agree without waiting for a
// textChanged signal.
void TFlashFindBase::setBaseItems(const QStringList &items)
{
    m_index.setItems(items);
    SrcList->setTexts(m_index.filter(Edit1->text()));
}

bool TFlashFindBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // isAncestorOf stops at window borders, so a key pressed in a message box over this dialog
        // does not count as the dialog's own.
        const bool mine = w && (w == this || isAncestorOf(w));
        // The plus of the main keyboard carries no KeypadModifier and goes on to the edit box as
        // text.
        if (mine && key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier)) {
            runGuarded([this] { plusKey(); });
            return true;
        }
        // Selects the first row along with the focus, so that ↓ and then Enter picks the first
        // candidate.
        if (watched == Edit1 && key->key() == Qt::Key_Down) {
            SrcList->setFocus();
            if (SrcList->count() > 0)
                SrcList->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            return true;
        }
        // Key_Return is the main key and Key_Enter the keypad's. Returning true ends the event
        // here, before keyPressEvent could use Enter to change the control.
        if (watched == SrcList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            runGuarded([this] { okClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFlashFindBase::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- TFrmFlashloc

TFrmFlashloc::TFrmFlashloc(bool resigned, PersonRows &rows, QWidget *parent)
    : TFlashFindBase(QStringLiteral("快速查找"), parent), m_resigned(resigned), m_rows(rows)
{
    runGuarded([this] { setBaseItems(PersonPickQueries(DMSYS->ADOConnection1, m_resigned).scoped()); });
}

static void warnNoMatch()
{
    Msg::warning(QStringLiteral("没有相匹配的记录!"), QStringLiteral("确认"));
}

// Both refusals show their message here, so a caller only has to return when the result is empty.
QString TFlashFindBase::selectedEmpNo() const
{
    if (SrcList->count() == 0) {
        Msg::error(QStringLiteral("人员列表为空，请选择人员!"));
        return {};
    }
    const QList<int> selected = SrcList->selectedRows();
    if (selected.isEmpty()) {
        Msg::error(QStringLiteral("你没有选择任何人员!"));
        return {};
    }
    return EmpNoOfItem(SrcList->item(selected.first())->text());
}

void TFrmFlashloc::okClick()
{
    // by emp_no in either mode: names of resigned persons need not be unique
    const QString empNo = selectedEmpNo().trimmed();
    if (empNo.isEmpty())
        return;
    // The candidates come from a query of their own and not from m_rows, so a listed person can be
    // missing there.
    if (!m_rows.locate(QStringLiteral("emp_no"), empNo)) {
        warnNoMatch();
        return;
    }
    accept();
}

// Takes the top row whatever is selected: with A, B and C listed and C selected, the key picks A.
void TFrmFlashloc::plusKey()
{
    if (SrcList->count() == 0) {
        Msg::warning(QStringLiteral("你没有选择任何人员!"), QStringLiteral("确认"));
        return;
    }
    if (!m_rows.locate(QStringLiteral("emp_no"), EmpNoOfItem(SrcList->item(0)->text()).trimmed())) {
        warnNoMatch();
        return;
    }
    accept();
}

// Only the value 1 asks for resigned persons; every other number means the rest. Nothing is
// returned: the caller sees the outcome in the position of its rows.
void QuickFindPerson(int resigned, PersonRows &rows)
{
    TFrmFlashloc dialog(resigned == 1, rows, QApplication::activeWindow());
    dialog.exec();
}

void QuickFindPerson(int resigned, QueryDataSet &dataSet)
{
    // The dialog keeps only a reference to this adapter. That holds because exec() returns before
    // the adapter goes out of scope.
    DataSetPersonRows rows(dataSet);
    QuickFindPerson(resigned, rows);
}

void QuickFindPerson(int resigned, DataGrid &grid)
{
    GridPersonRows rows(grid);
    QuickFindPerson(resigned, rows);
}
