#pragma once

// The small routines every window calls instead of writing its own
// boilerplate: existence tests and lookups, the guards that end an action,
// dataset openers, fillers that copy fields by name, combo fillers, the
// employee-number check and a few window helpers.
//
// Table and field names enter SQL text only through
// Dialect::checkedIdentifier; every value is bound. The guards show their
// message and throw AbortAction, which runGuarded swallows at the event
// boundary, so nothing after the guard runs.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;
class QueryDataSet;

// ---- existence tests and lookups (on the shared query)

// True when some row of the table has the value in the field.
bool RecordExists(const QString &fieldName, const QVariant &value, const QString &tableName);
// True when the SQL returns a row; the shared query stays open on it.
bool QueryHasRows(const QString &sql, const QVariantList &params = {});

// A database null as QueryFieldValues gives it; an invalid QVariant stands
// for an element that was left unassigned.
QVariant NullValue();
// The named fields of the first row. No row: every element is NullValue().
// A null text becomes ""; a null of any other kind stays unassigned.
QVariantList QueryFieldValues(const QString &sql, const QStringList &fieldNames, const QVariantList &params = {});
// valueField of the row whose keyField equals keyValue; null when none.
QVariant LookupFieldValue(const QString &keyField, const QString &valueField, const QVariant &keyValue,
                          const QString &tableName);
// resultField of the first row whose key fields ("a" or "a;b") equal the
// key values (one value, or a QVariantList of one per key field); a missing
// row or a null gives "" (LookupString) or 0 (LookupInteger).
QString LookupString(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                     const QString &resultField);
int LookupInteger(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                  const QString &resultField);

// ---- guards

// "没有记录可操作!" and stop when the dataset has no row.
void CheckHasRecords(const QueryDataSet &dataSet);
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

// ---- dataset openers

// The dataset of the last OpenSharedDataSet. A window that still shows the
// previous one keeps it alive by holding its pointer.
inline std::shared_ptr<QueryDataSet> SharedDataSet;
// A new SharedDataSet on the SQL, on its last row; true when it has rows.
bool OpenSharedDataSet(const QString &sql);
// Reopens the dataset on the SQL, on its last row; true when it has rows.
bool ReopenDataSet(QueryDataSet &dataSet, const QString &sql);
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

// ---- fillers that copy fields by name into a dataset being edited

// Copies the first row of the SQL into the same-named fields (trimmed, any
// case) of the target's current row; no row stops silently.
void FillFromQuery(QueryDataSet &target, const QString &sql, const QVariantList &params);
// FillFromQuery with the target's key field value as the one parameter,
// when that value is not empty.
void FillFromKeyField(QueryDataSet &target, const QString &keyField, const QString &sql);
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

// ---- others

// Called from a form's key handler: Enter moves the focus to the next
// control in tab order (a focused button is pressed). True when handled.
bool EnterToNextControl(QWidget *form, QKeyEvent *event);
// Puts "N" before the opening quote of every string literal that has none.
// A doubled quote inside a literal is part of the literal. The system's
// databases keep Unicode text natively and need no N prefix (SQLite does not
// accept one): this is for texts that must keep the form the pay routines
// write.
QString UnicodeSqlLiterals(const QString &text);
// "TRUE" becomes "1" and "FALSE" "0", whatever the case; other texts stay.
void BoolTextToDigit(QString &text);
// True when the form is one of the main window's MDI children now.
bool IsMdiChildOpen(const QWidget *form);
// The folder browser, starting at root or else BrowseFolder; false and an
// empty path when cancelled.
bool BrowseForFolder(const QString &title, const QString &root, QString &path);
// Brings the work age of every person of the account up to date.
void UpdateWorkAge();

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
