/*
 * Turns a failure from SQLite, PostgreSQL or the C++ library into a sentence for the clerk. The
 * entry points for Qt errors, raw SQLite handles and libpq results only gather a code and a
 * message and hand them to fromSqlite or fromPostgres. Those two try the code first, then known
 * phrases in the message, and fall back on plainMessage, which strips the driver's wrapping.
 * fromException sorts by exception type instead and shares that last step.
 */
#include "database/dbreason.h"
#include "kernel/decimal.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>
#include <variant>

#include <libpq-fe.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace DbReason {

namespace {

const QString kConnectionLost = u"与数据库服务器的连接已中断, 请检查网络后再试"_s;
const QString kCannotConnect = u"无法连接数据库服务器, 请检查服务器名称、网络和服务器是否已启动"_s;
const QString kLogin = u"数据库登录名或密码不正确"_s;
const QString kNoDatabase = u"数据库不存在"_s;
const QString kDuplicate = u"数据重复: 已经有相同的记录"_s;
const QString kRequired = u"必须填写的数据没有填写"_s;
const QString kReferenced = u"数据被其他记录引用, 或引用的数据不存在"_s;
const QString kInvalid = u"数据不符合要求"_s;
const QString kTooLong = u"数据太长"_s;
const QString kOutOfRange = u"数值超出范围"_s;
const QString kBadFormat = u"数据格式不正确"_s;
const QString kDivideByZero = u"除数为零"_s;
const QString kDiskFull = u"磁盘已满, 请清理磁盘空间后再试"_s;
const QString kNoMemory = u"内存不足, 请关闭其他程序后再试"_s;
const QString kTooManyConnections = u"数据库连接数已满, 请稍后再试"_s;
const QString kTimeout = u"操作超时, 请稍后再试"_s;
const QString kReadOnly = u"数据库是只读的, 无法保存"_s;
const QString kNoRight = u"没有访问该数据的权限"_s;
const QString kDamaged = u"数据库文件已损坏"_s;
const QString kNotADatabase = u"不是数据库文件"_s;
const QString kCannotOpen = u"无法打开数据库文件"_s;
const QString kIo = u"读写数据库文件出错"_s;
const QString kInUse = u"其他用户正在使用数据库, 请所有用户退出系统后再试"_s;
const QString kNoColumn = u"字段不存在"_s;
const QString kNoTable = u"数据表不存在"_s;
const QString kSyntax = u"语法错误"_s;
const QString kInternal = u"程序内部错误"_s;

// QStringView(p) measures up to the terminating null, so the parts must be null-terminated
// literals. An empty list finds nothing.
bool containsAny(const QString &text, std::initializer_list<const char16_t *> parts)
{
    for (const char16_t *p : parts)
        if (text.contains(QStringView(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// The sentence and the name the pattern's first group finds in the
// database's text, without quotes ("字段不存在: zdy1"); the bare sentence
// when it finds none. A column or table another workstation removed, or a
// filter on a field the rows no longer have, is told this way.
QString missing(const QString &sentence, const QRegularExpression &pattern, const QString &message)
{
    const QRegularExpressionMatch m = pattern.match(message);
    if (!m.hasMatch())
        return sentence;
    // From 'column "zdy1" does not exist' the group takes the name with its quotes; they are
    // removed here, so the result ends in ": zdy1".
    QString name = m.captured(1).trimmed();
    name.remove(u'"');
    return name.isEmpty() ? sentence : sentence + u": "_s + name;
}

// Connection failures arrive without SQLSTATE: libpq's texts tell them.
QString fromPostgresText(const QString &message)
{
    // The first group that fits wins: a text with both "SSL SYSCALL error" and "Connection
    // refused" is a lost connection. A "permission denied" text can name a role as well, but it is
    // about rights, so it is kept out of the login group.
    if (containsAny(message, {u"password authentication failed", u"no password supplied", u"Peer authentication failed",
                              u"role \"", u"no pg_hba.conf entry"})
        && !message.contains(u"permission denied"_s, Qt::CaseInsensitive))
        return kLogin;
    if (message.contains(u"database \""_s) && message.contains(u"does not exist"_s))
        return kNoDatabase;
    if (containsAny(message, {u"server closed the connection", u"no connection to the server", u"terminating connection",
                              u"connection to server was lost", u"SSL SYSCALL error"}))
        return kConnectionLost;
    if (containsAny(message, {u"could not connect", u"Connection refused", u"could not translate host name",
                              u"timeout expired", u"Unable to connect", u"No route to host"}))
        return kCannotConnect;
    if (message.contains(u"deadlock detected"_s, Qt::CaseInsensitive))
        return kDeadlock;
    if (containsAny(message, {u"lock timeout", u"could not obtain lock"}))
        return kLockWait;
    return QString();
}

}  // namespace

QString plainMessage(const QString &driverText)
{
    // the severity a server line starts with
    static const QRegularExpression severity(u"^\\s*(?:ERROR|FATAL|PANIC|错误|致命错误):\\s*"_s);
    // what Qt's drivers add wherever they put it
    static const QRegularExpression driverWords(
        u"\\s*(?:QPSQL:|QSQLITE:|\\(No error\\)|Unable to (?:fetch row|create query|execute statement|"
        "prepare statement|execute multiple statements|begin transaction|commit transaction|"
        "rollback transaction|connect|open database))\\s*:?\\s*"_s,
        QRegularExpression::CaseInsensitiveOption);
    // the statement quoted back ("LINE 1: ...", its caret) and the context stay out
    // (and the SQLSTATE QPSQL adds in brackets on a line of its own)
    static const QRegularExpression quoted(
        u"^\\s*(?:LINE \\d+:|第\\d+行|\\^\\s*$|QUERY:|CONTEXT:|背景:|\\([0-9A-Z]{5}\\)\\s*$)"_s);
    QStringList kept;
    for (QString line : driverText.split(u'\n')) {
        // The driver's words go first because the severity pattern is anchored at the line start:
        // in "QPSQL: ERROR: x" it could not match before the prefix is gone. A space replaces them
        // so that the words on either side do not run together.
        line.replace(driverWords, u" "_s);
        line.remove(severity);
        line = line.trimmed();
        if (line.startsWith(u':'))
            line = line.mid(1).trimmed();
        if (quoted.match(line).hasMatch() || line.isEmpty())
            continue;
        kept << line;
    }
    return kept.isEmpty() ? u"数据库操作失败"_s : kept.join(u'\n');
}

QString fromSqlite(int resultCode, const QString &message)
{
    // The low byte of an extended code is its primary code, so variants share a case: 517
    // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY. A code of 0, passed when none is known,
    // matches no case and leaves the decision to the message.
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return kLockWait;
    case SQLITE_FULL:
        return kDiskFull;
    case SQLITE_NOMEM:
        return kNoMemory;
    case SQLITE_READONLY:
        return kReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return kNoRight;
    case SQLITE_CORRUPT:
        return kDamaged;
    case SQLITE_NOTADB:
        return kNotADatabase;
    case SQLITE_CANTOPEN:
        return kCannotOpen;
    case SQLITE_IOERR:
        return kIo;
    case SQLITE_TOOBIG:
        return kTooLong;
    case SQLITE_CONSTRAINT:
        // Here the full code is needed: 2067 is SQLITE_CONSTRAINT_UNIQUE, while the bare primary
        // code 19 does not say which constraint failed and goes on to the text checks below.
        switch (resultCode) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
            return kDuplicate;
        case SQLITE_CONSTRAINT_NOTNULL:
            return kRequired;
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return kReferenced;
        case SQLITE_CONSTRAINT_CHECK:
            return kInvalid;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // Qt's driver does not always pass the code on: its message tells.
    if (containsAny(message, {u"database is locked", u"database table is locked"}))
        return kLockWait;
    if (containsAny(message, {u"UNIQUE constraint failed"}))
        return kDuplicate;
    if (containsAny(message, {u"NOT NULL constraint failed"}))
        return kRequired;
    if (containsAny(message, {u"FOREIGN KEY constraint failed"}))
        return kReferenced;
    if (containsAny(message, {u"database or disk is full"}))
        return kDiskFull;
    if (containsAny(message, {u"file is not a database"}))
        return kNotADatabase;
    if (containsAny(message, {u"out of memory"}))
        return kNoMemory;
    static const QRegularExpression noColumn(u"no such column: (\\S+)"_s);
    static const QRegularExpression noTable(u"no such table: (\\S+)"_s);
    // A missing column, a missing table and a syntax error all arrive as the general SQLITE_ERROR,
    // so only the text tells them apart.
    if (message.contains(u"no such column"_s))
        return missing(kNoColumn, noColumn, message);
    if (message.contains(u"no such table"_s))
        return missing(kNoTable, noTable, message);
    if (message.contains(u"syntax error"_s))
        return kSyntax;
    return plainMessage(message);
}

QString fromPostgres(const QString &sqlState, const QString &message)
{
    // The table holds addresses of the sentences, not copies, so a QString is copied only for the
    // entry that matches. States are compared whole; a class of states needs its own startsWith
    // test below.
    static const struct {
        const char *state;
        const QString *reason;
    } exact[] = {
        {"55P03", &kLockWait},       {"40P01", &kDeadlock},     {"40001", &kLockWait},   {"23505", &kDuplicate},
        {"23502", &kRequired},       {"23503", &kReferenced},   {"23514", &kInvalid},    {"22001", &kTooLong},
        {"22003", &kOutOfRange},     {"22P02", &kBadFormat},    {"22007", &kBadFormat},  {"22008", &kBadFormat},
        {"22012", &kDivideByZero},   {"53100", &kDiskFull},     {"53200", &kNoMemory},   {"53300", &kTooManyConnections},
        {"57014", &kTimeout},        {"25006", &kReadOnly},     {"42501", &kNoRight},    {"28P01", &kLogin},
        {"28000", &kLogin},          {"3D000", &kNoDatabase},   {"57P01", &kConnectionLost},
        {"57P02", &kConnectionLost}, {"57P03", &kCannotConnect}, {"XX001", &kDamaged},   {"XX002", &kDamaged},
        {"55006", &kInUse},
    };
    const QString state = sqlState.trimmed().toUpper();
    for (const auto &e : exact)
        if (state == QLatin1StringView(e.state))
            return *e.reason;
    // a whole class: connection exceptions
    if (state.startsWith(u"08"_s))
        return kConnectionLost;
    // The quoted alternative comes first so that a name with spaces is taken whole; an unquoted
    // name ends at the first blank. A server answering in another language does not match, and
    // missing() then gives the bare sentence.
    static const QRegularExpression noColumn(u"column (\"[^\"]*\"|\\S+) does not exist"_s);
    static const QRegularExpression noTable(u"relation (\"[^\"]*\"|\\S+) does not exist"_s);
    if (state == u"42703"_s)
        return missing(kNoColumn, noColumn, message);
    if (state == u"42P01"_s)
        return missing(kNoTable, noTable, message);
    if (state == u"42601"_s)
        return kSyntax;
    const QString byText = fromPostgresText(message);
    // A phrase counts only where the state leaves the matter open. With state 42704, 'role "x"
    // does not exist' fits the login group, yet the server has already named another cause, so its
    // own text is shown.
    if (!byText.isEmpty() && (state.isEmpty() || state.startsWith(u"08"_s) || state.startsWith(u"55"_s)))
        return byText;
    return plainMessage(message);
}

QString fromSqlError(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    const QString driver = error.driverText().trimmed();
    // The driver's text goes in front of the database's because the test for "QPSQL" below looks
    // at the start of the joined text. It is left out when the database's text already contains
    // it.
    if (text.isEmpty())
        text = driver;
    else if (!driver.isEmpty() && !text.contains(driver))
        text = driver + u": "_s + text;
    const QString code = error.nativeErrorCode().trimmed();
    // QPSQL gives the SQLSTATE (five characters, often digits alone: 23505,
    // 42703), QSQLITE SQLite's result code.
    bool numeric = false;
    const int sqliteCode = code.toInt(&numeric);
    // The code alone cannot name the database: "42P01" is plainly no SQLite code, but "23505" also
    // parses as a number and needs the QPSQL prefix to be read as an SQLSTATE. A code that is not
    // five characters long is dropped, and the message decides.
    if (text.startsWith(u"QPSQL"_s) || (!code.isEmpty() && !numeric))
        return fromPostgres(code.size() == 5 ? code : QString(), text);
    return fromSqlite(numeric ? sqliteCode : 0, text);
}

QString fromSqliteHandle(sqlite3 *handle)
{
    // SQLite keeps only the latest failure on a handle, so call this before anything else uses the
    // handle. The extended code is asked for because fromSqlite needs it to tell the constraints
    // apart.
    return fromSqlite(sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle)));
}

QString fromPgResult(const pg_result *result, const pg_conn *connection)
{
    QString message = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : QString();
    if (message.isEmpty() && connection)
        message = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    // PQresultErrorField gives null when the result has no such field, which becomes an empty
    // state, and fromPostgres then goes by the text. With neither result nor connection the answer
    // is plainMessage's general sentence. The result is only read; clearing it stays with the
    // caller.
    const QString state = result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    return fromPostgres(state, message);
}

QString fromException(const std::exception &e)
{
    // The specific types are tested before the broad list below, so neither can be swallowed by a
    // base class named there.
    if (dynamic_cast<const std::bad_alloc *>(&e))
        return kNoMemory;
    // an exact amount beyond 38 digits, as the database says of a number
    // beyond its column
    if (dynamic_cast<const DecimalOverflow *>(&e))
        return kOutOfRange;
    // The library's own faults ("vector::_M_range_check: __n (which is 5)
    // ...", "bad optional access") and the program's logic errors mean
    // nothing to a clerk.
    if (dynamic_cast<const std::logic_error *>(&e) || dynamic_cast<const std::bad_cast *>(&e)
        || dynamic_cast<const std::bad_typeid *>(&e) || dynamic_cast<const std::bad_function_call *>(&e)
        || dynamic_cast<const std::bad_optional_access *>(&e) || dynamic_cast<const std::bad_variant_access *>(&e)
        || dynamic_cast<const std::bad_weak_ptr *>(&e) || dynamic_cast<const std::bad_exception *>(&e))
        return kInternal;
    // Other exceptions, such as a std::runtime_error, keep their text. The what() of a DbError
    // also carries the statement on its own line, which plainMessage would not recognise as SQL;
    // its reason() gives the text without it.
    const QString what = QString::fromUtf8(e.what()).trimmed();
    // A what() that is empty or only a type name such as "std::exception" says nothing to a clerk.
    if (what.isEmpty() || what.startsWith(u"std::"_s))
        return kInternal;
    return plainMessage(what);
}

}  // namespace DbReason
