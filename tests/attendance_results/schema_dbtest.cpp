// The attendance tables of an account and the daily row key.

#include "database/database.h"
#include "database/dberror.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

namespace testfile_attendance_results_schema_dbtest {

namespace {

// A live row is unique per person and day; resigned rows (cz = 1) may repeat.
TEST(AttendanceSchema, LiveDailyRowIsUniquePerPersonAndDay)
{
    TestDatabase t;
    const QString code =
        t.db().scalar(QStringLiteral("select accname from attaccount order by accname limit 1")).toString().left(6);
    const QString ins = QStringLiteral("insert into attendrec%1 (emp_no,fdate,cz) values (?,?,?)").arg(code);
    t.db().exec(ins, {QStringLiteral("A1"), QDate(2026, 12, 3), 0});
    t.db().exec(ins, {QStringLiteral("A1"), QDate(2026, 12, 3), 1});
    t.db().exec(ins, {QStringLiteral("A1"), QDate(2026, 12, 3), 1});
    t.db().exec(ins, {QStringLiteral("A1"), QDate(2026, 12, 4), 0});
    EXPECT_THROW(t.db().exec(ins, {QStringLiteral("A1"), QDate(2026, 12, 3), 0}), DbError);
}

}  // namespace

}  // namespace testfile_attendance_results_schema_dbtest
