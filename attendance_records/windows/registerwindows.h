#pragma once

// What every register is made of, in one place: its list (TFrmRegisterWindow
// over TFrmRegisterList), the editor it opens (RegisterEditor), and how its
// rows are added, changed and deleted (RegisterEditing), which the list and
// the daily results window's viewer of the register (frmregisterdata.h)
// share. A register keeps what it does differently (its columns, its boxes,
// its checks, its store calls) and asks the scaffold for the rest.
//
// The editor: the account it writes, 选择人员... and the persons picked
// there, the bold person line of an addition for one person or of a change,
// the 确定/取消 row wired to the editor's save, Enter to the next box, the
// to-picker that starts from the from-picker the first time it is entered,
// and whether something was stored:
//
//     TFrmXxx_ad::TFrmXxx_ad(const QString &accountCode, const QString &caption, ..., QWidget *parent)
//         : RegisterEditor(accountCode, caption, kEditorCaption, "FrmXxx_ad", parent)
//     {
//         addSelectButton();
//         addPersonLine();
//         ...
//         all->addLayout(okCancelRow());
//         followFrom(dtpTo, dtpFrom, TouchedBy::Editing);
//     }
//     void TFrmXxx_ad::btnOkClick()
//     {
//         ... the editor's checks; personsPicked() for an addition from the list
//         ... the edit right read again
//         if (storeOrShow<XxxRefused>([&] { ... the store's write ... }, [this](const XxxRefused &r) { ... }))
//             ... m_changed = true, the table announced, accept()
//     }
//
// The list and the register's editing:
//
//     RegisterListConfig TFrmXxx::Config(const QString &accountCode)
//     {
//         return {.caption = kCaption, ..., .columns = RegisterListColumns({...}, {... its own ...}), ...};
//     }
//     XxxRow XxxRowAt(const GridModel &rows, int r) { XxxRow row{RegisterPersonAt(rows, r)}; ... }
//     const RegisterEditing &XxxEditing() { ... addFromList, addForPerson, change, remove ... }
//     TFrmXxx::TFrmXxx(QWidget *parent) : TFrmRegisterWindow(Config(AccountCode), XxxEditing(), parent) { load(); }
//
// attendance_records/windows/frmdiaoban.cpp (调班登记) is a whole register
// built this way, its list, its editing and its editor: start a new register
// from it.

#include "attendance_records/windows/frmregisterlist.h"
#include "core/ui/windowparts.h"
#include "database/dberror.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QDateTimeEdit;
class QEvent;

// The person columns every register row has: the editor's view of a stored
// row, or of the one person an addition is for (issue 0).
struct RegisterPerson {
    qint64 issue = 0;
    QString empNo;
    QString empName;
};

// The person columns of row r of a grid over a register's table: issue,
// emp_no and emp_name (trimmed).
RegisterPerson RegisterPersonAt(const GridModel &rows, int r);

class RegisterEditor : public QDialog {
    Q_OBJECT
public:
    QPushButton *btnSelect = nullptr;  // 选择人员... (an addition from the list)
    QLabel *lblPerson = nullptr;       // "工号: ...    姓名: ..." (one person or one row)
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

    // The persons picked in this editor.
    QStringList PickedEmpNos;
    bool changed() const { return m_changed; }

    // 选择人员...: the persons picked with the person picker.
    virtual void btnSelectClick();
    // 确定: the editor's checks and its write, with the edit right read
    // again there.
    virtual void btnOkClick() = 0;

protected:
    // Names the dialog (the caption given, else the editor's own).
    RegisterEditor(const QString &accountCode, const QString &caption, const QString &editorCaption,
                   const QString &objectName, QWidget *parent);

    // 选择人员..., running btnSelectClick.
    QPushButton *addSelectButton();
    // The bold person line, empty.
    QLabel *addPersonLine();
    void showPerson(const QString &empNo, const QString &empName);
    void showPerson(const RegisterPerson &person) { showPerson(person.empNo, person.empName); }
    // 确定 running btnOkClick and 取消 closing the editor.
    QHBoxLayout *okCancelRow();
    // Enter moves to the next box (off: the dialog's own Enter).
    void setEnterMovesOn(bool on) { m_enterMovesOn = on; }

    // What tells that the clerk has set the to-picker himself.
    enum class TouchedBy {
        Editing,  // the picker's edit finished
        Change,   // any change of its value
        Entry,    // only the first entry itself
    };
    // The to-picker starts from the from-picker's value the first time it is
    // entered, unless it was touched before (m_toTouched; a change sets it).
    void followFrom(QDateTimeEdit *to, QDateTimeEdit *from, TouchedBy touchedBy);

    // "请选择人员!" when nobody is picked.
    bool personsPicked() const;
    // "保存失败!" and the database's reason.
    static void showSaveFailed(const DbError &error);
    // Runs the write: the register's refusal goes to refused (its message,
    // the box it names), a database error shows "保存失败!"; true when the
    // write ran through.
    template <class Refused, class Write, class OnRefused>
    static bool storeOrShow(Write write, OnRefused refused)
    {
        try {
            write();
            return true;
        } catch (const Refused &r) {
            refused(r);
        } catch (const DbError &e) {
            showSaveFailed(e);
        }
        return false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    QString m_accountCode;
    bool m_changed = false;
    bool m_toTouched = false;

private:
    QDateTimeEdit *m_followTo = nullptr;
    QDateTimeEdit *m_followFrom = nullptr;
    bool m_enterMovesOn = true;
};

// Opens the editor modally; true when it stored something.
template <class Editor, class... Args>
bool RunEditor(Args &&...args)
{
    Editor editor(std::forward<Args>(args)...);
    editor.exec();
    return editor.changed();
}

// How a register's rows are added, changed and deleted; a part left unset is
// not offered. Each editor checks the edit right again where it writes.
struct RegisterEditing {
    // A check before an addition; false refuses it (the check says why).
    std::function<bool(const QString &accountCode)> mayAdd;
    // The editor of an addition from the list (the persons picked in it).
    std::function<bool(QWidget *parent, const QString &accountCode, const QString &caption)> addFromList;
    // The editor of an addition for one person.
    std::function<bool(QWidget *parent, const QString &accountCode, const QString &caption, const QString &empNo,
                       const QString &empName)>
        addForPerson;
    // The editor of the row r of a grid over the register's table.
    std::function<bool(QWidget *parent, const QString &accountCode, const QString &caption, const GridModel &rows,
                       int r)>
        change;
    // Deletes the rows and recomputes their days; returns the approved days
    // left alone. Throws DbError.
    std::function<int(const QString &accountCode, const QList<qint64> &issues)> remove;
};

// A register's list over the account it was opened with: F2 (after mayAdd)
// opens the addition from the list, F3 the change of the current row, F4
// deletes through the register's remove.
class TFrmRegisterWindow : public TFrmRegisterList {
    Q_OBJECT
public:
    TFrmRegisterWindow(RegisterListConfig config, RegisterEditing editing, QWidget *parent);

protected:
    bool addRows() override;
    bool editRow(qint64 issue) override;
    void removeRows(const QList<qint64> &issues) override;

    const QString m_accountCode;  // the account the window was opened with

private:
    const RegisterEditing m_editing;
};
