#include "core/condquery.h"

#include "core/grid/gridsql.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/texthelpers.h"

#include <QDate>

namespace {

const QString kContains = QStringLiteral("包含");
const QString kTrue = QStringLiteral("為真");
const QString kFalse = QStringLiteral("為假");

// Field names come from the caller's lists, not from the user, but are still
// checked: "[name]" loses its brackets, anything not a plain name is refused.
QString fieldSql(const QString &name)
{
    return Dialect::checkedIdentifier(StripBrackets(name.trimmed()));
}

QString checkedFrom(const QString &text, const QStringList &allowed)
{
    if (!allowed.contains(text))
        throw DbError(QStringLiteral("不允许的条件: %1").arg(text));
    return text;
}

QString connectiveSql(const QString &c)
{
    checkedFrom(c, ConditionConnectives());
    if (c == QStringLiteral("並且"))
        return QStringLiteral("AND");
    if (c == QStringLiteral("或者"))
        return QStringLiteral("OR");
    return QString();
}

// A day typed as 2026-3-5, 2026/3/5, 2026.3.5 or 20260305 compares as
// 2026-03-05: the embedded database holds days as ISO text and compares them
// as text. Anything else (a time of day included) goes as typed.
QString isoDate(const QString &typed)
{
    for (const QString &format : {QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d"),
                                  QStringLiteral("yyyyMMdd")}) {
        const QDate d = QDate::fromString(typed, format);
        if (d.isValid())
            return d.toString(Qt::ISODate);
    }
    return typed;
}

// The operator and value a field's type gives: a boolean compares = 1 for
// "為真" and = 0 otherwise; text and date values are trimmed.
void valueFor(const ConditionTerm &t, QString &op, QString &value)
{
    op = checkedFrom(t.op.trimmed(), ConditionOperators());
    value = t.value;
    switch (t.field.kind) {
    case CondFieldKind::Boolean:
        value = op == kTrue ? QStringLiteral("1") : QStringLiteral("0");
        op = QStringLiteral("=");
        break;
    case CondFieldKind::Text:
        value = value.trimmed();
        break;
    case CondFieldKind::DateTime:
        value = isoDate(value.trimmed());
        break;
    case CondFieldKind::Other:
        break;
    }
    if (op == kTrue || op == kFalse)  // only booleans are true or false
        throw DbError(QStringLiteral("只有逻辑字段才能判断真假!"));
}

BoundCondition compare(const ConditionTerm &t, bool trimContains, QString *displayCore)
{
    QString op, value;
    valueFor(t, op, value);
    BoundCondition c;
    const QString f = fieldSql(t.field.name);
    const bool contains = op == kContains;
    if (t.compareWithField) {
        const QString f2 = fieldSql(t.otherField.name);
        // "包含" against another field looks for that field's value
        // (its % and _ are characters it holds, not wildcards)
        c.sql = contains ? QStringLiteral("%1 like '%' || replace(replace(replace(%2,'\\','\\\\'),'%','\\%'),'_','\\_') "
                                          "|| '%' escape '\\'")
                               .arg(f, f2)
                         : f + op + f2;
        if (displayCore)
            *displayCore = contains ? t.field.caption + u' ' + op + u' ' + t.otherField.caption : t.field.caption + op + t.otherField.caption;
        return c;
    }
    if (contains) {
        const QString v = trimContains ? value.trimmed() : value;
        // literally, as the quick boxes match: % and _ typed are no wildcards
        c.sql = f + QStringLiteral(" like ? escape '\\'");
        c.params << GridSql::likePattern(v, MatchType::Anywhere);
        if (displayCore)
            *displayCore = t.field.caption + u' ' + op + u' ' + v;
    } else {
        c.sql = f + op + QStringLiteral("?");
        c.params << value;
        if (displayCore) {
            const bool quoted = t.field.kind == CondFieldKind::Text || t.field.kind == CondFieldKind::DateTime;
            *displayCore = t.field.caption + op + (quoted ? u'\'' + value + u'\'' : value);
        }
    }
    return c;
}

}  // namespace

QStringList ConditionOperators()
{
    return {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="), QStringLiteral("<="),
            QStringLiteral("<>"), kContains, kTrue, kFalse};
}

QStringList ConditionLeftBrackets()
{
    return {QString(), QStringLiteral("("), QStringLiteral("(("), QStringLiteral("((("), QStringLiteral("(((("), QStringLiteral("(((((")};
}

QStringList ConditionRightBrackets()
{
    return {QString(), QStringLiteral(")"), QStringLiteral("))"), QStringLiteral(")))"), QStringLiteral("))))"), QStringLiteral(")))))")};
}

QStringList ConditionConnectives()
{
    return {QString(), QStringLiteral("並且"), QStringLiteral("或者")};
}

namespace ConditionBuilder {

BoundCondition comparison(const ConditionTerm &t, bool trimContains)
{
    QString display;
    BoundCondition c = compare(t, trimContains, &display);
    c.display = display;
    return c;
}

BoundCondition term(const ConditionTerm &t)
{
    const QString l = checkedFrom(t.leftBracket, ConditionLeftBrackets());
    const QString r = checkedFrom(t.rightBracket, ConditionRightBrackets());
    const QString conn = connectiveSql(t.connective);
    QString display;
    BoundCondition c = compare(t, true, &display);
    c.sql = l + c.sql + r + u' ' + conn;
    c.display = l + display + r + u' ' + t.connective;
    return c;
}

BoundCondition join(const QList<BoundCondition> &terms)
{
    BoundCondition out;
    QString sql;
    for (const BoundCondition &t : terms) {
        sql += t.sql + u' ';
        out.params += t.params;
    }
    sql = sql.trimmed();
    for (const QString &tail : {QStringLiteral(" AND"), QStringLiteral(" OR")})
        if (sql.endsWith(tail)) {
            sql.chop(tail.size());
            break;
        }
    out.sql = sql.trimmed();
    return out;
}

BoundCondition selectFrom(const QString &table, const BoundCondition &condition, const BoundCondition &scope)
{
    BoundCondition out = condition;
    out.sql = QStringLiteral("select * from ") + Dialect::checkedIdentifier(table) + QStringLiteral(" where ");
    if (scope.isEmpty()) {
        out.sql += condition.sql;
    } else {
        out.sql += u'(' + condition.sql + QStringLiteral(") and ") + scope.sql;
        out.params += scope.params;
    }
    return out;
}

}  // namespace ConditionBuilder
