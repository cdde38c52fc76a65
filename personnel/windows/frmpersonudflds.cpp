/*
 * Three dialogs maintain the user-defined person columns: a list, an editor for one field, and a
 * text box for the choices of a drop-down list. The list owns the Store and lends it to the editor
 * by reference; the editor writes through it and accepts on success, upon which the list reads the
 * fields again. m_fields and the grid rows are filled together, so a grid row number is also an
 * index into m_fields. The rules on types, ranges and list text lie in PersonUdf, and the dialogs
 * apply them and show the messages.
 */
#include "personnel/windows/frmpersonudflds.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

using PersonUdf::Field;

namespace {

const QString kUdfCaption = QStringLiteral("人事资料自定义字段");
const QString kUdfNote = QStringLiteral(
    "说明： 当人事资料中的字段项目仍然不能满足你的需要时，你可以增加自定义字段，类型可以是字符型，数值型，日期型和逻辑型，"
    "请根据需要设定字段的合适长度和小数位，在人事资料编辑时系统根据数据类型自动显示相对应的控件。");

}  // namespace

void OpenPersonUdFlds(QWidget *parent)
{
    // The dialog is built inside the guard as well as run there, because its constructor already
    // reads the fields from the store.
    runGuarded([parent] {
        TFrmPersonUdFlds list(parent);
        list.exec();
    });
}

// ---------------------------------------------------------------- items ---

TFrmCbxItems::TFrmCbxItems(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改列表项目"));
    setObjectName(QStringLiteral("FrmCbxItems"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    layout->addWidget(Memo1);
    auto *row = new QHBoxLayout;
    btnClear = new QPushButton(QStringLiteral("清除列表"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    // Without autoDefault none of the three becomes the dialog's default button, so a stray Enter
    // neither clears the list nor closes the dialog.
    for (QPushButton *b : {btnClear, btnOk, btnCancel})
        b->setAutoDefault(false);
    row->addWidget(btnClear);
    row->addStretch();
    row->addWidget(btnOk);
    row->addWidget(btnCancel);
    layout->addLayout(row);
    // Clearing empties only the text box; the caller's list changes only if the dialog is then
    // accepted.
    connect(btnClear, &QPushButton::clicked, Memo1, &QPlainTextEdit::clear);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// --------------------------------------------------------------- editor ---

TFrmPersonUdFlds_ad::TFrmPersonUdFlds_ad(const QString &mode, const QString &caption, const Field &row,
                                         PersonUdf::Store &store, QWidget *parent)
    : QDialog(parent), m_append(mode.toUpper() == QStringLiteral("APPEND")), m_original(row),
      m_itemslist(row.itemslist), m_store(store)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("FrmPersonUdFlds_ad"));
    auto *layout = new QVBoxLayout(this);
    auto *form = m_form = new QFormLayout;
    edtItemNo = new QLineEdit(QString::number(row.itemNo), this);
    edtItemNo->setReadOnly(true);
    edtCfld = new QLineEdit(row.cfld, this);
    cbxType = new QComboBox(this);
    cbxType->addItems(PersonUdf::dataTypes());
    cbxType->setCurrentText(row.datatype);
    edtLen = new QLineEdit(QString::number(row.len), this);
    edtDigit = new QSpinBox(this);
    // The spin box itself stops only numbers outside -999 to 999; what lies within is left for
    // checkRanges to judge and report.
    edtDigit->setRange(-999, 999);
    edtDigit->setValue(row.digit);
    chkList = new QCheckBox(QStringLiteral("是否需要下拉列表"), this);
    chkList->setChecked(row.islist);
    btnItems = new QPushButton(QStringLiteral("列表项目..."), this);
    btnItems->setAutoDefault(false);
    form->addRow(QStringLiteral("序号"), edtItemNo);
    form->addRow(QStringLiteral("字段名称"), edtCfld);
    form->addRow(QStringLiteral("数据类型"), cbxType);
    form->addRow(QStringLiteral("长度"), edtLen);
    form->addRow(QStringLiteral("小数位数"), edtDigit);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(chkList);
    listRow->addWidget(btnItems);
    form->addRow(listRow);
    layout->addLayout(form);
    layout->addLayout(OkCancelRow(this, btnOk, btnCancel));

    // Runs before the signals are connected, as do the assignments above. Were cbxType connected
    // earlier, setting its text could start typeChange and replace the row's stored length and
    // digits with the defaults of the type.
    showType();
    connect(cbxType, &QComboBox::currentTextChanged, this, [this] { runGuarded([this] { typeChange(); }); });
    // The check mark alone is not enough: it stays set when another type disables chkList, and the
    // items button must then stay off.
    connect(chkList, &QCheckBox::toggled, this, [this] { btnItems->setEnabled(chkList->isEnabled() && chkList->isChecked()); });
    connect(edtLen, &QLineEdit::editingFinished, this, [this] { runGuarded([this] { checkRanges(); }); });
    connect(edtDigit, &QSpinBox::editingFinished, this, [this] { runGuarded([this] { checkRanges(); }); });
    connect(btnItems, &QPushButton::clicked, this, [this] { runGuarded([this] { itemsClick(); }); });
    connect(btnOk, &QPushButton::clicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

Field TFrmPersonUdFlds_ad::row() const
{
    // Starting from m_original keeps the item number and whatever else has no input here. A length
    // that is not a whole number reads as 0, since toInt gives 0 for an empty text as well as for
    // "12a".
    Field f = m_original;
    f.cfld = edtCfld->text();
    f.datatype = cbxType->currentText();
    f.len = edtLen->text().trimmed().toInt();
    f.digit = edtDigit->value();
    f.islist = chkList->isChecked();
    f.itemslist = m_itemslist;
    return f;
}

// Which controls a type shows; the values stay as they are.
void TFrmPersonUdFlds_ad::showType()
{
    const QString t = cbxType->currentText();
    const bool text = t == PersonUdf::kText, number = t == PersonUdf::kNumber;
    // Text has a length and may have a list, number has a length and digits, and other types show
    // neither row.
    chkList->setEnabled(text);
    btnItems->setEnabled(text && chkList->isChecked());
    m_form->setRowVisible(edtLen, text || number);
    m_form->setRowVisible(edtDigit, number);
}

void TFrmPersonUdFlds_ad::typeChange()
{
    // The combo has already changed, so row() carries the new type and applyTypeDefaults works for
    // that type. Only the length and the digits are taken back from f, in place of what was typed
    // there.
    Field f = row();
    PersonUdf::applyTypeDefaults(f);
    edtLen->setText(QString::number(f.len));
    edtDigit->setValue(f.digit);
    showType();
}

bool TFrmPersonUdFlds_ad::checkRanges()
{
    const QString message = PersonUdf::rangeError(row());
    if (message.isEmpty())
        return true;
    // The wording of the message decides where the focus goes: one that contains 小数位数 leads to
    // edtDigit, any other to edtLen. Rewording it in PersonUdf can therefore send the focus to the
    // wrong input.
    Msg::error(message);
    (message.contains(QStringLiteral("小数位数")) ? static_cast<QWidget *>(edtDigit) : edtLen)->setFocus();
    return false;
}

void TFrmPersonUdFlds_ad::itemsClick()
{
    // When the type is not text or the box is not checked, the dialog opens empty and its text is
    // dropped even on OK, so the items held so far survive.
    const bool withList = cbxType->currentText() == PersonUdf::kText && chkList->isChecked();
    TFrmCbxItems dlg(this);
    if (withList)
        dlg.Memo1->setPlainText(PersonUdf::listItemsAsLines(m_itemslist));
    // The new items go into m_itemslist only; they reach the store through row() when the editor
    // itself is confirmed.
    if (dlg.exec() == QDialog::Accepted && withList)
        m_itemslist = PersonUdf::joinListItems(dlg.Memo1->toPlainText());
}

void TFrmPersonUdFlds_ad::okClick()
{
    // The check on leaving an input only reports, as its result is not used there; this one is
    // what stops the save.
    if (!checkRanges())
        return;
    // update receives the field as it was opened beside the new one, so the old name is still at
    // hand after a rename.
    try {
        if (m_append)
            m_store.add(row());
        else
            m_store.update(m_original, row());
    } catch (const PersonUdf::Refused &r) {
        // A refusal keeps the editor open with everything typed. Other exceptions are not caught
        // here and go on to the runGuarded around this call.
        Msg::error(r.message);
        if (r.field == QStringLiteral("cfld"))
            edtCfld->setFocus();
        return;
    }
    accept();
}

// ----------------------------------------------------------------- list ---

TFrmPersonUdFlds::TFrmPersonUdFlds(QWidget *parent)
    : QDialog(parent), m_store(DMSYS->ADOConnection1, AccountCode)
{
    setWindowTitle(kUdfCaption);
    setObjectName(QStringLiteral("FrmPersonUdFlds"));
    auto *layout = new QVBoxLayout(this);
    Grid1 = new QTableWidget(0, 5, this);
    Grid1->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("字段名称"), QStringLiteral("数据类型"),
                                      QStringLiteral("长度"), QStringLiteral("小数位数")});
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid1->verticalHeader()->hide();
    layout->addWidget(Grid1, 1);
    auto *note = new QLabel(kUdfNote, this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *bottom = new QHBoxLayout;
    btnAppend = KeyButton(QStringLiteral("F2新增"), this, bottom);
    btnEdit = KeyButton(QStringLiteral("F3修改"), this, bottom);
    btnDelete = KeyButton(QStringLiteral("F4删除"), this, bottom);
    btnClose = KeyButton(QStringLiteral("ESC退出"), this, bottom);
    bottom->addStretch();
    layout->addLayout(bottom);
    resize(560, 420);

    connect(btnAppend, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonUdFlds::AppendClick));
    connect(btnEdit, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonUdFlds::EditClick));
    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TFrmPersonUdFlds::DeleteClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through the button, so it takes the same guarded path as F3.
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] { btnEdit->click(); });
    openRows(0);
}

void TFrmPersonUdFlds::openRows(int row)
{
    // Both the list and the grid are renewed here, which keeps the row numbers valid as indexes
    // into m_fields.
    m_fields = m_store.fields();
    Grid1->setRowCount(int(m_fields.size()));
    for (int r = 0; r < m_fields.size(); ++r) {
        const Field &f = m_fields[r];
        const QStringList cells = {QString::number(f.itemNo), f.cfld, f.datatype, QString::number(f.len),
                                   QString::number(f.digit)};
        // The table owns its items and deletes the ones that setItem replaces, so refilling it
        // leaks nothing.
        for (int c = 0; c < cells.size(); ++c)
            Grid1->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The wanted row may be gone. After the last of 5 fields is deleted, row is 4 and qBound(0, 4,
    // 3) selects row 3. An empty list selects nothing.
    if (!m_fields.isEmpty())
        Grid1->selectRow(qBound(0, row, int(m_fields.size()) - 1));
}

int TFrmPersonUdFlds::currentRow() const
{
    // Callers use the result as an index into m_fields, so it is checked against that list; -1
    // means that no usable row is current.
    const int r = Grid1->currentRow();
    return r >= 0 && r < m_fields.size() ? r : -1;
}

bool TFrmPersonUdFlds::checkHasRecords()
{
    if (currentRow() >= 0)
        return true;
    Msg::error(QStringLiteral("没有记录可操作!"));
    return false;
}

void TFrmPersonUdFlds::EditPersonUdFld(const QString &mode, const QString &caption)
{
    Field row;
    const bool append = mode.toUpper() == QStringLiteral("APPEND");
    // For an edit the caller must have made sure that a row is current, as EditClick does with
    // checkHasRecords; at is used below as an index without another test.
    const int at = append ? -1 : currentRow();
    // The type has to be set before applyTypeDefaults, which chooses the length and digits by it.
    if (append) {
        row.itemNo = m_store.nextItemNo();
        row.datatype = PersonUdf::kText;
        row.islist = false;
        PersonUdf::applyTypeDefaults(row);
    } else {
        row = m_fields.at(at);
    }
    TFrmPersonUdFlds_ad editor(mode, caption, row, m_store, this);
    // m_fields is still the old list at this point, so the store is asked for the new count. With
    // 6 fields after an append row 5 is selected, the last one; an edit returns to its own row.
    if (editor.exec() == QDialog::Accepted)
        openRows(append ? int(m_store.fields().size()) - 1 : at);
}

void TFrmPersonUdFlds::AppendClick()
{
    EditPersonUdFld(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"));
}

void TFrmPersonUdFlds::EditClick()
{
    if (!checkHasRecords())
        return;
    EditPersonUdFld(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"));
}

void TFrmPersonUdFlds::DeleteClick()
{
    if (!checkHasRecords())
        return;
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // Taken before the removal, so that the selection afterwards stays near the deleted field.
    const int at = currentRow();
    try {
        m_store.remove(m_fields.at(at));
    } catch (const PersonUdf::Refused &r) {
        Msg::error(r.message);
    }
    // Runs after a refusal too, so the grid shows what the store holds in either case.
    openRows(at);
}

void TFrmPersonUdFlds::keyPressEvent(QKeyEvent *event)
{
    // Escape goes through btnClose like the other command keys; keys not in this table are left to
    // QDialog.
    if (PressKeyButton(event, {{Qt::Key_F2, btnAppend}, {Qt::Key_F3, btnEdit}, {Qt::Key_F4, btnDelete},
                               {Qt::Key_Escape, btnClose}}))
        return;
    QDialog::keyPressEvent(event);
}
