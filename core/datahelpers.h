#pragma once

// The small data routines every window calls instead of writing its own
// boilerplate: existence tests and lookups, the guard that ends an action on
// an empty dataset, dataset openers and fillers that copy fields by name.
// Their counterparts that need a window are in core/ui/formhelpers.h.
//
// Table and field names enter SQL text only through
// Dialect::checkedIdentifier; every value is bound. The guards show their
// message and throw AbortAction, which runGuarded swallows at the event
// boundary, so nothing after the guard runs.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QueryDataSet;

// ---- existence tests and lookups (on the shared query)

// True when some row of the table has the value in the field.
bool RecordExists(const QString &fieldName, const QVariant &value, const QString &tableName);
// True when the SQL returns a row; the shared query stays open on it.
bool QueryHasRows(const QString &sql, const QVariantList &params = {});

// A database null as QueryFieldValues gives it; an invalid QVariant stands
// for an element that was left unassigned.
QVariant NullValue();
// The named fields of the first row. No row: every element is NullValue().
// A null text becomes ""; a null of any other kind stays unassigned.
QVariantList QueryFieldValues(const QString &sql, const QStringList &fieldNames, const QVariantList &params = {});
// valueField of the row whose keyField equals keyValue; null when none.
QVariant LookupFieldValue(const QString &keyField, const QString &valueField, const QVariant &keyValue,
                          const QString &tableName);
// resultField of the first row whose key fields ("a" or "a;b") equal the
// key values (one value, or a QVariantList of one per key field); a missing
// row or a null gives "" (LookupString) or 0 (LookupInteger).
QString LookupString(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                     const QString &resultField);
int LookupInteger(const QString &keyFields, const QVariant &keyValues, const QString &tableName,
                  const QString &resultField);

// ---- guards

// "没有记录可操作!" and stop when the dataset has no row.
void CheckHasRecords(const QueryDataSet &dataSet);

// ---- dataset openers

// The rows of a query on a dataset of its own (typed fields), on its first row.
std::unique_ptr<QueryDataSet> OpenQueryDataSet(const QString &sql, const QVariantList &params);

// The dataset of the last OpenSharedDataSet. A window that still shows the
// previous one keeps it alive by holding its pointer.
inline std::shared_ptr<QueryDataSet> SharedDataSet;
// A new SharedDataSet on the SQL, on its last row; true when it has rows.
bool OpenSharedDataSet(const QString &sql);
// Reopens the dataset on the SQL, on its last row; true when it has rows.
bool ReopenDataSet(QueryDataSet &dataSet, const QString &sql);

// ---- fillers that copy fields by name into a dataset being edited

// Copies the row of the source into the same-named fields (trimmed, any
// case) of the target's current row.
void CopySameNamedFields(const QueryDataSet &source, int row, QueryDataSet &target);
// Copies the first row of the SQL into the same-named fields (trimmed, any
// case) of the target's current row; no row stops silently.
void FillFromQuery(QueryDataSet &target, const QString &sql, const QVariantList &params);
// FillFromQuery with the target's key field value as the one parameter,
// when that value is not empty.
void FillFromKeyField(QueryDataSet &target, const QString &keyField, const QString &sql);

// ---- others

// Puts "N" before the opening quote of every string literal that has none.
// A doubled quote inside a literal is part of the literal. The system's
// databases keep Unicode text natively and need no N prefix (SQLite does not
// accept one): this is for texts that must keep the form the pay routines
// write.
QString UnicodeSqlLiterals(const QString &text);
// "TRUE" becomes "1" and "FALSE" "0", whatever the case; other texts stay.
void BoolTextToDigit(QString &text);
// Brings the work age of every person of the account up to date.
void UpdateWorkAge();
