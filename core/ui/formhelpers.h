#pragma once

#include <initializer_list>
#include <utility>

// The window side of the data helpers: guards that put the focus on an
// editor, the employee-number check of a pair of edits, prompts, pickers,
// combo fillers, keys, MDI and folder helpers, input methods.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QDialog;
class QTableView;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QWidget;
class QueryDataSet;

// "该值不能为空!" and stop when the field of the current row is empty: a
// null or "" text, a null or 0 number. Dates and flags are never empty. The
// editor, when given, gets the focus.
void CheckFieldRequired(const QueryDataSet &dataSet, const QString &fieldName, QWidget *editor = nullptr);

// The name of the live person whose number is typed in numberEdit, into
// nameEdit; an unknown number clears nameEdit, shows "没有这个员工工号!"
// and stops. In the B books hidden persons count as unknown unless
// ShowHiddenPersons.
void ShowEmployeeName(QLineEdit *numberEdit, QLineEdit *nameEdit);
// The same among resigned persons: "没有这个员工工号的离职人员!".
void ShowResignedEmployeeName(QLineEdit *numberEdit, QLineEdit *nameEdit);

// Reopens the dataset on the SQL with the values under the busy window and
// keeps its row count in frmpubvar.RowsOpened. The table name is not used.
void OpenWithProgress(const QString &sql, const QString &tableName, const QVariantList &params,
                      QueryDataSet &dataSet);
// Asks for a value ("筛选") and reopens the dataset on the table's rows
// whose field equals it (trimmed). An empty answer does nothing.
void PromptFilterEquals(const QString &label, const QString &tableName, const QString &fieldName,
                        QueryDataSet &dataSet);
// The same for rows whose field contains the answer, whatever the case of
// its letters; "%" and "_" in the answer are plain characters.
void PromptFilterLike(const QString &label, const QString &tableName, const QString &fieldName,
                      QueryDataSet &dataSet);
// The query kinds 0..17 of the warehouse windows.
void QueryByKind(int kind, const QString &tableName, QueryDataSet &dataSet);

// The input box of the prompts: true and the answer in value when the user
// confirms. Tests replace it; nullptr restores the real box.
using InputQueryHandler = std::function<bool(const QString &caption, const QString &prompt, QString &value)>;
bool InputQuery(const QString &caption, const QString &prompt, QString &value);
void SetInputQueryHandler(InputQueryHandler handler);

// Lets the user pick a row of the SQL (its first columnCount columns, titled
// from the column catalogue) and copies it as FillFromQuery does.
void PickAndFill(QueryDataSet &target, const QString &sql, int columnCount);

// ---- combo boxes

// Clears the combo and adds the first field of each row, or "first second"
// when a second field is named.
void FillComboBox(QComboBox *combo, const QString &sql, const QString &firstField,
                  const QString &secondField = QString());
// Appends the trimmed first field (and second) of each row to the combo's
// items, leaving out items it already has.
void FillDBComboBox(QComboBox *combo, const QString &sql, const QString &firstField,
                    const QString &secondField = QString());
// Selects the first item equal to the text whatever its case; no match
// keeps the selection.
void SelectComboItem(QComboBox *combo, const QString &text);

// Makes the table at least as wide as its columns and a vertical scroll bar,
// so that no column of a small table hides behind the dialog's edge. Call
// after the widths are set (and again when the contents change them).
void FitTableToColumns(QTableView *table);

// Called from a form's key handler: Enter moves the focus to the next
// control in tab order (a focused button is pressed). True when handled.
bool EnterToNextControl(QWidget *form, QKeyEvent *event);
// For a form whose keys do nothing else: Enter does what EnterToNextControl
// says for the life of the form, without a key handler of its own.
void WalkFieldsOnEnter(QWidget *form);
// A key button of a list window's bottom row ("F2签卡"): it takes no focus,
// so the grid keeps it while the clerk clicks.
QPushButton *KeyButton(const QString &text, QWidget *parent, QHBoxLayout *row);
// The right-aligned 确定 / 取消 row of an editing dialog. Neither button is
// an auto default: Enter moves between the fields instead.
QHBoxLayout *OkCancelRow(QWidget *dialog, QPushButton *&ok, QPushButton *&cancel);
// The same row for a dialog where Enter means 确定: 确定 is its default
// button. 取消 rejects; the caller connects 确定.
QHBoxLayout *DefaultOkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
// The row "label [from] 至 [to]" of a dialog's date range, left-aligned; the
// labels belong to parent.
QHBoxLayout *DateRangeRow(const QString &label, QDateEdit *from, QDateEdit *to, QWidget *parent);
// The function keys of a window press their buttons: the key's button is
// clicked when it is enabled and not hidden, so a key acts only when its
// button does. False when the key has no button here, for the caller to
// pass it on.
bool PressKeyButton(QKeyEvent *event, std::initializer_list<std::pair<int, QAbstractButton *>> buttons);
bool PressKeyButton(QKeyEvent *event, const QList<std::pair<int, QAbstractButton *>> &buttons);
// The keys of a list window: Ctrl+F runs its quick find (errors shown), a key
// without modifiers presses its button as PressKeyButton does. False when the
// key is none of these, for the caller to pass it on.
bool PressListWindowKey(QKeyEvent *event, const std::function<void()> &quickFind,
                        std::initializer_list<std::pair<int, QAbstractButton *>> buttons);
// True when the form is one of the main window's MDI children now.
bool IsMdiChildOpen(const QWidget *form);

// Disables a window for the life of the guard, while a change writes, so that
// its grids show no half state and no second command starts.
class DisabledWhileBusy {
public:
    explicit DisabledWhileBusy(QWidget *w);
    ~DisabledWhileBusy();
    DisabledWhileBusy(const DisabledWhileBusy &) = delete;
    DisabledWhileBusy &operator=(const DisabledWhileBusy &) = delete;

private:
    QWidget *m_w;
};
// The folder browser, starting at root or else BrowseFolder; false and an
// empty path when cancelled.
bool BrowseForFolder(const QString &title, const QString &root, QString &path);

// ---- input methods

// What a control wants of the input method, as its form declares it.
// DontCare leaves the control as the desktop has it.
enum class ImeMode { DontCare, Open, Chinese, Close, Disable };
void SetImeMode(QWidget *control, ImeMode mode);
ImeMode ImeModeOf(const QWidget *control);
// The input method chosen for this workstation: Kother.ini [IME] UserIme,
// "空" when none was saved.
QString UserImeName();
// For an edit-type control: mode Open or Chinese turns the input method on
// and names the chosen one on the control (property "imeName"); Close and
// Disable turn it off.
void ApplyImeToControl(QWidget *control, const QString &imeName);
// ApplyImeToControl with UserImeName() on every control inside the container.
void ApplyUserIme(QWidget *container);

// The hourglass for the length of a call, whatever it throws; nothing in a
// program without a screen.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_on = false;
};
