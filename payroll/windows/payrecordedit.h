#pragma once

// The editor of a payroll record list's records (调薪记录, 员工借支管理):
// records for the persons picked (a caption without "修改": the button
// 选择人员... on top), or corrects one record (a caption with "修改": the
// label "工号: …    姓名: …" on top). The editor lays out its own fields
// between the top and 确定/取消; Enter moves to the next field. Nothing is
// written without the list's edit right, read again where the rows are
// written; a refusal or a failure keeps the dialog open, a write announces
// the record's table and the persons' and closes it.
//
// payroll/windows/frmpaychange_ad.cpp (调薪记录维护) is a whole editor built
// this way: start a new one from it.

#include "core/dmsys.h"
#include "core/ui/runchange.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QLayout;
class QSqlQuery;

class TPayRecordEdit : public QDialog {
    Q_OBJECT
public:
    QLabel *lblPerson;        // 工号: ...    姓名: ...
    QPushButton *btnSelect;   // 选择人员...
    QPushButton *btnOk;
    QPushButton *btnCancel;

    QStringList PickedEmpNos;  // the persons picked for new records

    bool isEditing() const { return m_issue > 0; }
    void btnSelectClick();
    virtual void btnOkClick() = 0;

protected:
    // issue: the record to correct, taken only with a caption that says so.
    TPayRecordEdit(const QString &caption, qint64 issue, QWidget *parent);
    // The editor's fields under the top, then 确定/取消 and their work.
    void finishLayout(QLayout *fields);
    // After 选择人员...: the editor's answer to the persons picked.
    virtual void personsPicked() {}
    // The record corrected, on its row; the first two columns (emp_no,
    // emp_name) fill the label. A record gone throws DbError.
    QSqlQuery readRecord(const QString &sql);
    // New records need persons: "请选择人员!" when none are picked.
    bool hasPersons();
    // The write behind 确定 with the list's edit right; its refusal
    // (the store's type) or failure shown, else the table and the persons
    // announced and the dialog closed.
    template <typename Refused>
    void write(const QString &listCaption, const QString &table, const std::function<void()> &change)
    {
        if (!LoadWindowRights(listCaption).edit)
            return;
        if (RunRefusableChange<Refused>(change, kSaveFailedText))
            written(table);
    }
    qint64 issue() const { return m_issue; }
    QString accountCode() const { return m_accountCode; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void written(const QString &table);

    qint64 m_issue;
    QString m_accountCode;
    QVBoxLayout *m_main;
};

// Shows the editor for the mode ("APPEND" or "EDIT", any case); true when it
// stored something.
template <class Editor>
bool ShowPayRecordEdit(QWidget *parent, const QString &mode, const QString &caption, qint64 issue)
{
    const bool edit = mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0;
    Editor dialog(caption, edit ? issue : 0, parent);
    return dialog.exec() == QDialog::Accepted;
}

// A date picker with its calendar, yyyy-MM-dd, on today.
QDateEdit *NewDayEdit(QWidget *parent);
