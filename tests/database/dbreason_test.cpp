// Driver texts become reasons in words: no driver prefix, no quoted SQL.

#include "database/dbreason.h"
#include "kernel/decimal.h"

#include <QSqlError>
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

#include <sqlite3.h>

namespace testfile_database_dbreason_test {

namespace {

// Shared by the PostgreSQL, SQLite and QSqlError tests below, so a lock wait is held to one and
// the same sentence whichever way the error comes in.
const QString kLock = DbReason::kLockWait;

// Hands state and text straight to fromPostgres. Rows with an empty state show that the text alone
// must be enough; the row in another language shows the reverse, where the state alone picks the
// sentence and no column name is added.
TEST(DbReason, PostgresStatesAndTexts)
{
    const struct {
        // The five-character SQLSTATE, or empty when there is only a text to go by. It is plain
        // ASCII, hence fromLatin1 in the loop.
        const char *state;
        // UTF-8, because some messages carry Chinese; read as Latin-1 they would no longer match
        // the expected words.
        const char *text;
        QString want;
    } cases[] = {
        {"55P03", "ERROR:  canceling statement due to lock timeout", kLock},
        // a deadlock is no other user's save to wait for: this work was ended
        {"40P01", "ERROR:  deadlock detected", DbReason::kDeadlock},
        {"", "QPSQL: Unable to create query: ERROR:  deadlock detected", DbReason::kDeadlock},
        {"23505", "ERROR:  duplicate key value violates unique constraint \"p_pkey\"", QStringLiteral("数据重复: 已经有相同的记录")},
        {"23502", "ERROR:  null value in column \"emp_no\" violates not-null constraint", QStringLiteral("必须填写的数据没有填写")},
        {"53100", "ERROR:  could not extend file: No space left on device", QStringLiteral("磁盘已满, 请清理磁盘空间后再试")},
        {"57P01", "FATAL:  terminating connection due to administrator command", QStringLiteral("与数据库服务器的连接已中断, 请检查网络后再试")},
        {"08006", "server closed the connection unexpectedly", QStringLiteral("与数据库服务器的连接已中断, 请检查网络后再试")},
        {"", "QPSQL: Unable to connect: connection to server at \"10.0.0.9\", port 5432 failed: Connection refused",
         QStringLiteral("无法连接数据库服务器, 请检查服务器名称、网络和服务器是否已启动")},
        {"", "FATAL:  password authentication failed for user \"clerk\"", QStringLiteral("数据库登录名或密码不正确")},
        {"55006", "ERROR:  database \"attend\" is being accessed by other users",
         QStringLiteral("其他用户正在使用数据库, 请所有用户退出系统后再试")},
        // a message raised on purpose keeps its words, without prefix and quoted statement
        {"P0001", "QPSQL: Unable to create query: ERROR:  工号 X1 不存在\nCONTEXT:  PL/pgSQL function f() line 3",
         QStringLiteral("工号 X1 不存在")},
        {"42P01", "ERROR:  relation \"nosuch\" does not exist\nLINE 1: select * from nosuch\n                      ^",
         QStringLiteral("数据表不存在: nosuch")},
        {"42703", "ERROR:  column \"zdy_gone\" does not exist\nLINE 1: select * from p where zdy_gone = $1\n ^",
         QStringLiteral("字段不存在: zdy_gone")},
        {"42703", "ERROR:  column p.zdy does not exist", QStringLiteral("字段不存在: p.zdy")},
        {"42P01", "ERROR:  relation \"新 表\" does not exist", QStringLiteral("数据表不存在: 新 表")},
        // a server that answers in another language still gives the sentence
        {"42703", "错误:  字段 \"zdy\" 不存在", QStringLiteral("字段不存在")},
        {"42601", "ERROR:  syntax error at or near \"emp_name\"\nLINE 1: select * from p where emp_no = $1 emp_name",
         QStringLiteral("语法错误")},
    };
    // The rows have no name, so the driver text is printed to tell which one failed; EXPECT_EQ
    // lets the remaining rows run.
    for (const auto &c : cases)
        EXPECT_EQ(DbReason::fromPostgres(QString::fromLatin1(c.state), QString::fromUtf8(c.text)), c.want) << c.text;
}

// The constraint codes share the primary code 19 but expect different sentences: duplicate,
// missing value, or the trigger's own words. Cutting a code down to its primary part would
// therefore leave only the text to tell them apart.
TEST(DbReason, SqliteCodesAndTexts)
{
    const struct {
        // A primary or an extended result code. The low byte of an extended code is the primary
        // one: SQLITE_BUSY_SNAPSHOT is 517, that is 2 * 256 + 5, and 5 is SQLITE_BUSY.
        int code;
        // Qt's phrase stands before SQLite's message in some rows and after it in others, so it
        // has to go from either end. With "(No error)" nothing useful remains and the general
        // sentence is expected.
        const char *text;
        QString want;
    } cases[] = {
        {SQLITE_BUSY, "database is locked", kLock},
        {SQLITE_BUSY_SNAPSHOT, "database is locked", kLock},
        {SQLITE_LOCKED, "database table is locked", kLock},
        // Qt's driver passes no code for some failures: the text tells
        {0, "Unable to fetch row: database is locked", kLock},
        {0, "database is locked Unable to begin transaction", kLock},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: p.emp_no", QStringLiteral("数据重复: 已经有相同的记录")},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: p.id", QStringLiteral("数据重复: 已经有相同的记录")},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: p.emp_no", QStringLiteral("必须填写的数据没有填写")},
        {SQLITE_FULL, "database or disk is full", QStringLiteral("磁盘已满, 请清理磁盘空间后再试")},
        {SQLITE_NOTADB, "file is not a database", QStringLiteral("不是数据库文件")},
        {SQLITE_IOERR_WRITE, "disk I/O error", QStringLiteral("读写数据库文件出错")},
        {SQLITE_CONSTRAINT_TRIGGER, "Unable to fetch row: 工号 X1 不存在", QStringLiteral("工号 X1 不存在")},
        {SQLITE_ERROR, "no such table: nosuch Unable to execute statement", QStringLiteral("数据表不存在: nosuch")},
        {SQLITE_ERROR, "no such column: zdy_gone Unable to execute statement", QStringLiteral("字段不存在: zdy_gone")},
        {SQLITE_ERROR, "near \"emp_name\": syntax error Unable to execute statement", QStringLiteral("语法错误")},
        {SQLITE_ERROR, "(No error) Unable to fetch row", QStringLiteral("数据库操作失败")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DbReason::fromSqlite(c.code, QString::fromUtf8(c.text)), c.want) << c.text;
}

// Goes through fromSqlError, which gets a whole QSqlError and has to find out which database it
// came from. A numeric native code does not settle that: 23505 is a PostgreSQL state, 5 an SQLite
// code.
TEST(DbReason, QtErrorsOfBothDrivers)
{
    // QPSQL's own shape: the SQLSTATE as the native code and once more in
    // brackets after the quoted statement; many states are digits alone
    const struct {
        const char *state;
        // The closing bracket with the state must not reach the clerk: the P0001 row expects only
        // the raised sentence, without its CONTEXT line and "(P0001)".
        const char *text;
        QString want;
    } qpsql[] = {
        {"42703",
         "ERROR:  column \"zz\" does not exist\nLINE 1: PREPARE qpsqlpstmt_1 AS select * from tt where zz = $1\n"
         "                                                       ^\n(42703)",
         QStringLiteral("字段不存在: zz")},
        {"23505",
         "ERROR:  duplicate key value violates unique constraint \"p_pkey\"\nDETAIL:  Key (id)=(1) already exists.\n(23505)",
         QStringLiteral("数据重复: 已经有相同的记录")},
        {"22012", "ERROR:  division by zero\n(22012)", QStringLiteral("除数为零")},
        {"P0001", "ERROR:  工号 X1 不存在\nCONTEXT:  PL/pgSQL function f() line 3 at RAISE\n(P0001)",
         QStringLiteral("工号 X1 不存在")},
    };
    // QSqlError takes the driver's text first, then the database's text, the type and the native
    // code as a string. Only the second and the last differ between rows.
    for (const auto &c : qpsql)
        EXPECT_EQ(DbReason::fromSqlError(QSqlError(QStringLiteral("QPSQL: Unable to prepare statement"),
                                                   QString::fromUtf8(c.text), QSqlError::StatementError,
                                                   QString::fromLatin1(c.state))),
                  c.want)
            << c.text;

    // The SQLite counterpart: no QPSQL in the driver text, and "5" is SQLITE_BUSY written as a
    // string.
    EXPECT_EQ(DbReason::fromSqlError(QSqlError(QStringLiteral("Unable to fetch row"), QStringLiteral("database is locked"),
                                               QSqlError::StatementError, QStringLiteral("5"))),
              kLock);
    // Here the database text has no bracketed state at its end, so the reason must not depend on
    // finding one.
    EXPECT_EQ(DbReason::fromSqlError(QSqlError(QStringLiteral("QPSQL: Unable to create query"),
                                               QStringLiteral("ERROR:  canceling statement due to lock timeout"),
                                               QSqlError::StatementError, QStringLiteral("55P03"))),
              kLock);
}

// What an exception out of the library or the program says never reaches a
// clerk; the system's own exceptions keep their sentence.
TEST(DbReason, ForeignExceptions)
{
    // Expected wherever the exception's text is of no use to a clerk, an empty text included.
    const QString internal = QStringLiteral("程序内部错误");
    // The thrower lambdas capture these three locals by reference, which holds because they are
    // called before the test body ends. Index 5 of three elements makes at() throw.
    std::vector<int> three(3);
    std::optional<int> none;
    // Holds the int, so asking for the QString throws bad_variant_access.
    std::variant<int, QString> number = 1;
    const struct {
        const char *name;
        // Real library calls raise several of these. bad_cast, bad_optional_access,
        // bad_variant_access and bad_function_call do not derive from logic_error, so handling
        // logic_error alone would miss them.
        std::function<void()> thrower;
        QString want;
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, QStringLiteral("内存不足, 请关闭其他程序后再试")},
        {"own sentence", [] { throw std::runtime_error("文件已损坏"); }, QStringLiteral("文件已损坏")},
        {"driver words", [] { throw std::runtime_error("QSQLITE: Unable to fetch row: 工号 X1 不存在"); },
         QStringLiteral("工号 X1 不存在")},
        {"bad_cast", [] { throw std::bad_cast(); }, internal},
        {"out of range", [&] { (void)three.at(5); }, internal},
        {"length", [] { throw std::length_error("basic_string::_M_create"); }, internal},
        {"logic", [] { throw std::logic_error("unknown function"); }, internal},
        {"optional", [&] { (void)none.value(); }, internal},
        {"variant", [&] { (void)std::get<QString>(number); }, internal},
        {"function", [] { std::function<void()>()(); }, internal},
        {"std text", [] { throw std::runtime_error("std::future_error"); }, internal},
        {"empty text", [] { throw std::runtime_error(""); }, internal},
        {"decimal overflow",
         [] { (void)(*Decimal::parse(QStringLiteral("1e30")) * *Decimal::parse(QStringLiteral("1e30"))); },
         QStringLiteral("数值超出范围")},
    };
    // ADD_FAILURE records a thrower that returns normally and the loop goes on with the next row.
    for (const auto &c : cases) {
        try {
            c.thrower();
            ADD_FAILURE() << c.name << " did not throw";
        } catch (const std::exception &e) {
            // Caught by reference, so fromException still sees the exception's real type: a
            // runtime_error may keep its own sentence, while a logic_error becomes the internal
            // one whatever it says.
            EXPECT_EQ(DbReason::fromException(e), c.want) << c.name;
        }
    }
}

}  // namespace

}  // namespace testfile_database_dbreason_test
