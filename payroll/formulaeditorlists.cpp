/*
 * Holds the fixed tables of functions and period variables shown in the formula editor, and reads
 * the captions of person columns from the account's catalogue table. The tables are gathered in
 * kGroups, where the group list, the entries, the descriptions and the insert text are looked up
 * by exact name, so a name returned by one call is the key for the next. Of the public functions
 * only editorColumnTitles queries the database; the others work from constants and their
 * arguments. The tables decide what is displayed, not what can be computed: the evaluator has its
 * own function list.
 */
#include "payroll/formulaeditorlists.h"

#include "core/accounttables.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

struct Entry {
    const char16_t *name;
    const char16_t *description;
};

// Not a row of kGroups: editorFunctionGroups puts it first and editorFunctionEntries treats it as
// a wildcard, so no real group may carry this name.
const QString kAllGroup = u"全部函数和变量"_s;

// The functions as the editor offers them, with what each returns and its
// syntax as SQL Server documents it.
const Entry kMath[] = {
    {u"ABS", u"返回数值表达式的绝对值。语法: ABS ( numeric_expression )"},
    {u"CEILING", u"返回大于或等于数值表达式的最小整数。语法: CEILING ( numeric_expression )"},
    {u"FLOOR", u"返回小于或等于数值表达式的最大整数。语法: FLOOR ( numeric_expression )"},
    {u"ROUND", u"返回舍入到指定长度或精度的数值。语法: ROUND ( numeric_expression , length [ , function ] )"},
};
const Entry kDates[] = {
    {u"YEAR", u"返回指定日期的年份。语法: YEAR ( date )"},
    {u"MONTH", u"返回指定日期的月份。语法: MONTH ( date )"},
    {u"DAY", u"返回指定日期是该月的第几天。语法: DAY ( date )"},
    {u"GETDATE", u"返回当前的系统日期和时间。语法: GETDATE ( )"},
    {u"DATEADD", u"返回在指定日期上加上一段时间后的新日期。语法: DATEADD ( datepart , number , date )"},
    {u"DATEDIFF", u"返回两个指定日期之间所跨的日期或时间边界数。语法: DATEDIFF ( datepart , startdate , enddate )"},
    {u"DATENAME", u"返回表示指定日期的指定部分的字符串。语法: DATENAME ( datepart , date )"},
    {u"DATEPART", u"返回表示指定日期的指定部分的整数。语法: DATEPART ( datepart , date )"},
};
const Entry kStrings[] = {
    {u"STR", u"返回由数字转换成的字符串。语法: STR ( float_expression [ , length [ , decimal ] ] )"},
    {u"STUFF", u"返回删除指定位置起指定长度的字符后在该处插入另一字符串的结果。"
               u"语法: STUFF ( character_expression , start , length , character_expression )"},
    {u"LEFT", u"返回字符串从左边开始指定个数的字符。语法: LEFT ( character_expression , integer_expression )"},
    {u"RIGHT", u"返回字符串从右边开始指定个数的字符。语法: RIGHT ( character_expression , integer_expression )"},
    {u"SUBSTRING", u"返回字符串中从指定位置开始的指定长度的部分。语法: SUBSTRING ( expression , start , length )"},
    {u"LEN", u"返回字符串的字符个数，不含尾随空格。语法: LEN ( string_expression )"},
    {u"PATINDEX", u"返回模式在表达式中第一次出现的起始位置，找不到时返回零。语法: PATINDEX ( '%pattern%' , expression )"},
    {u"CHARINDEX", u"返回一个字符串在另一个字符串中的起始位置，找不到时返回零。"
                   u"语法: CHARINDEX ( expression1 , expression2 [ , start_location ] )"},
    {u"REPLACE", u"返回把第一个字符串中出现的所有第二个字符串换成第三个字符串的结果。"
                 u"语法: REPLACE ( 'string_expression1' , 'string_expression2' , 'string_expression3' )"},
};
// The brackets are part of each name. isVariable recognises a variable by the leading "[", and the
// name goes into the formula exactly as it stands here.
const Entry kVariables[] = {
    {u"[帐套年份]", u"系统当前选择帐套的年份，如: 当前帐套为200712月份帐套，则[帐套年份]为2007 。"},
    {u"[帐套月份]", u"系统当前选择帐套的月份，如: 当前帐套为200712月份帐套，则[帐套月份]为12 。"},
    {u"[帐套开始日期]", u"系统当前选择帐套的开始日期，如: 当前帐套为200712月份帐套，则[帐套开始日期]为2007-12-01 。"},
    {u"[帐套结束日期]", u"系统当前选择帐套的结束日期，如: 当前帐套为200712月份帐套，则[帐套结束日期]为2007-12-31 。"},
    {u"[本月总天数]", u"当前选择帐套月份的总天数，如: 当前帐套为200712月份帐套，则[本月总天数]为31 。"},
};

// The range is half-open, end being one past the last entry, which lets tables of different
// lengths share one array.
struct Group {
    const char16_t *name;
    const Entry *begin;
    const Entry *end;
};

const Group kGroups[] = {
    {u"数学函数", std::begin(kMath), std::end(kMath)},
    {u"日期与时间函数", std::begin(kDates), std::end(kDates)},
    {u"字符串函数", std::begin(kStrings), std::end(kStrings)},
    {u"系统变量", std::begin(kVariables), std::end(kVariables)},
};

// The search is exact and case-sensitive, so "round" finds nothing. The result points into a
// static table and needs no release.
const Entry *findEntry(const QString &name)
{
    for (const Group &g : kGroups) {
        for (const Entry *e = g.begin; e != g.end; ++e) {
            if (name == QString::fromUtf16(e->name))
                return e;
        }
    }
    return nullptr;
}

bool isVariable(const QString &entry)
{
    return entry.startsWith(u'[');
}

}  // namespace

QStringList editorItemKinds()
{
    return {kPayItemKind, kAttendKind, kPersonKind, kDormKind};
}

QStringList editorColumnTitles(Database &db, const QString &accountCode, const QString &kind)
{
    // An unknown kind returns before the account code is looked at, so it gives an empty list even
    // with a bad code.
    QStringList tags;
    if (kind == kPayItemKind)
        tags = {u"SYS_SAL"_s};
    else if (kind == kAttendKind)
        tags = {u"ATTEND"_s};
    else if (kind == kPersonKind)
        tags = {u"PERSON"_s, u"USERDEF"_s};
    else if (kind == kDormKind)
        tags = {u"DORM"_s};
    else
        return {};
    // A table name cannot be a bound parameter, so it is pasted into the SQL; the account code
    // passes through checked() first for that reason.
    const QString table = AccountTables::sharedTable(u"dbstru"_s, AccountTables::checked(accountCode));
    QString sql = u"select ctitle from %1 where (tbname=?) and (tag=?"_s.arg(table);
    // The placeholders must match the parameters one for one: the table name plus one or two tags.
    // A kind with three tags would need this line extended.
    if (tags.size() > 1)
        sql += u" or tag=?"_s;
    sql += u") and (dispfld=1) order by dispord, ctitle"_s;
    QVariantList params{u"PERSON"_s};
    for (const QString &t : tags)
        params << t;
    QSqlQuery q = db.query(sql, params);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

QStringList editorFunctionGroups()
{
    QStringList out{kAllGroup};
    for (const Group &g : kGroups)
        out << QString::fromUtf16(g.name);
    return out;
}

QStringList editorFunctionEntries(const QString &group)
{
    QStringList out;
    for (const Group &g : kGroups) {
        if (group != kAllGroup && group != QString::fromUtf16(g.name))
            continue;
        for (const Entry *e = g.begin; e != g.end; ++e)
            out << QString::fromUtf16(e->name);
    }
    return out;
}

QString editorEntryDescription(const QString &entry)
{
    const Entry *e = findEntry(entry);
    return e ? QString::fromUtf16(e->description) : QString();
}

QString editorEntryInsertText(const QString &entry)
{
    if (!findEntry(entry))
        return QString();
    return isVariable(entry) ? entry : entry + u"()"_s;
}

QString editorValueLiteral(const QString &value, bool numeric)
{
    if (numeric)
        return value;
    // Doubling the quotes keeps the literal closed at the right place: it's becomes 'it''s'.
    return u'\'' + QString(value).replace(u'\'', u"''"_s) + u'\'';
}

}  // namespace Payroll
