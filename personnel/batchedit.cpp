#include "personnel/batchedit.h"

#include "core/tablechanges.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/decimal.h"

#include <QRegularExpression>
#include <limits>

namespace BatchEdit {

namespace {

const QString kNumbersOnly = QStringLiteral("该字段只允许输入数字!");

// The numbers in brackets of a type: "numeric(18,2)" gives 18 and 2.
QList<int> typeArguments(const QString &type)
{
    static const QRegularExpression rx(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\)"));
    const QRegularExpressionMatch m = rx.match(type);
    QList<int> out;
    if (m.hasMatch()) {
        out << m.captured(1).toInt();
        if (!m.captured(2).isEmpty())
            out << m.captured(2).toInt();
    }
    return out;
}

// A name of the table as SQL text: checked, then quoted as the database holds it.
QString columnSql(const QString &name)
{
    if (!Dialect::isSafeIdentifier(name) && !ColumnOps::isPayColumnCode(name))
        throw DbError(QStringLiteral("非法的表名或字段名: %1").arg(name));
    return Dialect::quoteIdent(name);
}

}  // namespace

Column columnOfType(const QString &name, const QString &declaredType)
{
    Column c;
    c.name = name;
    const QString t = declaredType.trimmed().toLower();
    const QList<int> args = typeArguments(t);
    if (t.startsWith(QStringLiteral("smallint")) || t.startsWith(QStringLiteral("bit"))
        || t.startsWith(QStringLiteral("bool"))) {
        c.kind = Kind::Boolean;
    } else if (t.startsWith(QStringLiteral("numeric")) || t.startsWith(QStringLiteral("decimal"))) {
        c.kind = Kind::Decimal;
        c.precision = args.value(0, 18);
        c.scale = args.value(1, 0);
    } else if (t.startsWith(QStringLiteral("bigint"))) {
        c.kind = Kind::Integer;
        c.is64 = true;
    } else if (t.startsWith(QStringLiteral("int"))) {
        c.kind = Kind::Integer;
    } else if (t.startsWith(QStringLiteral("real")) || t.startsWith(QStringLiteral("double"))
               || t.startsWith(QStringLiteral("float"))) {
        c.kind = Kind::Real;
    } else if (t == QStringLiteral("date")) {
        c.kind = Kind::Date;
    } else if (t.startsWith(QStringLiteral("datetime")) || t.startsWith(QStringLiteral("timestamp"))) {
        c.kind = Kind::DateTime;
    } else if (t.contains(QStringLiteral("char")) || t.startsWith(QStringLiteral("text"))
               || t.startsWith(QStringLiteral("citext"))) {
        c.kind = Kind::Text;
        c.size = args.value(0, 0);
    }
    return c;
}

std::optional<Column> describe(Database &db, const QString &table, const QString &field)
{
    const std::optional<ColumnOps::ColumnInfo> info = ColumnOps::findColumn(db, table, field.trimmed());
    if (!info)
        return std::nullopt;
    return columnOfType(info->name, info->type);
}

bool isOffered(const QString &field)
{
    static const QStringList kOwnCommands = {QStringLiteral("issue"), QStringLiteral("emp_no"), QStringLiteral("cz"),
                                             QStringLiteral("invisible"), QStringLiteral("dept_no"),
                                             QStringLiteral("deptment")};
    const QString f = field.trimmed();
    return !f.isEmpty() && !kOwnCommands.contains(f, Qt::CaseInsensitive);
}

QVariant checkedValue(Database &db, const Column &c, const Input &in)
{
    const QString text = in.text.trimmed();
    switch (c.kind) {
    case Kind::Text:
        if (c.size > 0 && text.size() > c.size)
            throw Refused{QStringLiteral("该字段最多只能输入 %1 个字符!").arg(c.size)};
        return text;
    case Kind::Integer: {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (!ok) {
            // a number, but not a whole one
            if (Decimal::parse(text))
                throw Refused{QStringLiteral("该字段只允许输入整数!")};
            throw Refused{kNumbersOnly};
        }
        if (!c.is64 && (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max()))
            throw Refused{QStringLiteral("数值超出该字段的范围!")};
        return n;
    }
    case Kind::Decimal:
    case Kind::Real: {
        const std::optional<Decimal> d = Decimal::parse(text);
        if (!d || text.isEmpty())
            throw Refused{kNumbersOnly};
        if (c.kind == Kind::Real)
            return d->toString();
        QString value;
        try {
            value = d->toString(c.scale);
        } catch (const DecimalOverflow &) {
            throw Refused{QStringLiteral("数值超出该字段的范围!")};
        }
        // digits before the point must fit the column
        QString digits = value;
        digits.remove(u'-');
        const qsizetype point = digits.indexOf(u'.');
        const qsizetype whole = point < 0 ? digits.size() : point;
        if (whole > c.precision - c.scale && !(whole == 1 && digits.startsWith(u'0')))
            throw Refused{QStringLiteral("数值超出该字段的范围!")};
        return value;
    }
    case Kind::Date:
        if (!in.date.isValid())
            throw Refused{QStringLiteral("请输入正确的日期!")};
        return Dialect::dateToDb(db.kind(), in.date);
    case Kind::DateTime:
        if (!in.date.isValid())
            throw Refused{QStringLiteral("请输入正确的日期!")};
        return Dialect::dateTimeToDb(db.kind(), QDateTime(in.date, QTime(0, 0)));
    case Kind::Boolean:
        return in.flag ? 1 : 0;
    case Kind::Other:
        break;
    }
    throw Refused{QStringLiteral("该字段不能批量修改!")};
}

void apply(Database &db, const QString &table, const QString &keyField, const QVariantList &keys,
           const QString &field, const Input &in)
{
    if (!isOffered(field))
        throw Refused{QStringLiteral("该字段不能批量修改!")};
    const std::optional<Column> c = describe(db, table, field);
    if (!c)
        throw Refused{QStringLiteral("该字段不能批量修改!")};
    const QVariant value = checkedValue(db, *c, in);
    const QString tableSql = Dialect::checkedIdentifier(table);
    const QString sql = QStringLiteral("update %1 set %2=? where %3 in (%4)")
                            .arg(tableSql, columnSql(c->name), columnSql(keyField));
    constexpr int kChunk = 500;
    Transaction tx(db);
    for (qsizetype from = 0; from < keys.size(); from += kChunk) {
        const qsizetype n = qMin<qsizetype>(kChunk, keys.size() - from);
        QStringList marks;
        QVariantList params{value};
        for (qsizetype i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            params << keys.at(from + i);
        }
        db.exec(sql.arg(marks.join(u',')), params);
    }
    tx.commit();
    TableChanges::announceAfterCommit(db, {table});
}

}  // namespace BatchEdit
