#pragma once

// 人事统计: the live persons of the account's person table counted seven
// ways. Statistics 0-5 are grouped counts, each a label column and the
// column 人数; statistic 6 is At_dimissionRate's table of the month's
// resignations. All counting runs in SQL.

#include "core/personscope.h"
#include "database/rowset.h"
#include "database/sqlpart.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QString>
#include <QStringList>

class Database;

namespace PersonStats {

enum Index {
    Departments = 0,   // 部门人数统计表
    Regions = 1,       // 人员地区分布表
    Sexes = 2,         // 性别人数统计表
    HireYears = 3,     // 各年度招进人数表
    BirthYears = 4,    // 年龄构成表
    Education = 5,     // 学历人数统计表
    Resignations = 6,  // 本月离职率统计表
};
constexpr int Count = 7;

// The names of the choice box, in index order.
QStringList names();
// The label column of statistics 0-5 ("部门", "省份", ...); the count
// column is always "人数".
QString labelField(int index);
inline const QString CountField = QStringLiteral("人数");

// The live persons counted by every statistic: cz 0, hidden persons by the
// rule.
int total(Database &db, const AcctCode &code, PersonScope::Hidden hidden);

// The SQL of statistics 0-5. Regions: the first two characters of the
// ID-card number named through Province (a prefix without a row gives an
// empty label); hire and birth years as the four digits followed by "年".
// Rows by count ascending, ties by label.
SqlPart query(Database &db, int index, const AcctCode &code, PersonScope::Hidden hidden);
// The rows of statistics 0-6 as the window shows them.
RowSet rows(Database &db, int index, const AcctCode &code, const QString &accountName, PersonScope::Hidden hidden);

// The chart titles: the statistic's prefix followed by the total and ")";
// the hire statistic keeps its fixed title.
QString chartTitle(int index, int total);

// The resignation rate in percent with two places, rounded half up: those
// who left in the month against the persons at its start plus those hired
// in it; 0 when there were none.
Decimal resignationRate(int left, int atStart, int hired);

}  // namespace PersonStats
