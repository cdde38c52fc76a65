/*
 * Lets the clerk pick one column of a grid, enter a value and write it to many rows at once. The
 * constructor fills the combo box with the columns BatchEdit offers, and each choice swaps in the
 * input box that fits the column's kind. On execution the keys of the rows are collected and
 * handed with the input to BatchEdit::apply, which does the checking and writing; afterwards the
 * grid is refreshed. m_offered and the combo box share their indexes, so an entry may only be
 * added to both together.
 */
#include "personnel/windows/frmbatedit.h"

#include "core/ui/grid/gridrows.h"
#include "core/changeddays.h"
#include "core/dormstays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/unsavedchanges.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using BatchEdit::Kind;

TFrmBatEdit::TFrmBatEdit(DataGrid *grid, const QString &table, const QString &keyField, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_table(table), m_keyField(keyField)
{
    setObjectName(QStringLiteral("FrmBatEdit"));
    setWindowTitle(QStringLiteral("批量修改"));

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_form = form;
    ComboBox1 = new QComboBox(this);
    form->addRow(QStringLiteral("修改项目:"), ComboBox1);
    auto *valueBox = new QWidget(this);
    auto *valueRow = new QHBoxLayout(valueBox);
    valueRow->setContentsMargins(0, 0, 0, 0);
    Edit1 = new QLineEdit(valueBox);
    dpk1 = new QDateEdit(valueBox);
    dpk1->setCalendarPopup(true);
    dpk1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    cbx1 = new QComboBox(valueBox);
    cbx1->addItems({QStringLiteral("True"), QStringLiteral("False")});
    valueRow->addWidget(Edit1);
    valueRow->addWidget(dpk1);
    valueRow->addWidget(cbx1);
    // The text box is the one in view until a column is chosen; ComboBox1Change then decides which
    // of the three boxes shows.
    dpk1->hide();
    cbx1->hide();
    form->addRow(QStringLiteral("修改内容:"), valueBox);
    // 外宿 moves a resident out on the day the clerk gives
    dpkOut = new QDateEdit(this);
    dpkOut->setCalendarPopup(true);
    dpkOut->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form->addRow(QStringLiteral("退宿日期:"), dpkOut);
    // The whole form row is hidden, label included, which is why the layout is kept in m_form for
    // ComboBox1Change.
    form->setRowVisible(dpkOut, false);
    layout->addLayout(form);

    auto *scope = new QHBoxLayout;
    rba = new QRadioButton(QStringLiteral("使用已选择范围"), this);
    rbb = new QRadioButton(QStringLiteral("所有记录"), this);
    rba->setChecked(true);
    scope->addWidget(rba);
    scope->addWidget(rbb);
    scope->addStretch();
    layout->addLayout(scope);

    auto *note = new QGroupBox(QStringLiteral(" 说明 "), this);
    auto *noteLayout = new QVBoxLayout(note);
    auto *noteText = new QLabel(QStringLiteral("    批量修改的影响范围只是当前表格中显示的数据，因此，可以根据条件先将符合条件的人员显示出来，再进行批量修改。"),
                                note);
    noteText->setWordWrap(true);
    noteLayout->addWidget(noteText);
    layout->addWidget(note);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("执行修改"), this);
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    // In a dialog, an auto-default button is pressed by Enter from an input box. Here Enter is
    // used to move between the controls, so it must not start the change.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    ApplyUserIme(this);

    // the grid's columns in their order, those that batch edit may change
    runGuarded([this] {
        Database &db = DMSYS->ADOConnection1;
        for (const GridColumn &c : m_grid->columns()) {
            if (!BatchEdit::isOffered(c.field))
                continue;
            const std::optional<BatchEdit::Column> col = BatchEdit::describe(db, m_table, c.field);
            // A column that cannot be described, or whose kind is Other, has no input box here and
            // is left out.
            if (!col || col->kind == Kind::Other)
                continue;
            // Appended in step with the combo box: item 2 of the box is m_offered.at(2). Skipping
            // or sorting only one of them would change the wrong column.
            m_offered.append({c.field, *col});
            ComboBox1->addItem(GridTitleOneLine(c.title).trimmed());
        }
    });
    // Qt selects the first item added to an empty combo box by itself. Clearing that makes the
    // clerk choose a column, as BitBtn1Click refuses index -1; doing it before the connect below
    // keeps ComboBox1Change from running.
    ComboBox1->setCurrentIndex(-1);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmBatEdit::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

QStringList TFrmBatEdit::offeredFields() const
{
    QStringList out;
    for (const Offered &o : m_offered)
        out << o.field;
    return out;
}

void TFrmBatEdit::ComboBox1Change()
{
    const int i = ComboBox1->currentIndex();
    // With nothing chosen the index is -1, and the boxes stay as they are.
    if (i < 0 || i >= m_offered.size())
        return;
    const Kind kind = m_offered.at(i).column.kind;
    const bool date = kind == Kind::Date || kind == Kind::DateTime;
    const bool flag = kind == Kind::Boolean;
    // Exactly one of the three boxes is visible: dpk1 for Date and DateTime, cbx1 for Boolean, and
    // Edit1 for the remaining kinds.
    Edit1->setVisible(!date && !flag);
    dpk1->setVisible(date);
    cbx1->setVisible(flag);
    // Choosing a column starts its date at the server's day, and a flag at True, so a value
    // entered for the column before is not carried over. The text in Edit1 does stay.
    if (date)
        dpk1->setDate(DMSYS->serverNow().date());
    if (flag)
        cbx1->setCurrentIndex(0);
    // This depends on the field and not on its kind, so the row for the moving-out day appears in
    // addition to the value box.
    const bool liveOut = BatchEdit::isMoveOutField(m_table, m_offered.at(i).field);
    m_form->setRowVisible(dpkOut, liveOut);
    if (liveOut)
        dpkOut->setDate(DormStays::today(DMSYS->ADOConnection1));
}

QVariantList TFrmBatEdit::chosenKeys() const
{
    const GridModel *model = m_grid->gridModel();
    const int keyAt = model->fieldIndex(m_keyField, Qt::CaseInsensitive);
    QVariantList keys;
    // The list is also empty when the selected range is asked for but no row is selected. That
    // case runs into the branch below and takes every row, just like "所有记录".
    QList<int> rows = rba->isChecked() ? m_grid->selectedRowNumbers() : QList<int>();
    if (rows.isEmpty()) {
        // every row the grid shows
        model->forEachRow([&](int, const QVariantList &values) {
            keys << values.value(keyAt);
            return true;
        });
        return keys;
    }
    return CheckedRowValues(*model, rows, m_keyField);
}

void TFrmBatEdit::BitBtn1Click()
{
    const int i = ComboBox1->currentIndex();
    if (i < 0 || i >= m_offered.size()) {
        Msg::error(QStringLiteral("请选择修改项目!"));
        return;
    }
    // The dates are filled in only under the conditions that made their boxes visible; otherwise
    // they stay as Input made them. Text and flag are always passed along, whatever the kind.
    BatchEdit::Input in;
    in.text = Edit1->text();
    // only a box the clerk was shown gives a date
    const Kind kind = m_offered.at(i).column.kind;
    if (kind == Kind::Date || kind == Kind::DateTime)
        in.date = dpk1->date();
    if (BatchEdit::isMoveOutField(m_table, m_offered.at(i).field))
        in.moveOut = dpkOut->date();
    in.flag = cbx1->currentText() == QStringLiteral("True");
    const QVariantList keys = chosenKeys();
    // No keys means the grid shows no rows, so there is nothing to change and the dialog stays
    // open without a message.
    if (keys.isEmpty())
        return;
    int approvedKept = 0;
    // Only a refusal is handled here: the message is shown and the dialog keeps its input and the
    // grid its selection, so the clerk can correct the value. Other exceptions pass on to the
    // guarded slot that called this.
    try {
        approvedKept = BatchEdit::apply(DMSYS->ADOConnection1, m_table, m_keyField, keys, m_offered.at(i).field, in);
    } catch (const BatchEdit::Refused &r) {
        Msg::error(r.message);
        return;
    }
    // The selection is dropped before the reload, because the new data may put other rows in the
    // selected places.
    m_grid->clearSelection();
    m_grid->gridModel()->refresh();
    ChangedDays::TellApprovedKept(approvedKept);
    // Reached only after apply has succeeded; a refused or empty run leaves the question on
    // closing as it was.
    CloseQuestion::stored(this);
}

void TFrmBatEdit::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void BatchEditGrid(QWidget *parent, DataGrid *grid, const QString &table, const QString &keyField)
{
    // The dialog uses the grid and its model without further checks, so both must exist before it
    // is built.
    if (!grid || !grid->gridModel())
        return;
    TFrmBatEdit dialog(grid, table, keyField, parent);
    dialog.exec();
}
