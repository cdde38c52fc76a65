#pragma once

// What the formula editor offers to click: the groups of names (pay items
// and the catalogue's attendance, personnel and dormitory columns), the
// functions and period variables with their descriptions, and the text each
// entry inserts. Plain logic: the editor window only shows these lists.

#include <QString>
#include <QStringList>

class Database;

namespace Payroll {

// The drop-down 项目: "工资项目", "考勤项目", "人事项目", "宿舍项目".
QStringList editorItemKinds();
inline const QString kPayItemKind = QStringLiteral("工资项目");
inline const QString kAttendKind = QStringLiteral("考勤项目");
inline const QString kPersonKind = QStringLiteral("人事项目");
inline const QString kDormKind = QStringLiteral("宿舍项目");

// The captions of the displayable person columns of a catalogue group
// (工资项目: SYS_SAL, the system's pay columns such as 基本工资, 计件金额 and
// 借支余额, which no pay item may be named; 考勤项目: ATTEND; 人事项目: PERSON
// and USERDEF; 宿舍项目: DORM) from dbstru + the account's table suffix, by
// display order, trimmed. Another kind gives nothing. Throws DbError.
QStringList editorColumnTitles(Database &db, const QString &accountCode, const QString &kind);

// The drop-down 类别: "全部函数和变量", "数学函数", "日期与时间函数",
// "字符串函数", "系统变量".
QStringList editorFunctionGroups();
// The entries of a group: function names, or the bracketed period
// variables; 全部函数和变量 lists every group's entries in group order.
QStringList editorFunctionEntries(const QString &group);
// A function's sentence followed by "语法: " and its syntax; a variable's
// description; "" for anything else.
QString editorEntryDescription(const QString &entry);
// The text a double-click inserts: a variable as it is, a function's name
// followed by "()".
QString editorEntryInsertText(const QString &entry);

// A value of the value list as a formula literal: a numeric column's value
// as it is, any other between single quotes with its quotes doubled.
QString editorValueLiteral(const QString &value, bool numeric);

}  // namespace Payroll
