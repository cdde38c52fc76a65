/*
 * Small database helpers for the windows: existence tests, lookups, dataset opening and record
 * filling. Some run on the shared ADOQuery1 and replace its rows, while others open a dataset of
 * their own or ask programDb() directly. Field and table names passed separately go through ident
 * before they enter the SQL, and key values are bound. Where an action cannot go on, AbortAction
 * is thrown to end it.
 */
#include "core/datahelpers.h"
#include "core/catalogue.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/querydataset.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "kernel/texthelpers.h"

namespace {

// Names cannot be bound as values, so they are checked before they become part of the SQL text.
QString ident(const QString &name)
{
    return Dialect::checkedIdentifier(name.trimmed());
}

}  // namespace

std::unique_ptr<QueryDataSet> OpenQueryDataSet(const QString &sql, const QVariantList &params)
{
    auto ds = std::make_unique<QueryDataSet>(programDb());
    ds->setCommandText(sql);
    ds->setParameters(params);
    ds->open();
    return ds;
}



// ---- existence tests and lookups

bool RecordExists(const QString &fieldName, const QVariant &value, const QString &tableName)
{
    // A null value finds no row, since "=" is never true of null in SQL.
    const QString f = ident(fieldName);
    DMSYS->ADOQuery1.open(QStringLiteral("select %1 from %2 where %1=:pf").arg(f, ident(tableName)), {value});
    return !DMSYS->ADOQuery1.isEmpty();
}

bool QueryHasRows(const QString &sql, const QVariantList &params)
{
    DMSYS->ADOQuery1.open(sql, params);
    return !DMSYS->ADOQuery1.isEmpty();
}

QVariant NullValue()
{
    // A null with a type of its own, so that a missing row can be told from a null field, which
    // QueryFieldValues returns as a plain QVariant().
    return QVariant(QMetaType::fromType<std::nullptr_t>());
}

QVariantList QueryFieldValues(const QString &sql, const QStringList &fieldNames, const QVariantList &params)
{
    // The shared query's previous rows go, as with every helper of the kind.
    DMSYS->ADOQuery1.close();
    const auto ds = OpenQueryDataSet(sql, params);
    QVariantList out;
    for (const QString &name : fieldNames) {
        // The result has one entry per name even without a row, so callers can index it by the
        // position of the name.
        if (ds->isEmpty()) {
            out << NullValue();
            continue;
        }
        const DataField &f = ds->fieldByName(name);
        const QVariant v = ds->fieldValue(name);
        // A null text field comes back as an empty string, other null fields as an invalid
        // QVariant.
        if (!v.isNull())
            out << v;
        else if (f.isText())
            out << QString();
        else
            out << QVariant();
    }
    return out;
}

QVariant LookupFieldValue(const QString &keyField, const QString &valueField, const QVariant &keyValue,
                          const QString &tableName)
{
    const QString k = ident(keyField);
    const QString v = ident(valueField);
    SharedQuery &q = DMSYS->ADOQuery1;
    q.open(QStringLiteral("select %1,%2 from %3 where %1=:mv").arg(k, v, ident(tableName)), {keyValue});
    if (q.eof())
        return QVariant();
    // Row 0, column 1 is the value field, the second column selected.
    return q.rows().value(0, 1);
}

// Takes several key fields separated by semicolons: "a;b" with the list (1, 2) becomes "a=? and
// b=?" with both values bound in that order.
static QVariant lookup(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                       const QString &resultField)
{
    const QStringList keys = keyFields.split(u';', Qt::SkipEmptyParts);
    QVariantList values;
    if (keys.size() > 1 || keyValues.typeId() == QMetaType::QVariantList)
        values = keyValues.toList();
    else
        values << keyValues;
    // A count that differs would leave markers without values or values without markers, and no
    // keys at all would leave the where clause empty.
    if (keys.isEmpty() || keys.size() != values.size())
        throw DbError(QStringLiteral("查找字段与值的个数不符: %1").arg(keyFields));
    QStringList terms;
    for (const QString &k : keys)
        terms << ident(k) + QStringLiteral("=?");
    const QString sql = QStringLiteral("select %1 from %2 where %3 limit 1")
                            .arg(ident(resultField), ident(tableName), terms.join(QStringLiteral(" and ")));
    return programDb().scalar(sql, values);
}

QString LookupString(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                     const QString &resultField)
{
    const QVariant v = lookup(keyFields, keyValues, tableName, resultField);
    // No row and a null field both give "", so this cannot serve as an existence test.
    return v.isNull() ? QString() : v.toString();
}

int LookupInteger(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                  const QString &resultField)
{
    const QVariant v = lookup(keyFields, keyValues, tableName, resultField);
    return v.isNull() ? 0 : v.toInt();
}

// ---- guards

void CheckHasRecords(const QueryDataSet &dataSet)
{
    if (!dataSet.isEmpty())
        return;
    // The user is told here, before the throw, so whoever catches AbortAction need not show a
    // message.
    Msg::error(QStringLiteral("没有记录可操作!"));
    throw AbortAction();
}

// ---- dataset openers

bool OpenSharedDataSet(const QString &sql)
{
    auto ds = std::make_shared<QueryDataSet>(programDb());
    ds->setCommandText(sql);
    ds->open();
    ds->last();
    // Assigned after open() and last(), so an exception from either leaves the previous shared
    // dataset in place.
    SharedDataSet = ds;
    return !ds->isEmpty();
}

bool ReopenDataSet(QueryDataSet &dataSet, const QString &sql)
{
    dataSet.close();
    dataSet.setCommandText(sql);
    // Values of the former query are cleared, so the new text must not contain markers.
    dataSet.setParameters({});
    dataSet.open();
    dataSet.last();
    return !dataSet.isEmpty();
}

// ---- fillers

void CopySameNamedFields(const QueryDataSet &source, int row, QueryDataSet &target)
{
    for (const DataField &f : target.fields()) {
        // Fields the source lacks keep their value in the target.
        const int c = source.fieldIndex(f.name);
        if (c >= 0)
            target.setFieldValue(f.name, source.value(row, c));
    }
}

void FillFromQuery(QueryDataSet &target, const QString &sql, const QVariantList &params)
{
    const auto ds = OpenQueryDataSet(sql, params);
    // Ends the action without a message when the query finds nothing.
    if (ds->isEmpty())
        throw AbortAction();
    CopySameNamedFields(*ds, 0, target);
}

void FillFromKeyField(QueryDataSet &target, const QString &keyField, const QString &sql)
{
    const QVariant key = target.fieldValue(keyField);
    // An empty key leaves the target as it is, whereas a key that finds no row throws AbortAction
    // through FillFromQuery.
    if (key.isNull() || key.toString().isEmpty())
        return;
    FillFromQuery(target, sql, {key});
}

// Puts N before each string literal: name='O''Neil' becomes name=N'O''Neil'. Running it on its own
// result changes nothing.
QString UnicodeSqlLiterals(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\'') {
            out += c;
            continue;
        }
        if (!inLiteral) {
            // A literal that already carries its N is not given a second one.
            if (i == 0 || text.at(i - 1) != u'N')
                out += u'N';
            out += c;
            inLiteral = true;
        } else if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
            out += QStringLiteral("''");  // a quote inside the literal
            // Skips the second quote of the pair, which would otherwise be taken as the end of the
            // literal.
            ++i;
        } else {
            out += c;
            inLiteral = false;
        }
    }
    return out;
}

// Compares the whole text whatever its case; anything else, even "true" with a blank beside it,
// stays unchanged.
void BoolTextToDigit(QString &text)
{
    if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        text = QStringLiteral("0");
    else if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        text = QStringLiteral("1");
}

// Uses ADOCommand1, as GetPinyinInitials does, so outputs of an earlier command there must be read
// before this call.
void UpdateWorkAge()
{
    ProcCommand &cmd = DMSYS->ADOCommand1;
    cmd.setCommandText(QStringLiteral("exec At_UpdateWorkAge_And_ZZ :filename"));
    cmd.setParameters({TableSuffix});
    cmd.execute();
}
