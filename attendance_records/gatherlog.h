#pragma once

// The collection log (global table "gathermessage"): what the viewer lists
// and how it is emptied. Entries are written by the punch-file import.

#include <QString>

class Database;

namespace GatherLog {

// Every entry with its icon index (0 "错误", 1 "警告", 2 anything else) as
// the column imageindex; the viewer orders the rows itself.
QString listSql();

// The icon index of a style text.
int ImageIndexOfStyle(const QString &style);

// 删除日志: every entry, in one transaction; the number removed. Throws
// DbError when the database fails (nothing is removed then).
int deleteAll(Database &db);

}  // namespace GatherLog
