#pragma once

#include <QList>
#include <QString>

// The department tree of the current account (perdet + TableSuffix): a root
// 所有部门 with parent 0 and up to three levels below it, coded with 3, 5
// and 7 characters, each code starting with its parent's whole code.

struct DepartmentRow {
    int nkey = 0;
    int parent = 0;
    QString code;
    QString name;
};

// Shared by the tree window and its editor for one add or edit.
struct DeptEditState {
    QString ParentDeptCode;   // empty under the root
    int ParentDeptLevel = 0;  // 0 for the root, 1 or 2
    int ParentDeptKey = 0;    // nkey of the parent
    QString OldDeptCode;      // the code before an edit
    bool DeptEditCancelled = false;
};

namespace Departments {

inline constexpr int kMaxLevel = 3;
QString rootName();  // 所有部门

// "perdet" + TableSuffix, checked.
QString tableName();

// Rows by nkey, the root first.
QList<DepartmentRow> load();
// The query that fills a department tree (FillTreeView): by nkey, or by code.
enum class TreeOrder { ByKey, ByCode };
QString treeQuery(TreeOrder order);
// True while the tree holds only its root: no department is set up yet.
bool onlyRoot();
int rootKey();
// nkey of the department with that code, or 0.
int keyOfCode(const QString &code);
bool codeExists(const QString &code);

// The code length of a department whose parent is at that level.
int codeLength(int parentLevel);

// Refusals of the tree window's commands, by the selected node's level
// (root 0): the message, or empty when the command may go on.
QString addRefusal(int selectedLevel);
QString editRefusal(int selectedLevel);
// Also refuses a department that has sub-departments or live persons.
QString deleteRefusal(int selectedLevel, const QString &code);

// Checks of the editor's 确定, in order; the message is empty when fine.
enum class Field { None, Code, Name };
struct Check {
    QString message;
    Field focus = Field::None;
    bool ok() const { return message.isEmpty(); }
};
Check checkRow(const DeptEditState &state, bool inserting, const QString &code, const QString &name);

// Adds a department under ParentDeptKey.
void add(const DeptEditState &state, const QString &code, const QString &name);
// Saves an edited department and carries its code and name to the persons,
// records and sub-departments, all in one transaction (DbError on failure,
// with nothing changed).
void saveEdit(const DeptEditState &state, int nkey, const QString &code, const QString &name);
// Deletes the department after the refusals above, in one transaction; the
// refusal text is thrown as DbError when they apply.
void remove(const QString &code);

}  // namespace Departments
