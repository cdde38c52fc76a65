/*
 * Holds the working parts of the shared register editor and the list that opens it. An editor's
 * constructor calls the builders, and until they have run the widget pointers are null. A picked
 * set of persons lands in PickedEmpNos, which personsPicked() tests before a save. The list keeps
 * the account it was opened with and passes it to the register's own add, change and remove
 * functions, so a later change of AccountCode doesn't redirect them.
 */
#include "attendance_records/windows/registerwindows.h"

#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

RegisterPerson RegisterPersonAt(const GridModel &rows, int r)
{
    RegisterPerson person;
    // An empty or unreadable issue becomes 0, the same value that marks an addition.
    person.issue = rows.value(r, QStringLiteral("issue")).toLongLong();
    person.empNo = rows.value(r, QStringLiteral("emp_no")).toString().trimmed();
    person.empName = rows.value(r, QStringLiteral("emp_name")).toString().trimmed();
    return person;
}

RegisterEditor::RegisterEditor(const QString &accountCode, const QString &caption, const QString &editorCaption,
                               const QString &objectName, QWidget *parent)
    : QDialog(parent), m_accountCode(accountCode)
{
    setWindowTitle(caption.isEmpty() ? editorCaption : caption);
    setObjectName(objectName);
}

QPushButton *RegisterEditor::addSelectButton()
{
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &RegisterEditor::btnSelectClick));
    return btnSelect;
}

QLabel *RegisterEditor::addPersonLine()
{
    lblPerson = new QLabel(this);
    QFont bold = lblPerson->font();
    bold.setBold(true);
    lblPerson->setFont(bold);
    return lblPerson;
}

void RegisterEditor::showPerson(const QString &empNo, const QString &empName)
{
    // Writes to the label that addPersonLine() creates, so that call has to come first.
    lblPerson->setText(QStringLiteral("工号: ") + empNo + QStringLiteral("    姓名: ") + empName);
}

QHBoxLayout *RegisterEditor::okCancelRow()
{
    // This call supplies both buttons, so the connects and CloseQuestion have to come after it.
    QHBoxLayout *row = OkCancelRow(this, btnOk, btnCancel);
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &RegisterEditor::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
    return row;
}

void RegisterEditor::followFrom(QDateTimeEdit *to, QDateTimeEdit *from, TouchedBy touchedBy)
{
    m_followTo = to;
    m_followFrom = from;
    // Entry connects nothing, so there the first focus alone sets the flag. With Change, a value
    // set before this call doesn't count as touched, but one set after it does.
    if (touchedBy == TouchedBy::Editing)
        connect(to, &QDateTimeEdit::editingFinished, this, [this] { m_toTouched = true; });
    else if (touchedBy == TouchedBy::Change)
        connect(to, &QDateTimeEdit::dateTimeChanged, this, [this] { m_toTouched = true; });
    to->installEventFilter(this);
}

bool RegisterEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_followTo && event->type() == QEvent::FocusIn && !m_toTouched) {
        // Raised before the copy, so the picker is filled once: if the from-picker moves later,
        // entering the to-picker again leaves its value alone.
        m_toTouched = true;
        m_followTo->setDateTime(m_followFrom->dateTime());
    }
    return QDialog::eventFilter(watched, event);
}

void RegisterEditor::keyPressEvent(QKeyEvent *event)
{
    // An Enter used to change boxes stops here, as QDialog would press the default button with it.
    if (m_enterMovesOn && EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void RegisterEditor::btnSelectClick()
{
    // Replaces the earlier pick as a whole; picking twice doesn't add the two together.
    PickedEmpNos = PickPersons();
}

bool RegisterEditor::personsPicked() const
{
    if (!PickedEmpNos.isEmpty())
        return true;
    Msg::error(QStringLiteral("请选择人员!"));
    return false;
}

void RegisterEditor::showSaveFailed(const DbError &error)
{
    Msg::error(QStringLiteral("保存失败!") + u'\n' + error.reason());
}

// ---- the list

TFrmRegisterWindow::TFrmRegisterWindow(RegisterListConfig config, RegisterEditing editing, QWidget *parent)
    : TFrmRegisterList(std::move(config), parent), m_accountCode(AccountCode), m_editing(std::move(editing))
{
}

bool TFrmRegisterWindow::addRows()
{
    // A register without mayAdd goes straight to its editor.
    if (m_editing.mayAdd && !m_editing.mayAdd(m_accountCode))
        return false;
    return m_editing.addFromList(this, m_accountCode, windowTitle() + QStringLiteral("增加"));
}

bool TFrmRegisterWindow::editRow(qint64)
{
    // the current row is the one whose issue the list gives
    const int r = DBGrid1->currentRow();
    if (r < 0)
        return false;
    return m_editing.change(this, m_accountCode, windowTitle() + QStringLiteral("修改"), *dset1, r);
}

void TFrmRegisterWindow::removeRows(const QList<qint64> &issues)
{
    // The lambda refers to the caller's issues, so it's valid just for the length of this call.
    removeWith([&] { return m_editing.remove(m_accountCode, issues); });
}
