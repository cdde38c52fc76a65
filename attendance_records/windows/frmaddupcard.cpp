/*
 * Shows an account's register of replaced cards and the editor that adds or changes one entry. The
 * list window is a shared register window set up by Config and by the two functions in
 * AddupCardEditing, which open the editor without a row to add and with a row to change. Saving
 * and deleting go through LostCardStore, and each success is announced so that other windows can
 * refresh. The editor stays open after a refusal, but closes after a database error.
 */
#include "attendance_records/windows/frmaddupcard.h"

#include "attendance_records/lostcardstore.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Also the name under which the editor looks up its edit right, so changing this text changes
// which right is asked for.
const QString kAddupCardCaption = QStringLiteral("丢卡补卡登记");
const QString kAddupCardEditorCaption = QStringLiteral("丢卡补卡登记维护");
const QString kRequired = QStringLiteral("该值不能为空!");
const QString kSaveFailed = QStringLiteral("执行该操作发生错误,数据保存失败!");

}  // namespace

// ---- the list

RegisterListConfig TFrmAddupCard::Config(const QString &accountCode)
{
    // The table and report names carry the account code; the filter name does not, so it is the
    // same for each account.
    return {
        .caption = kAddupCardCaption,
        .objectName = QStringLiteral("FrmAddupCard"),
        .table = QStringLiteral("addupcard") + accountCode,
        .reportName = QStringLiteral("ADDUPCARD") + accountCode,
        .filterName = QStringLiteral("addupcard"),
        .columns = RegisterListColumns({15, 13, 16, 19}, {
            ReadOnlyColumn("oldcard_no", 14, "旧卡号"), ReadOnlyColumn("newcard_no", 15, "新卡号"),
            ReadOnlyColumn("addup_date", 18, "补卡日期"),
        }),
        .addText = QStringLiteral("F2新增"),
        .editText = QStringLiteral("F3更改"),
        .orderBy = QStringLiteral("emp_no"),
        .deletesSelection = false,
    };
}

namespace {

// The row r of a grid over the register's table.
AddupCardRow AddupCardRowAt(const GridModel &rows, int r)
{
    const auto text = [&rows, r](const char *field) {
        return rows.value(r, QString::fromLatin1(field)).toString().trimmed();
    };
    // The shared helper fills the person part of the row; the fields special to this register are
    // added below.
    AddupCardRow row{RegisterPersonAt(rows, r)};
    row.deptNo = text("dept_no");
    row.deptment = text("deptment");
    row.oldCard = text("oldcard_no");
    row.newCard = text("newcard_no");
    row.day = rows.value(r, QStringLiteral("addup_date")).toDate();
    return row;
}

RegisterEditing AddupCardEditing()
{
    RegisterEditing e;
    // The null row is what puts the editor into adding mode.
    e.addFromList = [](QWidget *parent, const QString &code, const QString &caption) {
        return RunEditor<TFrmAddupcard_ad>(code, caption, nullptr, parent);
    };
    e.change = [](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows, int r) {
        // A local copy is enough, because the editor copies the row in its constructor and keeps
        // no pointer to it.
        const AddupCardRow row = AddupCardRowAt(rows, r);
        return RunEditor<TFrmAddupcard_ad>(code, caption, &row, parent);
    };
    return e;
}

}  // namespace

TFrmAddupCard::TFrmAddupCard(QWidget *parent) : TFrmRegisterWindow(Config(AccountCode), AddupCardEditing(), parent)
{
    load();
}

void TFrmAddupCard::removeRows(const QList<qint64> &issues)
{
    if (!mayEdit())
        return;
    try {
        // the persons keep the cards the rows gave them
        LostCardStore store(DMSYS->ADOConnection1, m_accountCode);
        store.remove(issues);
        // Only the register's table is named, since deleting leaves the person table as it is;
        // saving in the editor names both.
        TableChanges::announce({store.tableName()});
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("删除失败!") + u'\n' + e.reason());
    }
}

namespace {
// A QPointer turns null when the window is destroyed, so no stale pointer is left behind for the
// next opening.
QPointer<TFrmAddupCard> g_addupCardList;
}  // namespace

void ShowAddupCardList()
{
    ShowListWindow(g_addupCardList, [] { return new TFrmAddupCard; }, true);
}

// ---- the editor

TFrmAddupcard_ad::TFrmAddupcard_ad(const QString &accountCode, const QString &caption, const AddupCardRow *row,
                                   QWidget *parent)
    : RegisterEditor(accountCode, caption, kAddupCardEditorCaption, QStringLiteral("FrmAddupcard_ad"), parent)
{
    if (row)
        m_row = *row;

    const auto box = [this](bool readOnly) {
        auto *edit = new QLineEdit(this);
        edit->setReadOnly(readOnly);
        return edit;
    };
    // The person's boxes are read-only and are filled from a stored row or by showPerson. Only the
    // new card and the date are entered by hand.
    edtEmpNo = box(true);
    edtEmpNo->setMaxLength(10);
    addSelectButton();
    edtEmpName = box(true);
    edtDeptNo = box(true);
    edtDeptment = box(true);
    edtOldCard = box(true);
    edtNewCard = box(false);
    edtNewCard->setMaxLength(6);
    dtpDate = new QDateEdit(this);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);

    auto *form = new QGridLayout;
    int line = 0;
    // Puts a label and its box on the next grid row, with an optional widget in a third column;
    // the order of the calls below is the order on screen.
    const auto add = [&](const char *label, QWidget *w, QWidget *beside = nullptr) {
        form->addWidget(new QLabel(QString::fromUtf8(label), this), line, 0);
        form->addWidget(w, line, 1);
        if (beside)
            form->addWidget(beside, line, 2);
        ++line;
    };
    add("员工工号", edtEmpNo, btnSelect);
    add("员工姓名", edtEmpName);
    add("部门编号", edtDeptNo);
    add("部门名称", edtDeptment);
    add("旧卡号", edtOldCard);
    add("新卡号", edtNewCard);
    add("补卡日期", dtpDate);
    auto *group = new QGroupBox(QStringLiteral(" 编辑 "), this);
    group->setLayout(form);
    auto *all = new QVBoxLayout(this);
    all->addWidget(group);
    all->addLayout(okCancelRow());

    if (isEdit()) {
        edtEmpNo->setText(m_row.empNo);
        edtEmpName->setText(m_row.empName);
        edtDeptNo->setText(m_row.deptNo);
        edtDeptment->setText(m_row.deptment);
        edtOldCard->setText(m_row.oldCard);
        edtNewCard->setText(m_row.newCard);
        // A row without a valid date shows today, and that date is then saved if the clerk leaves
        // it.
        dtpDate->setDate(m_row.day.isValid() ? m_row.day : QDate::currentDate());
        // the stored card went to this person: a change keeps the person
        edtEmpNo->setEnabled(false);
        btnSelect->setEnabled(false);
    } else {
        dtpDate->setDate(QDate::currentDate());
    }
    ApplyUserIme(this);
}

// The modifiers must be exactly Ctrl, so Ctrl+Shift+S goes on to the base class. Going through
// click() runs the same checks as the button and does nothing while the button is disabled.
void TFrmAddupcard_ad::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+S saves as 确定 does
    if (event->key() == Qt::Key_S && event->modifiers() == Qt::ControlModifier) {
        btnOk->click();
        return;
    }
    RegisterEditor::keyPressEvent(event);
}

void TFrmAddupcard_ad::btnSelectClick()
{
    if (isEdit())
        return;
    // The picker reports its choice through this shared variable. Clearing it first keeps a number
    // from an earlier search from being taken when the clerk picks nobody.
    FoundEmpNo.clear();
    LostCardStore store(DMSYS->ADOConnection1, m_accountCode);
    FlashFindPerson(store.pickerSql(PersonScope::hiddenRule()));
    const QString empNo = FoundEmpNo.trimmed();
    if (!empNo.isEmpty())
        showPerson(empNo);
}

// Reads the person afresh from the store, so the old card shown is the one held now. When the
// person is not found it returns false and leaves all boxes as they were.
bool TFrmAddupcard_ad::showPerson(const QString &empNo)
{
    LostCardStore store(DMSYS->ADOConnection1, m_accountCode);
    const std::optional<LostCardStore::Person> p = store.person(empNo);
    if (!p)
        return false;
    edtEmpNo->setText(p->empNo);
    edtEmpName->setText(p->name);
    edtDeptNo->setText(p->deptNo);
    edtDeptment->setText(p->deptment);
    edtOldCard->setText(p->cardNo);
    return true;
}

// Empty boxes are caught first, then the edit right, then the store's own rules. Each of these
// stops with the editor open and the input kept.
void TFrmAddupcard_ad::btnOkClick()
{
    // When adding, the number box is read-only, so the focus goes to the select button, the one
    // place where a person can be chosen.
    if (edtEmpNo->text().trimmed().isEmpty()) {
        Msg::error(kRequired);
        (isEdit() ? static_cast<QWidget *>(edtEmpNo) : btnSelect)->setFocus();
        return;
    }
    if (edtNewCard->text().trimmed().isEmpty()) {
        Msg::error(kRequired);
        edtNewCard->setFocus();
        return;
    }
    // the right is read again where the row and the card are written
    if (!LoadWindowRights(kAddupCardCaption).edit)
        return;
    try {
        LostCardStore store(DMSYS->ADOConnection1, m_accountCode);
        // A change finds its row by issue and passes no person, while an addition passes the
        // employee number.
        if (isEdit())
            store.change(m_row.issue, edtNewCard->text(), dtpDate->date());
        else
            store.add(edtEmpNo->text(), edtNewCard->text(), dtpDate->date());
        // Reached only when the store call did not throw, so a refused or failed save never counts
        // as a change.
        m_changed = true;
        TableChanges::announce({store.tableName(), store.personTable()});
    } catch (const LostCardRefused &r) {
        // the clerk may put it right: the editor stays
        Msg::error(r.message);
        // The refusal names the column at fault, and the focus moves to its box; for any other
        // column it stays where it was.
        if (r.field == QStringLiteral("newcard_no"))
            edtNewCard->setFocus();
        else if (r.field == QStringLiteral("addup_date"))
            dtpDate->setFocus();
        return;
    } catch (const DbError &e) {
        // nothing was stored; the editor closes
        Msg::error(kSaveFailed + u'\n' + e.reason(), QStringLiteral("错误"));
        reject();
        return;
    }
    accept();
}
