/*
 * Edits the tax settings of one pay item together with the shared list of tax brackets. The
 * constructor loads the brackets once and keeps them twice, as the stored state and as a working
 * copy; adding, editing and deleting change only the working copy and redraw the grid from it. Two
 * ways lead out: CloseClick checks the entries, saves changed brackets and accepts, while reject
 * skips the checks and asks before changed brackets are dropped. Both hand the taxable item and
 * the threshold back to the caller's PayItemRecord through takeSettings, which does not write to
 * the database.
 */
#include "payroll/windows/frmincometax.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "database/dberror.h"
#include "payroll/incometaxstore.h"
#include "payroll/payitemstore.h"
#include "payroll/windows/frmincometax_ad.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kIncomeTaxCaption = QStringLiteral("个人所得税设置");

// Compares row by row in list order, so the same brackets in another order count as different. An
// open end equals only another open end; the two ends are dereferenced only once both are known to
// exist.
bool sameBrackets(const QList<TaxBracket> &a, const QList<TaxBracket> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // compared by value: 5 and 5.00 are the same rate
        if (a[i].itemNo != b[i].itemNo || !(a[i].from == b[i].from) || a[i].to.has_value() != b[i].to.has_value()
            || (a[i].to && !(*a[i].to == *b[i].to)) || !(a[i].ratio == b[i].ratio) || !(a[i].sukou == b[i].sukou))
            return false;
    }
    return true;
}

}  // namespace

// A null item is accepted: the two fields then stay empty and takeSettings does nothing. Otherwise
// the pointer is kept and written through on leaving, so the row must outlive the window.
TFrmIncomeTax::TFrmIncomeTax(PayItemRecord *item, const QStringList &itemNames, bool canEdit, QWidget *parent)
    : QDialog(parent), m_item(item), m_canEdit(canEdit)
{
    setWindowTitle(kIncomeTaxCaption);
    setObjectName(QStringLiteral("FrmIncomeTax"));
    auto *main = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("计算项目:"), this));
    cbTaxItem = new QComboBox(this);
    // The blank entry stands for no taxable item. CloseClick refuses it, while reject copies it
    // into the item as it is.
    cbTaxItem->addItem(QString());
    cbTaxItem->addItems(itemNames);
    top->addWidget(cbTaxItem, 1);
    top->addWidget(new QLabel(QStringLiteral("个税起征额:"), this));
    edtTaxPoint = new QLineEdit(this);
    // At most nine digits, so the largest entry, 999999999, still fits the int that takeSettings
    // converts to. The pattern also allows an empty field.
    edtTaxPoint->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtTaxPoint));
    top->addWidget(edtTaxPoint);
    main->addLayout(top);

    auto *tools = new QHBoxLayout;
    auto tool = [&](const QString &text) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setFocusPolicy(Qt::NoFocus);
        tools->addWidget(b);
        return b;
    };
    btnFirst = tool(QStringLiteral("头笔"));
    btnPrior = tool(QStringLiteral("上笔"));
    btnNext = tool(QStringLiteral("下笔"));
    btnLast = tool(QStringLiteral("末笔"));
    tools->addStretch();
    main->addLayout(tools);

    Grid1 = new QTableWidget(0, 5, this);
    Grid1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("起始额"), QStringLiteral("结束额"),
                                      QStringLiteral("税率%"), QStringLiteral("速算扣除数")});
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->hide();
    // every column whole: titles and amounts decide the widths
    Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    main->addWidget(Grid1, 1);

    auto *bottom = new QHBoxLayout;
    btnAppend = KeyButton(QStringLiteral("F2新增"), this, bottom);
    btnEdit = KeyButton(QStringLiteral("F3更改"), this, bottom);
    btnDelete = KeyButton(QStringLiteral("F4删除"), this, bottom);
    btnClose = KeyButton(QStringLiteral("ESC退出"), this, bottom);
    bottom->addStretch();
    main->addLayout(bottom);
    // Auto-default is off so that Enter in a field does not press one of these buttons, as it
    // otherwise could in a QDialog. The edit right is tested again in the slots, since they are
    // public and can be called without the buttons.
    for (QPushButton *b : {btnAppend, btnEdit, btnDelete}) {
        b->setEnabled(m_canEdit);
        b->setAutoDefault(false);
    }
    btnClose->setAutoDefault(false);

    connect(btnFirst, &QToolButton::clicked, this, [this] { Grid1->selectRow(0); });
    // The bounds keep the row inside the grid: on row 0 the result is max(0, -1) = 0, and for 下笔
    // on row 4 of 5 it is min(4, 5) = 4.
    connect(btnPrior, &QToolButton::clicked, this, [this] { Grid1->selectRow(qMax(0, currentRow() - 1)); });
    connect(btnNext, &QToolButton::clicked, this,
            [this] { Grid1->selectRow(qMin(Grid1->rowCount() - 1, currentRow() + 1)); });
    connect(btnLast, &QToolButton::clicked, this, [this] { Grid1->selectRow(Grid1->rowCount() - 1); });
    connect(btnAppend, &QPushButton::clicked, this, guardedSlot(this, &TFrmIncomeTax::AppendClick));
    connect(btnEdit, &QPushButton::clicked, this, guardedSlot(this, &TFrmIncomeTax::EditClick));
    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TFrmIncomeTax::DeleteClick));
    connect(btnClose, &QPushButton::clicked, this, guardedSlot(this, &TFrmIncomeTax::CloseClick));
    // A double click goes through the button, so it obeys the same edit right and runs the same
    // guarded slot.
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] {
        if (btnEdit->isEnabled())
            btnEdit->click();
    });

    if (m_item) {
        SelectComboItem(cbTaxItem, m_item->taxGzname);
        if (!m_item->taxGzname.isEmpty() && cbTaxItem->currentText() != m_item->taxGzname) {
            // a taxable item no longer in the list stays visible as it is
            cbTaxItem->addItem(m_item->taxGzname);
            cbTaxItem->setCurrentIndex(cbTaxItem->count() - 1);
        }
        // A missing threshold shows as an empty field and a threshold of 0 as "0", so takeSettings
        // can tell the two apart on the way back.
        edtTaxPoint->setText(m_item->taxPoint ? QString::number(*m_item->taxPoint) : QString());
    }
    // Both lists start equal, so bracketsChanged is false until the working copy is altered.
    m_stored = IncomeTaxStore(DMSYS->ADOConnection1).load();
    m_brackets = m_stored;
    showBrackets(0);
}

int TFrmIncomeTax::currentRow() const
{
    return Grid1->currentRow();
}

// Judges the content, not the actions: a bracket edited and then set back to its old values leaves
// nothing to save.
bool TFrmIncomeTax::bracketsChanged() const
{
    return !sameBrackets(m_stored, m_brackets);
}

// Rebuilds the cells from the working copy, so grid row r is m_brackets[r]; rowToChange and its
// callers rely on that. The wanted row is bounded: after the last of 4 brackets is deleted, 3 is
// asked for and row 2 is selected.
void TFrmIncomeTax::showBrackets(int current)
{
    Grid1->setRowCount(int(m_brackets.size()));
    for (int r = 0; r < m_brackets.size(); ++r) {
        const TaxBracket &b = m_brackets[r];
        const QStringList cells = {QString::number(b.itemNo), b.from.toString(), b.to ? b.to->toString() : QString(),
                                   b.ratio.toString(), b.sukou.toString()};
        for (int c = 0; c < cells.size(); ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the cell and deletes the one it replaces.
            Grid1->setItem(r, c, cell);
        }
    }
    if (!m_brackets.isEmpty())
        Grid1->selectRow(qBound(0, current, int(m_brackets.size()) - 1));
    // the dialog as wide as the columns, so that none hides behind the edge
    FitTableToColumns(Grid1);
}

void TFrmIncomeTax::AppendClick()
{
    if (!m_canEdit)
        return;
    TaxBracket b;
    // The new number is one above the highest in use, not the count plus one: 1, 2 and 5 give 6.
    int last = 0;
    for (const TaxBracket &x : m_brackets)
        last = qMax(last, x.itemNo);
    b.itemNo = last + 1;
    // the new bracket usually starts where the last one ends
    if (!m_brackets.isEmpty() && m_brackets.last().to)
        b.from = *m_brackets.last().to;
    if (!ShowIncomeTaxEdit(QStringLiteral("APPEND"), windowTitle() + QStringLiteral("增加"), &b, this))
        return;
    // Appended without sorting; TaxBracketsInOrder is applied when a bracket is deleted and for
    // the checks on closing.
    m_brackets.append(b);
    showBrackets(int(m_brackets.size()) - 1);
}

// Returns -1 silently without the edit right, but with a message when no bracket is current. The
// callers need only stop on a negative row.
int TFrmIncomeTax::rowToChange() const
{
    if (!m_canEdit)
        return -1;
    const int row = currentRow();
    if (row < 0 || row >= m_brackets.size()) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return -1;
    }
    return row;
}

void TFrmIncomeTax::EditClick()
{
    const int row = rowToChange();
    if (row < 0)
        return;
    // The editor works on a copy, so cancelling leaves the list as it was.
    TaxBracket b = m_brackets[row];
    if (!ShowIncomeTaxEdit(QStringLiteral("EDIT"), windowTitle() + QStringLiteral("修改"), &b, this))
        return;
    m_brackets[row] = b;
    showBrackets(row);
}

void TFrmIncomeTax::DeleteClick()
{
    const int row = rowToChange();
    if (row < 0)
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    m_brackets.removeAt(row);
    // Put in order before renumbering, so that the numbers follow the order of the brackets.
    // Deleting the second of 1, 2, 3, 4 leaves 1, 3, 4, which become 1, 2, 3.
    m_brackets = TaxBracketsInOrder(m_brackets);
    for (int i = 0; i < m_brackets.size(); ++i)
        m_brackets[i].itemNo = i + 1;
    showBrackets(row);
}

// Changes only the row in memory. An empty threshold becomes nullopt, not 0.
void TFrmIncomeTax::takeSettings()
{
    if (!m_item)
        return;
    m_item->taxGzname = cbTaxItem->currentText().trimmed();
    const QString point = edtTaxPoint->text().trimmed();
    m_item->taxPoint = point.isEmpty() ? std::nullopt : std::optional<int>(point.toInt());
}

// A failed check or save returns with the window still open. The brackets are saved before
// takeSettings runs, so a refused save leaves the item's row untouched.
void TFrmIncomeTax::CloseClick()
{
    if (cbTaxItem->currentText().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("计算项目不能为空!"));
        cbTaxItem->setFocus();
        return;
    }
    if (edtTaxPoint->text().trimmed().isEmpty()) {
        Msg::error(QStringLiteral("请设置一个个税起征额!"));
        edtTaxPoint->setFocus();
        return;
    }
    const QList<TaxBracket> rows = IncomeTaxStore::normalized(TaxBracketsInOrder(m_brackets));
    if (const auto fault = TaxBracketError(rows)) {
        Msg::error(*fault);
        return;
    }
    // Jumps only warn: closing goes on after the message, whereas a fault found above stops it.
    const QStringList jumps = TaxBracketJumpWarnings(rows);
    if (!jumps.isEmpty())
        Msg::warning(jumps.join(u'\n'));
    // The checks above run even for unchanged brackets, but the table is written only when
    // something differs.
    if (bracketsChanged()) {
        try {
            IncomeTaxStore(DMSYS->ADOConnection1).save(m_brackets);
        } catch (const TaxBracketsRefused &refused) {
            // Both handlers return before m_stored is replaced, so the changes still count as
            // unsaved and can be corrected or tried again.
            Msg::error(refused.message);
            return;
        } catch (const DbError &e) {
            Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
            return;
        }
        // Read back so that both lists hold what the table now holds and bracketsChanged turns
        // false.
        m_stored = IncomeTaxStore(DMSYS->ADOConnection1).load();
        m_brackets = m_stored;
    }
    takeSettings();
    accept();
}

// Answering no keeps the window open and copies nothing into the item.
void TFrmIncomeTax::reject()
{
    if (bracketsChanged()
        && !Msg::confirm(QStringLiteral("税率表的修改还没有保存（用ESC退出保存），要放弃这些修改吗?")))
        return;
    // the settings stay in the item's row as typed, as fields bound to it would
    takeSettings();
    QDialog::reject();
}

void TFrmIncomeTax::keyPressEvent(QKeyEvent *event)
{
    // Esc is caught before the function keys and leads to reject, not to CloseClick.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (!PressKeyButton(event, {{Qt::Key_F2, btnAppend}, {Qt::Key_F3, btnEdit}, {Qt::Key_F4, btnDelete}}))
        QDialog::keyPressEvent(event);
}

// The result tells only how the window was left. A non-null item receives the typed tax settings
// even when the result is false.
bool ShowIncomeTax(QWidget *parent, const QString &accountCode, const QString &payAccount, PayItemRecord *item,
                   bool canEdit)
{
    PayItemStore store(DMSYS->ADOConnection1, accountCode);
    TFrmIncomeTax window(item, store.itemNames(payAccount), canEdit, parent);
    return window.exec() == QDialog::Accepted;
}
