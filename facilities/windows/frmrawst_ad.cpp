/*
 * Builds the editor for one item of a stock, fills it from the item store and writes it back when
 * 确定 is pressed. The constructor creates the boxes, loads the stored item or a blank one and
 * passes it to fill(); btnOKClick() takes the boxes through input() to the store's save().
 * m_stored carries the number the item was loaded under, and it is empty for a new item. Category
 * and vendor each pair a code box with a name box, which the pickers fill together and the lookups
 * on leaving the code box keep in step. The warehouse variant chooses the captions, the rows shown
 * and the tables the stores work on.
 */
#include "facilities/windows/frmrawst_ad.h"

#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/querydataset.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/refusaltext.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "facilities/rawcodes.h"
#include "facilities/windows/rawwindowparts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Without focus the button stays out of the Tab order, and clicking it does not take the focus
// from the code box beside it, so the click alone does not set off that box's editingFinished
// lookup.
QToolButton *pickerButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(u"..."_s);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Lets the clerk pick a row of the code list; the code and name picked, or
// nothing.
std::optional<RawCodeRow> pickCode(WarehouseVariant variant, RawCodeKind kind)
{
    // The same store supplies the query and the names of the code and name columns, so the fields
    // read after the pick match the query that was opened.
    const RawCodeStore store(DMSYS->ADOConnection1, variant, kind);
    const auto ds = OpenQueryDataSet(store.pickSql(), {});
    RawWindows::CaptionPickColumns(*ds, variant);
    ShowPickGrid(*ds, 0, 2);
    // The answer comes back through the shared frmpubvar.DialogOk, so it has to be read right
    // after the grid closes. An empty list counts as no pick, since there is no row to read.
    if (!frmpubvar.DialogOk || ds->isEmpty())
        return std::nullopt;
    return RawCodeRow{ds->fieldValue(store.codeColumn()).toString().trimmed(),
                      ds->fieldValue(store.nameColumn()).toString().trimmed()};
}

}  // namespace

TFrmRawst_ad::TFrmRawst_ad(WarehouseVariant variant, const QString &storedNumber, std::function<bool()> canEdit,
                           QWidget *parent)
    : QDialog(parent), m_variant(variant), m_stored(storedNumber.trimmed()), m_canEdit(std::move(canEdit))
{
    const bool materials = variant == WarehouseVariant::Materials;
    setObjectName(materials ? u"FrmRawst_cl_ad"_s : u"FrmRawst_ad"_s);
    setWindowTitle(materials ? u"材料设定维护"_s : u"物料设定维护"_s);
    GroupBox1 = new QGroupBox(u" 编辑 "_s, this);
    // Takes the length limit from the item store's rules. Qt cuts longer text at that limit,
    // whether it is typed, pasted or set by fill().
    auto limited = [](QLineEdit *e, RawItemField f) {
        e->setMaxLength(RawItemEdit::limitOf(f));
        return e;
    };
    edStyleNo = limited(RawWindows::UpperCaseEdit(GroupBox1), RawItemField::Category);
    btnStyle = pickerButton(GroupBox1);
    edStyle = new QLineEdit(GroupBox1);
    edStyle->setReadOnly(true);
    edStyle->setFocusPolicy(Qt::NoFocus);
    edNumber = limited(RawWindows::UpperCaseEdit(GroupBox1), RawItemField::Number);
    edName = limited(new QLineEdit(GroupBox1), RawItemField::Name);
    SetImeMode(edName, ImeMode::Chinese);
    edFormat = limited(new QLineEdit(GroupBox1), RawItemField::Format);
    cbUnit = new QComboBox(GroupBox1);
    cbUnit->setEditable(true);
    // With NoInsert, Enter in the box does not add the typed unit to the list; units are
    // remembered only after a successful save.
    cbUnit->setInsertPolicy(QComboBox::NoInsert);
    cbUnit->addItems(RawItemEdit::unitChoices());
    limited(cbUnit->lineEdit(), RawItemField::Unit);
    edMinStock = new QLineEdit(GroupBox1);
    edBalance = new QLineEdit(GroupBox1);
    // Disabled, so the clerk cannot type a balance, yet input() still reads the text that fill()
    // put there.
    edBalance->setEnabled(false);
    edVendNo = limited(RawWindows::UpperCaseEdit(GroupBox1), RawItemField::Vendor);
    btnVendor = pickerButton(GroupBox1);
    edVender = limited(new QLineEdit(GroupBox1), RawItemField::VendorName);
    edWeight = new QLineEdit(GroupBox1);

    auto *g = new QGridLayout(GroupBox1);
    auto row = [&](int r, const QString &label, QWidget *a, QWidget *b = nullptr, QWidget *c = nullptr) {
        g->addWidget(new QLabel(label, GroupBox1), r, 0);
        g->addWidget(a, r, 1);
        if (b)
            g->addWidget(b, r, 2);
        if (c)
            g->addWidget(c, r, 3);
    };
    const QString noun = materials ? u"材料"_s : u"物料"_s;
    row(0, noun + u"类别"_s, edStyleNo, btnStyle, edStyle);
    row(1, materials ? u"材料编号"_s : u"物料代号"_s, edNumber);
    row(2, noun + u"名称"_s, edName);
    row(3, u"规格"_s, edFormat);
    row(4, u"单位"_s, cbUnit);
    // Rows from here on are counted, because the two stock rows are optional: vendor and weight
    // land in rows 5 and 6 for materials, and in rows 7 and 8 otherwise.
    int next = 5;
    if (materials) {
        // materials keep no stock level here: a new one gets 0, a changed one
        // keeps its own
        edMinStock->hide();
        edBalance->hide();
    } else {
        row(next++, u"库存标准"_s, edMinStock);
        row(next++, u"库存结余"_s, edBalance);
    }
    row(next++, u"供应商"_s, edVendNo, btnVendor, edVender);
    row(next, u"重量"_s, edWeight, new QLabel(u"KG"_s, GroupBox1));
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    // btnOK and btnCancel get their buttons here, so the connections and the close question below
    // must come after this call.
    main->addLayout(OkCancelRow(this, btnOK, btnCancel));

    connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawst_ad::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOK, btnCancel);
    connect(btnStyle, &QToolButton::clicked, this, guardedSlot(this, &TFrmRawst_ad::pickCategory));
    connect(btnVendor, &QToolButton::clicked, this, guardedSlot(this, &TFrmRawst_ad::pickVendor));
    connect(edStyleNo, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRawst_ad::categoryLeft));
    connect(edVendNo, &QLineEdit::editingFinished, this, guardedSlot(this, &TFrmRawst_ad::vendorLeft));
    // The filter sees Enter before the code boxes do, which is what lets an empty box open its
    // picker.
    edStyleNo->installEventFilter(this);
    edVendNo->installEventFilter(this);

    if (m_stored.isEmpty()) {
        m_original = RawItemEdit::blank();
    } else {
        // A stored number that no longer loads turns the dialog into one for a new item: m_stored
        // is emptied, so the save passes no old number.
        const std::optional<RawItemInput> stored = edit().load(m_stored);
        if (!stored) {
            Msg::error(u"该记录已被其他用户删除!"_s);
            m_stored.clear();
            m_original = RawItemEdit::blank();
        } else {
            m_original = *stored;
        }
    }
    // a new item starts from the unit used last
    if (m_original.unit.isEmpty() && cbUnit->count() > 0)
        m_original.unit = RawItemEdit::unitChoices().first();
    // An item loaded without a unit has been given the first choice as well, since the test above
    // looks only at the unit.
    fill(m_original);
    ApplyUserIme(this);
}

// Makes a fresh store object for each use, so nothing is carried from one load, lookup or save to
// the next.
RawItemEdit TFrmRawst_ad::edit() const
{
    return RawItemEdit(DMSYS->ADOConnection1, m_variant);
}

// Setting text from code does not emit editingFinished, so the stored names are shown as they were
// loaded, without a lookup of their codes.
void TFrmRawst_ad::fill(const RawItemInput &in)
{
    edStyleNo->setText(in.styleNo);
    edStyle->setText(in.style);
    edNumber->setText(in.number);
    edName->setText(in.name);
    edFormat->setText(in.format);
    cbUnit->setEditText(in.unit);
    edMinStock->setText(in.minStock);
    edBalance->setText(in.balance);
    edVendNo->setText(in.vendNo);
    edVender->setText(in.vender);
    edWeight->setText(in.weight);
}

// Hands over the text exactly as it stands in the boxes, untrimmed and with the amounts still as
// text; checking it is left to save().
RawItemInput TFrmRawst_ad::input() const
{
    RawItemInput in;
    in.styleNo = edStyleNo->text();
    in.style = edStyle->text();
    in.number = edNumber->text();
    in.name = edName->text();
    in.format = edFormat->text();
    in.unit = cbUnit->currentText();
    in.minStock = edMinStock->text();
    in.balance = edBalance->text();
    in.vendNo = edVendNo->text();
    in.vender = edVender->text();
    in.weight = edWeight->text();
    return in;
}

// Finds the box to focus after a refusal. The result is null for None, so the caller must test it.
QWidget *TFrmRawst_ad::editorOf(RawItemField field) const
{
    switch (field) {
    case RawItemField::Category:
    case RawItemField::CategoryName: return edStyleNo;  // the name comes with the code
    case RawItemField::Number: return edNumber;
    case RawItemField::Name: return edName;
    case RawItemField::Format: return edFormat;
    case RawItemField::Unit: return cbUnit;
    case RawItemField::MinStock: return edMinStock;
    case RawItemField::Vendor: return edVendNo;
    case RawItemField::VendorName: return edVender;
    case RawItemField::Weight: return edWeight;
    case RawItemField::None: break;
    }
    return nullptr;
}

// The field's caption as its row shows it: a required value left empty is
// named, so the clerk knows which box to fill.
QString TFrmRawst_ad::captionOf(RawItemField field) const
{
    const bool materials = m_variant == WarehouseVariant::Materials;
    const QString noun = materials ? u"材料"_s : u"物料"_s;
    switch (field) {
    case RawItemField::Category: return noun + u"类别"_s;
    case RawItemField::CategoryName: return noun + u"类别名称"_s;
    case RawItemField::Number: return materials ? u"材料编号"_s : u"物料代号"_s;
    case RawItemField::Name: return noun + u"名称"_s;
    case RawItemField::Format: return u"规格"_s;
    case RawItemField::Unit: return u"单位"_s;
    case RawItemField::MinStock: return u"库存标准"_s;
    case RawItemField::Vendor: return u"供应商"_s;
    case RawItemField::VendorName: return u"供应商名称"_s;
    case RawItemField::Weight: return u"重量"_s;
    case RawItemField::None: break;
    }
    // Reached only for None, which gives a refusal tied to no field a neutral noun.
    return u"该值"_s;
}

// Goes on to accept() only after a save that neither threw nor was refused; on every other path
// the dialog stays open with the typed values.
void TFrmRawst_ad::btnOKClick()
{
    // The right is asked for again at the moment of writing, as it may have changed while the
    // dialog was open. An empty function counts as no right, and testing it first avoids the
    // exception that calling it would throw.
    if (!m_canEdit || !m_canEdit()) {
        Msg::error(u"你没有权限访问此功能!"_s);
        return;
    }
    const RawItemInput in = input();
    RawItemCheck refusal;
    QString saved;
    try {
        // save() fails in two ways: a database error arrives as an exception, a value that breaks
        // a rule through refusal. The returned number must not be used until both are ruled out.
        saved = edit().save(in, m_stored, &refusal);
    } catch (const DbError &e) {
        Msg::error(u"执行该操作发生错误,数据保存失败!"_s + u'\n' + e.reason());
        return;
    }
    if (!refusal.ok()) {
        Msg::error(NamedRefusal(refusal.message, captionOf(refusal.field)));
        if (QWidget *w = editorOf(refusal.field))
            w->setFocus();
        return;
    }
    RawItemEdit::rememberUnit(in.unit);
    // Set before accept() so that the caller can read savedNumber() once the dialog has closed;
    // after a cancel it is still empty.
    m_saved = saved;
    accept();
}

// Code and name are set together from the picked row, then the focus moves on to the number. A
// cancelled pick leaves both boxes as they were.
void TFrmRawst_ad::pickCategory()
{
    if (const std::optional<RawCodeRow> picked = pickCode(m_variant, RawCodeKind::Category)) {
        edStyleNo->setText(picked->code);
        edStyle->setText(picked->name);
        edNumber->setFocus();
    }
}

// A cancelled pick changes neither box, so a vendor name typed by hand is kept.
void TFrmRawst_ad::pickVendor()
{
    if (const std::optional<RawCodeRow> picked = pickCode(m_variant, RawCodeKind::Vendor)) {
        edVendNo->setText(picked->code);
        edVender->setText(picked->name);
    }
}

void TFrmRawst_ad::categoryLeft()
{
    // the name always belongs to the code in the box: an unknown code has none
    const QString code = edStyleNo->text().trimmed();
    // An emptied code box clears the name without asking the database.
    edStyle->setText(code.isEmpty() ? QString() : edit().categoryName(code));
}

// Unlike the category, the vendor's name can be typed freely, so an empty or unknown number leaves
// it standing and only a number with a name overwrites it.
void TFrmRawst_ad::vendorLeft()
{
    const QString code = edVendNo->text().trimmed();
    if (code.isEmpty())
        return;
    // a number the list lacks changes nothing
    const QString name = edit().vendorName(code);
    if (!name.isEmpty())
        edVender->setText(name);
}

// Returning true ends the key press here, so the box does not also treat it as finished input and
// the focus does not move on. A box holding only spaces counts as empty; one with a code lets
// Enter through.
bool TFrmRawst_ad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in an empty code box opens its picker
        if (enter && watched == edStyleNo && edStyleNo->text().trimmed().isEmpty()) {
            runGuarded([this] { pickCategory(); });
            return true;
        }
        if (enter && watched == edVendNo && edVendNo->text().trimmed().isEmpty()) {
            runGuarded([this] { pickVendor(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Keys that do not move the focus go on to QDialog, which among other things handles Esc.
void TFrmRawst_ad::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}
