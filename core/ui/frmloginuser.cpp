/*
 * Two modal dialogs for the people who may log in: a read-only list of user types and names, and
 * an editor for one user. A button, a function key or a double click starts a command; the
 * commands that change something test the window's edit right again, work on the current row and
 * leave the database rules to Users. After a save or a deletion the list is read again and a row
 * is found by name, since row numbers may have shifted. The editor gathers its boxes into one
 * UserEdit, has it checked, saves it and only then accepts.
 */
#include "core/ui/frmloginuser.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmpermit.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Read from DMSYS at each call, so the checks see the login as it is now, including a name just
// changed in the editor.
Actor currentActor()
{
    return {DMSYS->LoginName, DMSYS->UserRole};
}

}  // namespace

// -------------------------------------------------------------------- list ---

TFrmLoginUser::TFrmLoginUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FrmLoginUser"_s);
    setWindowTitle(u"用户及权限"_s);
    // The rights are looked up by the window title, so the title must be set before this line, and
    // another title would look up other rights.
    m_rights = LoadWindowRights(windowTitle());

    m_model = new GridModel(DMSYS->ADOConnection1, this);
    m_model->setUniqueKey({u"loginname"_s});
    DBGrid1 = new DataGrid(this);
    DBGrid1->setGridModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);

    GridToolbarOptions tools;
    tools.tableName = u"loginuser"_s;
    tools.caption = windowTitle();
    tools.canExport = m_rights.exportRows;
    tools.leftOut = {GridButton::Columns, GridButton::Freeze, GridButton::Format, GridButton::Print};
    ToolBar1 = new GridToolbar(DBGrid1, tools, this);

    auto *commands = new QHBoxLayout;
    F2BTN = KeyButton(u"F2新增"_s, this, commands);
    F3BTN = KeyButton(u"F3更改"_s, this, commands);
    F4BTN = KeyButton(u"F4删除"_s, this, commands);
    f5btn = KeyButton(u"F5权限"_s, this, commands);
    ESCBTN = KeyButton(u"ESC退出"_s, this, commands);
    commands->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addWidget(ToolBar1);
    main->addWidget(DBGrid1, 1);
    main->addLayout(commands);

    // The buttons obey the same right as their keys.
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, f5btn})
        b->setEnabled(m_rights.edit);

    // Wraps a handler so that clicks on F2 to F5 and double clicks run inside runGuarded; ESC only
    // closes the window and goes without it.
    auto guarded = [](auto fn) { return [fn] { runGuarded(fn); }; };
    connect(F2BTN, &QPushButton::clicked, this, guarded([this] { F2BTNClick(); }));
    connect(F3BTN, &QPushButton::clicked, this, guarded([this] { F3BTNClick(); }));
    connect(F4BTN, &QPushButton::clicked, this, guarded([this] { F4BTNClick(); }));
    connect(f5btn, &QPushButton::clicked, this, guarded([this] { f5btnClick(); }));
    connect(ESCBTN, &QPushButton::clicked, this, [this] { ESCBTNClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, guarded([this] {
                if (m_rights.edit)
                    F3BTNClick();
            }));

    // The password column stays out of the grid and of every export.
    m_model->open(u"select logintype,loginname from loginuser"_s);
    // The order of the select fixes the column numbers: 0 is the type and 1 the name, and
    // currentLoginType() and currentLoginName() read by these numbers. The literal names serve
    // only when the model reports fewer fields.
    const QStringList fields = m_model->fieldNames();
    m_model->setColumns({GridColumn{fields.value(0, u"logintype"_s), 21, u"用户类型"_s, true, {}},
                         GridColumn{fields.value(1, u"loginname"_s), 24, u"用户名称"_s, true, {}}});
    // Type first, then name, so the users of one type stand together.
    m_model->setSortKeys({SortKey{fields.value(0, u"logintype"_s), false}, SortKey{fields.value(1, u"loginname"_s), false}});
    DBGrid1->applyColumnWidths();
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
    DBGrid1->setFocus();
}

// Trimmed, so blanks around the stored name do not reach the checks or the comparisons. An empty
// result also covers "no row", which the commands test before they act.
QString TFrmLoginUser::currentLoginName() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return m_model->value(row, 1).toString().trimmed();
}

QString TFrmLoginUser::currentLoginType() const
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return {};
    return m_model->value(row, 0).toString().trimmed();
}

// Ignores case and the blanks around the stored name; the argument itself is not trimmed, so
// callers pass it trimmed. When no row matches, the first row is selected, which is what the empty
// name given after a deletion relies on.
void TFrmLoginUser::selectLogin(const QString &loginName)
{
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (m_model->value(r, 1).toString().trimmed().compare(loginName, Qt::CaseInsensitive) == 0) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

// Refresh first, then search: the row of a new or renamed user exists only in the fresh data.
void TFrmLoginUser::reopenAt(const QString &loginName)
{
    m_model->refresh();
    selectLogin(loginName);
}

// Adding passes an empty UserRow to the editor, while editing needs a current row with a name.
// After an accepted dialog the row is looked up by the name as entered, so a renamed user is found
// under the new name.
void TFrmLoginUser::editRow(bool adding)
{
    UserRow original;
    if (!adding) {
        original = {currentLoginName(), currentLoginType()};
        if (original.loginName.isEmpty()) {
            Msg::error(u"没有记录可操作!"_s);
            return;
        }
    }
    TFrmLoginUser_ad dialog(adding ? u"Append"_s : u"Edit"_s, original, this);
    // Replaces the general title set by the editor's constructor, giving for example 用户及权限增加 for a
    // new user.
    dialog.setWindowTitle(windowTitle() + (adding ? u"增加"_s : u"修改"_s));
    if (dialog.exec() == QDialog::Accepted)
        reopenAt(dialog.edit().loginName.trimmed());
}

void TFrmLoginUser::F2BTNClick()
{
    if (m_rights.edit)
        editRow(true);
}

void TFrmLoginUser::F3BTNClick()
{
    if (m_rights.edit)
        editRow(false);
}

// The check runs before the question, so nobody is asked to confirm a deletion that would then be
// refused. A DbError is shown with its reason and leaves the list as it was; only a completed
// deletion reloads it.
void TFrmLoginUser::F4BTNClick()
{
    if (!m_rights.edit)
        return;
    const QString name = currentLoginName();
    if (name.isEmpty()) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    const UserCheck check = Users::checkDelete(DMSYS->ADOConnection1, name, currentActor());
    if (!check.ok()) {
        Msg::error(check.message);
        return;
    }
    if (!Msg::confirm(u"确定要删除吗?"_s))
        return;
    try {
        Users::deleteUser(DMSYS->ADOConnection1, name);
    } catch (const DbError &e) {
        Msg::error(kDeleteFailedMessage + u'\n' + e.reason());
        return;
    }
    reopenAt(QString());
}

void TFrmLoginUser::f5btnClick()
{
    if (!m_rights.edit)
        return;
    if (DMSYS->UserRole == kOperatorRole) {
        Msg::warning(kOnlyAdminRightsMessage, AppTitle);
        return;
    }
    // With no current row the type is empty, so this test lets it pass and the test for an empty
    // name below reports it.
    if (currentLoginType() == QString::fromUtf8(kAdminRole)) {
        Msg::warning(kAdminHasAllRightsMessage, AppTitle);
        return;
    }
    const QString name = currentLoginName();
    if (name.isEmpty()) {
        Msg::error(u"没有记录可操作!"_s);
        return;
    }
    TFrmPermit_Set editor(name, this);
    editor.exec();
}

void TFrmLoginUser::ESCBTNClick()
{
    reject();
}

void TFrmLoginUser::keyPressEvent(QKeyEvent *event)
{
    // Esc is not in this list: it goes on to QDialog, which rejects the dialog.
    if (PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN}, {Qt::Key_F5, f5btn}}))
        return;
    QDialog::keyPressEvent(event);
}

void ShowLoginUserList()
{
    TFrmLoginUser list;
    list.exec();
}

// ------------------------------------------------------------------ editor ---

TFrmLoginUser_ad::TFrmLoginUser_ad(const QString &mode, const UserRow &original, QWidget *parent)
    : QDialog(parent), m_original(original), m_adding(mode.compare(u"Append"_s, Qt::CaseInsensitive) == 0)
{
    // Any mode other than "Append" counts as editing, because m_adding is set by that one
    // comparison.
    setObjectName(u"FrmLoginUser_ad"_s);
    setWindowTitle(u"用户设置维护"_s);
    edtName = new QLineEdit(this);
    edtName->setMaxLength(kLoginNameMaxLength);
    edtPassword = new QLineEdit(this);
    edtConfirm = new QLineEdit(this);
    for (QLineEdit *e : {edtPassword, edtConfirm}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(kPasswordMaxLength);
    }
    cbxType = new QComboBox(this);
    // The operator role must stay at index 0: it is the default for a new user and also the
    // fallback for a stored type that the box does not contain, where findText() returns -1.
    cbxType->addItems({kOperatorRole, QString::fromUtf8(kAdminRole)});
    if (m_adding) {
        cbxType->setCurrentIndex(0);
    } else {
        edtName->setText(original.loginName);
        // the stored password is never shown; empty boxes keep it
        const int i = cbxType->findText(original.loginType);
        cbxType->setCurrentIndex(i < 0 ? 0 : i);
        edtPassword->setPlaceholderText(u"(不变)"_s);
        edtConfirm->setPlaceholderText(u"(不变)"_s);
    }
    auto *group = new QGroupBox(u" 编辑 "_s, this);
    auto *form = new QFormLayout(group);
    form->addRow(u"用户名称"_s, edtName);
    form->addRow(u"密码"_s, edtPassword);
    form->addRow(u"密码确认"_s, edtConfirm);
    form->addRow(u"用户类型"_s, cbxType);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    // OkCancelRow supplies both buttons, so it has to come before the connections below and before
    // CloseQuestion, which take them.
    main->addLayout(OkCancelRow(this, fcShapeBtn1, fcShapeBtn2));
    connect(fcShapeBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { fcShapeBtn1Click(); }); });
    connect(fcShapeBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, fcShapeBtn1, fcShapeBtn2);
}

// A new user is marked by an empty original name; when editing, the original name tells which user
// is meant even if the name box was changed. The name is trimmed, but both passwords go over
// exactly as typed.
UserEdit TFrmLoginUser_ad::edit() const
{
    return {m_adding ? QString() : m_original.loginName, edtName->text().trimmed(), edtPassword->text(),
            edtConfirm->text(), cbxType->currentText()};
}

void TFrmLoginUser_ad::fcShapeBtn1Click()
{
    const UserEdit e = edit();
    // A refused entry keeps the dialog open and puts the cursor where the correction is due;
    // whatever is neither name nor type leads to the first password box.
    const UserCheck check = Users::checkUser(DMSYS->ADOConnection1, e, currentActor());
    if (!check.ok()) {
        Msg::error(check.message);
        switch (check.focus) {
        case UserField::Name: edtName->setFocus(); break;
        case UserField::Type: cbxType->setFocus(); break;
        default: edtPassword->setFocus(); break;
        }
        return;
    }
    // An exception thrown here skips the lines below, so the login name stays as it was and the
    // dialog is not accepted.
    Users::saveUser(DMSYS->ADOConnection1, e);
    // The login in use follows its new name.
    if (!e.isNew() && e.originalName.compare(DMSYS->LoginName, Qt::CaseInsensitive) == 0)
        DMSYS->LoginName = e.loginName;
    accept();
}

void TFrmLoginUser_ad::keyPressEvent(QKeyEvent *event)
{
    // Enter is offered to the field navigation first, as QDialog would use it to press the default
    // button.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}
