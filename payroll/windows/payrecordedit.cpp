/*
 * Holds the frame of a record editor: the person line or picker on top, the buttons below, and the
 * steps around a write. A derived editor builds its fields, passes them to finishLayout and
 * supplies btnOkClick.
 */
#include "payroll/windows/payrecordedit.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"
#include "core/ui/unsavedchanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QDate>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

// An issue counts only with 修改 in the caption; otherwise m_issue is 0 and isEditing() is false,
// even if 12 was passed.
TPayRecordEdit::TPayRecordEdit(const QString &caption, qint64 issue, QWidget *parent)
    : QDialog(parent), m_issue(caption.contains(QStringLiteral("修改")) ? issue : 0), m_accountCode(AccountCode)
{
    setWindowTitle(caption);
    m_main = new QVBoxLayout(this);
    lblPerson = new QLabel(this);
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), this);
    // Keeps Enter in a field from pressing this button.
    btnSelect->setAutoDefault(false);
    m_main->addWidget(lblPerson);
    m_main->addWidget(btnSelect, 0, Qt::AlignLeft);
    btnSelect->setVisible(!isEditing());
    lblPerson->setVisible(isEditing());
}

// Must run once in the derived constructor, since btnOk and btnCancel do not exist before it.
void TPayRecordEdit::finishLayout(QLayout *fields)
{
    m_main->addLayout(fields);
    m_main->addLayout(OkCancelRow(this, btnOk, btnCancel));
    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TPayRecordEdit::btnSelectClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TPayRecordEdit::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

// The SQL needs exactly one placeholder, for the issue. The query returned already stands on its
// row, so the caller reads values without moving on.
QSqlQuery TPayRecordEdit::readRecord(const QString &sql)
{
    QSqlQuery q = DMSYS->ADOConnection1.query(sql, {m_issue});
    if (!nextRow(q))
        throw DbError(QStringLiteral("该记录已被删除"));
    lblPerson->setText(QStringLiteral("工号: ") + q.value(0).toString() + QStringLiteral("    姓名: ")
                       + q.value(1).toString());
    return q;
}

void TPayRecordEdit::btnSelectClick()
{
    PickedEmpNos = PickPersons();
    personsPicked();
}

// A correction passes without picked persons, as its record already names one.
bool TPayRecordEdit::hasPersons()
{
    if (isEditing() || !PickedEmpNos.isEmpty())
        return true;
    Msg::error(QStringLiteral("请选择人员!"));
    return false;
}

void TPayRecordEdit::written(const QString &table)
{
    TableChanges::announce({table, AcctCode(m_accountCode).sharedTableName(QStringLiteral("person"))});
    accept();
}

void TPayRecordEdit::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

QDateEdit *NewDayEdit(QWidget *parent)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}
