#include "database/sqlfunctions.h"
#include "database/database.h"
#include "kernel/birthday.h"
#include "kernel/decimal.h"
#include "kernel/pinyin.h"

#include <QSqlDriver>
#include <QStringEncoder>
#include <sqlite3.h>
#include <type_traits>

namespace SqlFunctions {

namespace {

// left(text, n) as SQL Server and PostgreSQL have it, so that shared SQL
// texts can take a prefix the same way on both databases.
void sqlLeft(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const int n = sqlite3_value_int(argv[1]);
    const QByteArray r = s.left(qMax(0, n)).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// fun_getPY(text): the pinyin initial of each Chinese character, every other
// character unchanged; NULL stays NULL.
void sqlFunGetPy(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    const QByteArray r = Pinyin::initials(s).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// fun_pykey(text): a key that orders names the way Chinese readers look
// them up. Each character gives nine ASCII characters: its pinyin initial
// (a Latin letter in upper case, "0" for anything else), then its GB18030
// code as eight hex digits, zero-padded. GB2312's first level is in pinyin
// order, so characters of one initial follow their full pinyin; the fixed
// width keeps the blocks aligned under any collation. NULL stays NULL.
void sqlFunPyKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    QStringEncoder gb18030("GB18030");
    QByteArray r;
    for (const char32_t cp : s.toUcs4()) {
        char initial = '0';
        if (cp >= 'a' && cp <= 'z')
            initial = char(cp - 32);
        else if (cp >= 'A' && cp <= 'Z')
            initial = char(cp);
        else if (cp >= 0x80 && Pinyin::initialOf(cp) != 0)
            initial = Pinyin::initialOf(cp);
        const QByteArray bytes = gb18030.encode(QString::fromUcs4(&cp, 1));
        r += initial;
        r += bytes.toHex().rightJustified(8, '0');
    }
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// GetBirthDay(birth[, today]): the date of the next birthday on or after
// today (the connection's local date when not given), as ISO text; a
// 29 February birthday comes on 28 February in other years. NULL or a text
// that is no date gives NULL.
QDate sqliteDateArg(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)));
    return QDate::fromString(s.left(10), Qt::ISODate);
}

void sqlGetBirthDay(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QDate today = argc > 1 ? sqliteDateArg(argv[1]) : QDate::currentDate();
    const QDate next = NextBirthday(sqliteDateArg(argv[0]), today);
    if (!next.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray r = next.toString(Qt::ISODate).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

// The collation of decimal columns, which SQLite keeps as text so that every
// digit comes back: orders and compares them by value.
int decimalCollation(void *, int an, const void *a, int bn, const void *b)
{
    return CompareDecimalTexts(static_cast<const char *>(a), an, static_cast<const char *>(b), bn);
}

// exact_sum(x): the sum of decimal columns, which SQLite keeps as text;
// its own SUM would add them as binary doubles. NULLs and texts that are not
// numbers are passed over; no number at all gives NULL, as SUM does. The
// result is an integer while every value was one, else the exact text.
struct ExactSum {
    Decimal total;
    bool any;
    bool fraction;
};

// The sum in SQLite's zero-filled aggregate memory. SQLite aligns it to 8
// bytes only, and Decimal's 128-bit units need 16 (code that copies them
// with aligned instructions crashes otherwise): the sum sits at the first
// aligned address of a block with room to spare. Without create, the block
// of a group that had rows, or nothing.
ExactSum *exactSumOf(sqlite3_context *ctx, bool create)
{
    void *block = sqlite3_aggregate_context(ctx, create ? int(sizeof(ExactSum) + alignof(ExactSum)) : 0);
    if (!block)
        return nullptr;
    const auto at = reinterpret_cast<quintptr>(block);
    return reinterpret_cast<ExactSum *>((at + alignof(ExactSum) - 1) & ~quintptr(alignof(ExactSum) - 1));
}

// The common stored form, "-12.50" with at most 18 digits, read without
// building a string; anything else goes through Decimal::parse.
std::optional<Decimal> plainDecimal(const unsigned char *text, int size)
{
    int i = 0;
    bool negative = false;
    if (i < size && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 units = 0;
    int digits = 0;
    int scale = -1;
    for (; i < size; ++i) {
        const unsigned char c = text[i];
        if (c == '.' && scale < 0) {
            scale = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > 18)
            return std::nullopt;
        units = units * 10 + (c - '0');
        if (scale >= 0)
            ++scale;
    }
    if (digits == 0)
        return std::nullopt;
    return Decimal::fromUnits(negative ? -units : units, qMax(scale, 0));
}

void exactSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    ExactSum *sum = exactSumOf(ctx, true);
    if (!sum)
        return;
    std::optional<Decimal> value;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        value = Decimal(qint64(sqlite3_value_int64(argv[0])));
        break;
    case SQLITE_FLOAT:
        value = Decimal::fromVariant(sqlite3_value_double(argv[0]));
        sum->fraction = true;
        break;
    case SQLITE_TEXT: {
        const unsigned char *text = sqlite3_value_text(argv[0]);
        value = plainDecimal(text, sqlite3_value_bytes(argv[0]));
        if (!value)
            value = Decimal::parse(QString::fromUtf8(reinterpret_cast<const char *>(text)));
        if (value && value->scale() > 0)
            sum->fraction = true;
        break;
    }
    default:
        return;
    }
    if (!value)
        return;
    try {
        sum->total += *value;
        sum->any = true;
    } catch (const DecimalOverflow &) {
        sqlite3_result_error(ctx, "exact_sum overflow", -1);
    }
}

void exactSumFinal(sqlite3_context *ctx)
{
    ExactSum *sum = exactSumOf(ctx, false);
    if (!sum || !sum->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!sum->fraction && sum->total.scale() == 0) {
        bool ok = false;
        const qint64 n = sum->total.toString().toLongLong(&ok);
        if (ok) {
            sqlite3_result_int64(ctx, n);
            return;
        }
    }
    const QByteArray r = sum->total.toString().toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

}  // namespace

void registerOnSqlite(Database &db)
{
    QVariant v = db.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *h = *static_cast<sqlite3 *const *>(v.data());
    if (!h)
        return;
    sqlite3_create_function(h, "left", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlLeft, nullptr, nullptr);
    sqlite3_create_function(h, "fun_getPY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlFunGetPy, nullptr, nullptr);
    sqlite3_create_function(h, "fun_pykey", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlFunPyKey, nullptr, nullptr);
    sqlite3_create_function(h, "GetBirthDay", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlGetBirthDay, nullptr,
                            nullptr);
    // the day changes under it: not deterministic
    sqlite3_create_function(h, "GetBirthDay", 1, SQLITE_UTF8, nullptr, sqlGetBirthDay, nullptr, nullptr);
    // zeroed memory is a Decimal of 0: the aggregate context needs no constructor
    static_assert(std::is_trivially_copyable_v<Decimal> && std::is_trivially_destructible_v<Decimal>);
    sqlite3_create_function(h, "exact_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, exactSumStep,
                            exactSumFinal);
    sqlite3_create_collation(h, "DECIMAL", SQLITE_UTF8, nullptr, decimalCollation);
}

// The PostgreSQL fun_getPY carries the program's own table as a text of one
// letter per code point ("." for none), so both databases give the same
// initials. The text holds no ":" or "?", which the statement runner would
// take for parameter markers.
static QString postgresFunGetPy()
{
    const Pinyin::Table t = Pinyin::table();
    const int first = int(t.blockFirst);
    const int last = first + int(t.blockLetters.size()) - 1;
    QStringList extras;
    for (const auto &e : t.extras)
        extras << QStringLiteral("WHEN %1 THEN '%2'").arg(int(e.first)).arg(QChar::fromLatin1(e.second));
    return QStringLiteral(
               "CREATE OR REPLACE FUNCTION fun_getpy(s text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $pinyin$\n"
               "DECLARE\n"
               "  letters constant text DEFAULT '%1';\n"
               "  r text DEFAULT '';\n"
               "  c text;\n"
               "  k integer;\n"
               "  l text;\n"
               "BEGIN\n"
               "  IF s IS NULL THEN RETURN NULL; END IF;\n"
               "  FOR i IN 1..char_length(s) LOOP\n"
               "    c = substr(s, i, 1);\n"
               "    k = ascii(c);\n"
               "    IF k BETWEEN %2 AND %3 THEN\n"
               "      l = nullif(substr(letters, k - %2 + 1, 1), '.');\n"
               "    ELSE\n"
               "      l = CASE k %4 ELSE NULL END;\n"
               "    END IF;\n"
               "    r = r || coalesce(l, c);\n"
               "  END LOOP;\n"
               "  RETURN r;\n"
               "END\n"
               "$pinyin$")
        .arg(QString::fromLatin1(t.blockLetters).replace(u'?', u'.'))
        .arg(first)
        .arg(last)
        .arg(extras.join(u' '));
}

// fun_pykey as the SQLite function computes it, on top of fun_getpy.
static QString postgresFunPyKey()
{
    return QStringLiteral(
        "CREATE OR REPLACE FUNCTION fun_pykey(s text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $pykey$\n"
        "DECLARE\n"
        "  r text DEFAULT '';\n"
        "  c text;\n"
        "  k integer;\n"
        "  l text;\n"
        "BEGIN\n"
        "  IF s IS NULL THEN RETURN NULL; END IF;\n"
        "  FOR i IN 1..char_length(s) LOOP\n"
        "    c = substr(s, i, 1);\n"
        "    k = ascii(c);\n"
        "    IF k BETWEEN 97 AND 122 THEN\n"
        "      l = chr(k - 32);\n"
        "    ELSIF k BETWEEN 65 AND 90 THEN\n"
        "      l = c;\n"
        "    ELSIF k < 128 THEN\n"
        "      l = '0';\n"
        "    ELSE\n"
        "      l = fun_getpy(c);\n"
        "      IF l = c THEN l = '0'; END IF;\n"
        "    END IF;\n"
        "    r = r || l || lpad(encode(convert_to(c, 'GB18030'), 'hex'), 8, '0');\n"
        "  END LOOP;\n"
        "  RETURN r;\n"
        "END\n"
        "$pykey$");
}

// GetBirthDay as the SQLite function computes it. Assignments use "=" and
// casts CAST(): the text must hold no ":" (see above).
static QStringList postgresGetBirthDay()
{
    return {QStringLiteral(
                "CREATE OR REPLACE FUNCTION getbirthday(b date, t date) RETURNS date LANGUAGE plpgsql IMMUTABLE AS $bd$\n"
                "DECLARE\n"
                "  y integer;\n"
                "  d date;\n"
                "BEGIN\n"
                "  IF b IS NULL OR t IS NULL THEN RETURN NULL; END IF;\n"
                "  FOR i IN 0..1 LOOP\n"
                "    y = CAST(extract(year FROM t) AS integer) + i;\n"
                "    IF extract(month FROM b) = 2 AND extract(day FROM b) = 29\n"
                "       AND NOT (y % 4 = 0 AND (y % 100 <> 0 OR y % 400 = 0)) THEN\n"
                "      d = make_date(y, 2, 28);\n"
                "    ELSE\n"
                "      d = make_date(y, CAST(extract(month FROM b) AS integer), CAST(extract(day FROM b) AS integer));\n"
                "    END IF;\n"
                "    IF d >= t THEN RETURN d; END IF;\n"
                "  END LOOP;\n"
                "  RETURN d;\n"
                "END\n"
                "$bd$"),
            QStringLiteral("CREATE OR REPLACE FUNCTION getbirthday(b date) RETURNS date LANGUAGE sql STABLE AS "
                           "$bd1$ SELECT getbirthday(b, current_date) $bd1$")};
}

QStringList postgresDefinitions()
{
    return QStringList{postgresFunGetPy(), postgresFunPyKey()} + postgresGetBirthDay();
}

}  // namespace SqlFunctions
