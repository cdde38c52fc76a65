/*
 * Keeps two short code lists, item categories and vendors, for each of the two stocks. An opener
 * shows the one window kept for its stock; that window takes its SQL and column names from a
 * RawCodeStore and hands adding and changing to a modal dialog. The dialog saves through a store
 * of its own, and the saved code travels back through savedCode() to editCode(). Stores are built
 * for each use over the shared connection, so window and dialog share no store state. Removing
 * goes from confirmRemove(), which counts the uses, to removeCode().
 */
#include "facilities/windows/frmrawcodes.h"

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/listwindow.h"
#include "core/ui/unsavedchanges.h"
#include "facilities/windows/rawwindowparts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One slot for each list and stock. A QPointer turns null when its window is destroyed, so a
// closed list is never reached through a stale pointer.
QPointer<TFrmRawdept> g_deptGoods, g_deptMaterials;
QPointer<TFrmRawVender> g_venderGoods, g_venderMaterials;

QString deptCaption(WarehouseVariant v)
{
    return v == WarehouseVariant::Materials ? u"材料类别设定"_s : u"物品类别设定"_s;
}

const QString kVenderCaption = u"供应商设定"_s;

// A category title is the list's caption plus 维护, for example 材料类别设定维护. The vendor titles are
// written out because the vendor list's caption is the same for both stocks while the dialog's is
// not. editCode() replaces this title with the one it is given.
QString dialogCaption(WarehouseVariant v, RawCodeKind kind)
{
    if (kind == RawCodeKind::Category)
        return deptCaption(v) + u"维护"_s;
    return v == WarehouseVariant::Materials ? u"材料设备供应商设定维护"_s : u"供应商设定维护"_s;
}


}  // namespace

// ---- the dialog

TFrmRawCode_ad::TFrmRawCode_ad(WarehouseVariant variant, RawCodeKind kind, const RawCodeRow &stored,
                               std::function<bool()> canEdit, QWidget *parent)
    : QDialog(parent), m_variant(variant), m_kind(kind), m_stored{stored.code.trimmed(), stored.name.trimmed()},
      m_canEdit(std::move(canEdit))
{
    const bool category = kind == RawCodeKind::Category;
    setObjectName(category ? u"FrmRawDept_ad"_s : u"FrmRawVender_ad"_s);
    setWindowTitle(dialogCaption(variant, kind));
    const RawCodeStore s = store();
    GroupBox1 = new QGroupBox(u" 编辑 "_s, this);
    // Only vendor codes get the upper-case editor; category codes are taken as typed.
    DBEdit1 = category ? new QLineEdit(GroupBox1) : RawWindows::UpperCaseEdit(GroupBox1);
    DBEdit2 = new QLineEdit(GroupBox1);
    // The limits come from the store that will save the row, and must be set before the fields are
    // first filled at the end.
    DBEdit1->setMaxLength(s.codeLimit());
    DBEdit2->setMaxLength(s.nameLimit());
    SetImeMode(DBEdit1, ImeMode::Close);
    SetImeMode(DBEdit2, ImeMode::Open);
    auto *fields = new QGridLayout(GroupBox1);
    fields->addWidget(new QLabel(category ? u"类别代号"_s : u"供应商代号"_s, GroupBox1), 0, 0);
    fields->addWidget(DBEdit1, 0, 1);
    fields->addWidget(new QLabel(category ? u"类别名称"_s : u"供应商名称"_s, GroupBox1), 1, 0);
    fields->addWidget(DBEdit2, 1, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(GroupBox1);
    // OkCancelRow sets both button pointers, so the connects have to follow it.
    main->addLayout(OkCancelRow(this, btnOK, btnCancel));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot(this, &TFrmRawCode_ad::btnOKClick));
    // 取消 puts the stored code back in place of the typing: asked first
    auto *question = new CloseQuestion(this, btnOK, nullptr);
    connect(btnCancel, &QPushButton::clicked, this, question->leaving([this] { btnCancelClick(); }));
    // The first filling of the fields is the same as a cancel: the stored row, or two empty fields
    // when adding.
    btnCancelClick();
    ApplyUserIme(this);
}

RawCodeStore TFrmRawCode_ad::store() const
{
    return RawCodeStore(DMSYS->ADOConnection1, m_variant, m_kind);
}

void TFrmRawCode_ad::btnOKClick()
{
    // A missing callback counts as no right. Testing it first also matters because calling an
    // empty std::function throws.
    if (!m_canEdit || !m_canEdit()) {
        Msg::error(u"你没有权限访问此功能!"_s);
        return;
    }
    const RawCodeRow row{DBEdit1->text(), DBEdit2->text()};
    RawCodeStore s = store();
    // a new number for a code that rows name leaves them on the old one
    if (!isAdding() && s.normalizedCode(row.code) != s.normalizedCode(m_stored.code)) {
        // Both codes were compared in normalized form, so a difference that normalizing removes
        // asks nothing. An empty warning means there is nothing to ask about, and the save goes
        // ahead.
        const QString warning = RawCodeUsesWarning(m_kind, m_stored.code, s.usesOf(m_stored.code), u"修改代号"_s);
        if (!warning.isEmpty() && !Msg::confirm(warning + u"\n确定要修改吗?"_s))
            return;
    }
    RawCodeField focus = RawCodeField::None;
    QString saved;
    // The stored code tells the store which row is changed; it is empty when adding. On failure
    // the dialog stays open with the typing intact, and focus names the field at fault, or stays
    // None when the failure belongs to neither.
    if (!RawWindows::RunChange([&] { saved = s.save(row, m_stored.code); }, u"执行该操作发生错误,数据保存失败!"_s,
                               &focus)) {
        if (focus != RawCodeField::None)
            (focus == RawCodeField::Code ? DBEdit1 : DBEdit2)->setFocus();
        return;
    }
    // Set only after a successful save and before accept(), because editCode() reads it as soon as
    // exec() returns.
    m_saved = saved;
    accept();
}

// Also called by the constructor to fill the fields. It does not close the dialog.
void TFrmRawCode_ad::btnCancelClick()
{
    DBEdit1->setText(m_stored.code);
    DBEdit2->setText(m_stored.name);
    DBEdit1->setFocus();
}

// Enter is offered to the field navigation first; left to QDialog it would press the default
// button. Keys not taken there, such as Esc, keep their usual dialog meaning.
void TFrmRawCode_ad::keyPressEvent(QKeyEvent *event)
{
    if (!EnterToNextControl(this, event))
        QDialog::keyPressEvent(event);
}

// ---- the list

namespace {

// A free function because its result is an argument to the base class constructor, which runs
// before m_variant and m_kind are set; the member store() could not be used there.
CodeListConfig codeListOf(WarehouseVariant variant, RawCodeKind kind, const QString &caption,
                          const QString &objectName, const QString &menuItem)
{
    const RawCodeStore s(DMSYS->ADOConnection1, variant, kind);
    CodeListConfig c;
    c.caption = caption;
    c.objectName = objectName;
    // Rights are looked up under the menu item's text, which may differ from the window caption.
    c.rightsCaption = RawWindows::MenuItemText(menuItem);
    c.table = s.table();
    c.codeColumn = s.codeColumn();
    c.size = QSize(600, 450);
    c.addText = u"F2新增"_s;
    c.functionKeys = kind == RawCodeKind::Category;  // the vendor list answers Esc only
    c.keepPlaceAfterDelete = true;
    return c;
}

}  // namespace

TFrmRawCodeList::TFrmRawCodeList(WarehouseVariant variant, RawCodeKind kind, const QString &caption,
                                 const QString &objectName, const QString &menuItem, QWidget *parent)
    : TCodeListWindow(codeListOf(variant, kind, caption, objectName, menuItem), parent), m_variant(variant),
      m_kind(kind)
{
}

RawCodeStore TFrmRawCodeList::store() const
{
    return RawCodeStore(DMSYS->ADOConnection1, m_variant, m_kind);
}

QString TFrmRawCodeList::listSql() const
{
    return store().listSql();
}

// The column names come from the same store as listSql(), and editCode() reads the cells by these
// names, so the three must stay in step.
QList<GridColumn> TFrmRawCodeList::listColumns() const
{
    const RawCodeStore s = store();
    const bool category = m_kind == RawCodeKind::Category;
    return {GridColumn{s.codeColumn(), 12, category ? u"类别代号"_s : u"供应商代号"_s, true, QString()},
            GridColumn{s.nameColumn(), 24, category ? u"类别名称"_s : u"供应商名称"_s, true, QString()}};
}

// With rows still naming the code, the warning goes on a line above the question; otherwise the
// question stands alone.
bool TFrmRawCodeList::confirmRemove(const QString &code)
{
    // the question ends with the delete's own
    const QString warning = RawCodeUsesWarning(m_kind, code, store().usesOf(code), u"删除"_s);
    const QString question = u"确定要删除吗?"_s;
    return Msg::confirm(warning.isEmpty() ? question : warning + u'\n' + question);
}

std::optional<QString> TFrmRawCodeList::editCode(int row, const QString &title)
{
    // Stays empty for a negative row, which is how the dialog knows that it is adding.
    RawCodeRow stored;
    if (row >= 0) {
        const RawCodeStore s = store();
        stored = {dset1->value(row, s.codeColumn()).toString().trimmed(),
                  dset1->value(row, s.nameColumn()).toString().trimmed()};
    }
    TFrmRawCode_ad *dialog = makeDialog(stored);
    // The dialog must outlive its closing, since savedCode() is read after exec(); it is deleted
    // by hand below.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowTitle(title);
    const bool saved = dialog->exec() == QDialog::Accepted;
    const QString code = dialog->savedCode();
    delete dialog;
    // No value means nothing was saved, as distinct from the code of a saved row.
    if (!saved)
        return std::nullopt;
    return code;
}

bool TFrmRawCodeList::removeCode(const QString &code)
{
    return RawWindows::RunChange([&] { store().remove(code); }, u"执行该操作发生错误!"_s);
}

// ---- the two lists

TFrmRawdept::TFrmRawdept(WarehouseVariant variant, QWidget *parent)
    : TFrmRawCodeList(variant, RawCodeKind::Category, deptCaption(variant),
                      variant == WarehouseVariant::Materials ? u"FrmRawdept_CL"_s : u"FrmRawdept"_s,
                      variant == WarehouseVariant::Materials ? u"T5"_s : u"T4"_s, parent)
{
    // Has to come before finishLayout(). The grid is looked up when the key is pressed, and the
    // command needs the export right.
    F7BTN = m_list->addKey(Qt::Key_F7, u"F7导出"_s,
                           m_list->command(ListRight::Export, [this] { ExportGrid(*DBGrid1); }));
    finishLayout();
}

TFrmRawCode_ad *TFrmRawdept::makeDialog(const RawCodeRow &stored)
{
    // The callback asks the list at the moment of saving, not when the dialog opens. The list is
    // the dialog's parent, so it is there for as long as the callback can be called.
    return new TFrmRawDept_ad(variant(), RawCodeKind::Category, stored, [this] { return canEdit(); }, this);
}

// Both stocks share the caption; the object name and the menu item tell the two windows apart.
TFrmRawVender::TFrmRawVender(WarehouseVariant variant, QWidget *parent)
    : TFrmRawCodeList(variant, RawCodeKind::Vendor, kVenderCaption,
                      variant == WarehouseVariant::Materials ? u"FrmRawVender_cl"_s : u"FrmRawVender"_s,
                      variant == WarehouseVariant::Materials ? u"V2"_s : u"N45"_s, parent)
{
    finishLayout();
}

TFrmRawCode_ad *TFrmRawVender::makeDialog(const RawCodeRow &stored)
{
    return new TFrmRawVender_ad(variant(), RawCodeKind::Vendor, stored, [this] { return canEdit(); }, this);
}

// ---- openers

void OpenRawDeptList(WarehouseVariant variant)
{
    ShowListWindow(variant == WarehouseVariant::Materials ? g_deptMaterials : g_deptGoods,
                   [variant] { return new TFrmRawdept(variant); }, false);
}

void OpenRawVenderList(WarehouseVariant variant)
{
    ShowListWindow(variant == WarehouseVariant::Materials ? g_venderMaterials : g_venderGoods,
                   [variant] { return new TFrmRawVender(variant); }, false);
}

// Null while the list for that stock is not open.
TFrmRawdept *RawDeptListForm(WarehouseVariant variant)
{
    return (variant == WarehouseVariant::Materials ? g_deptMaterials : g_deptGoods).data();
}

TFrmRawVender *RawVenderListForm(WarehouseVariant variant)
{
    return (variant == WarehouseVariant::Materials ? g_venderMaterials : g_venderGoods).data();
}
