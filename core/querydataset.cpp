/*
 * Reads the whole result of a query into memory and lets callers walk, look up, format and edit it
 * there. open() runs the SQL and corrects the field kinds, while openRows() takes ready rows
 * instead; both start from close() and end in Browse on the first row. Navigation goes through
 * setRow(), which keeps the row index in range and resets the bof and eof flags. Edits follow a
 * small state machine: edit() or append(), then setFieldValue(), then post() or cancel().
 */
#include "core/querydataset.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "kernel/texthelpers.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A flag may arrive as text or as a number: "True", "1" and "-1" count as true, "0" and other
// words as false.
bool isTrue(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || (s.toInt() != 0);
    }
    return v.toInt() != 0 || v.toBool();
}

}  // namespace

QueryDataSet::QueryDataSet(Database &db) : m_db(db)
{
}

void QueryDataSet::open()
{
    // Closing first means a failing query leaves the dataset empty and Inactive, not showing the
    // previous rows.
    close();
    QSqlQuery q = m_db.query(m_sql, m_params);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        const QSqlField f = rec.field(i);
        m_fields.append({f.name(), FieldKindOfMetaType(f.metaType().id()), f.name()});
    }
    while (nextRow(q)) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        m_rows.append(row);
    }
    // Needs the rows already read, because it may look at their values.
    refineKinds();
    m_state = State::Browse;
    setRow(0);
}

void QueryDataSet::refineKinds()
{
    const QString table = TableNameOfSql(m_sql);
    const TableDef *def = table.isEmpty() ? nullptr : Schema::findByActualName(table);
    for (int c = 0; c < m_fields.size(); ++c) {
        DataField &f = m_fields[c];
        if (def) {
            // A column known to the schema takes its kind from there, whatever the driver
            // reported.
            if (const ColumnDef *col = def->column(f.name)) {
                f.kind = FieldKindOfColumn(*col);
                continue;
            }
        }
        if (f.kind != FieldKind::Text)
            continue;
        // Columns made at run time (pay items, user columns): SQLite reports
        // a number column without a known type as text, but its values are
        // numbers.
        for (const QVariantList &row : std::as_const(m_rows)) {
            const QVariant &v = row.at(c);
            if (v.isNull())
                continue;
            const FieldKind k = FieldKindOfMetaType(v.typeId());
            if (k == FieldKind::Integer || k == FieldKind::Number)
                f.kind = k;
            // The first non-null value decides; a column holding only nulls stays Text.
            break;
        }
    }
}

void QueryDataSet::close()
{
    m_fields.clear();
    m_rows.clear();
    m_saved.clear();
    m_state = State::Inactive;
    m_row = 0;
    m_bof = m_eof = true;
}

void QueryDataSet::openRows(const QList<DataField> &fields, const QList<QVariantList> &rows)
{
    // The kinds are taken as given, and each row needs one value per field, since value() checks
    // the index against the field count only.
    close();
    m_fields = fields;
    for (DataField &f : m_fields)
        if (f.displayLabel.isEmpty())
            f.displayLabel = f.name;
    m_rows = rows;
    m_state = State::Browse;
    setRow(0);
}

void QueryDataSet::setRow(int row)
{
    // The inner qMax gives row 0 for an empty dataset, where the last index would be -1.
    m_row = qBound(0, row, qMax(0, recordCount() - 1));
    m_bof = m_eof = m_rows.isEmpty();
}

void QueryDataSet::first()
{
    setRow(0);
    // Set after setRow(), which has just cleared it for a dataset with rows.
    m_bof = true;
}

void QueryDataSet::last()
{
    setRow(recordCount() - 1);
    m_eof = true;
}

void QueryDataSet::next()
{
    // With three rows, next() on row 2 stays there and sets eof, so a loop until eof() still
    // handles the last row.
    if (m_row >= recordCount() - 1) {
        m_eof = true;
        return;
    }
    setRow(m_row + 1);
}

void QueryDataSet::prior()
{
    if (m_row <= 0) {
        m_bof = true;
        return;
    }
    setRow(m_row - 1);
}

bool QueryDataSet::moveTo(int row)
{
    // An index out of range leaves the current row and flags as they were, where setRow() would
    // clamp it.
    if (row < 0 || row >= recordCount())
        return false;
    setRow(row);
    return true;
}

int QueryDataSet::fieldIndex(const QString &name) const
{
    // When two columns share a name, the first one is found.
    const QString n = name.trimmed();
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.trimmed().compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const DataField *QueryDataSet::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    // The pointer leads into m_fields, so it must not be kept across open(), openRows() or
    // close().
    return i < 0 ? nullptr : &m_fields.at(i);
}

const DataField &QueryDataSet::fieldByName(const QString &name) const
{
    const DataField *f = findField(name);
    if (!f)
        throw DbError(QStringLiteral("没有这个字段: %1").arg(name));
    return *f;
}

void QueryDataSet::setDisplayLabel(int field, const QString &label)
{
    if (field >= 0 && field < m_fields.size())
        m_fields[field].displayLabel = label;
}

QVariant QueryDataSet::value(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    return m_rows.at(row).at(field);
}

QVariant QueryDataSet::fieldValue(const QString &name) const
{
    const int c = fieldIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("没有这个字段: %1").arg(name));
    // On an empty dataset recNo() is -1, which value() answers with an invalid QVariant.
    return value(recNo(), c);
}

QString QueryDataSet::displayText(int row, int field) const
{
    const QVariant v = value(row, field);
    // Indexes out of range also end here, before m_fields is read below.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (m_fields.at(field).kind) {
    case FieldKind::Date: {
        const QDate d = Dialect::dateFromDb(v);
        // A value that does not parse as a date is shown as stored.
        return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : v.toString();
    }
    case FieldKind::DateTime: {
        const QDateTime dt = Dialect::dateTimeFromDb(v);
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : v.toString();
    }
    case FieldKind::Bool:
        return isTrue(v) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::Blob:
        return QString();
    default:
        return v.toString();
    }
}

void QueryDataSet::edit()
{
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state == State::Inactive || m_rows.isEmpty())
        throw DbError(QStringLiteral("没有记录可修改"));
    // cancel() puts this copy back.
    m_saved = m_rows.at(m_row);
    m_state = State::Edit;
}

void QueryDataSet::append()
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据集没有打开"));
    // A pending edit is kept, not dropped, before the new row starts.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    QVariantList empty;
    for (int i = 0; i < m_fields.size(); ++i)
        empty << QVariant();
    m_rows.append(empty);
    setRow(recordCount() - 1);
    m_state = State::Insert;
}

void QueryDataSet::post()
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_saved.clear();
}

void QueryDataSet::cancel()
{
    if (m_state == State::Edit)
        m_rows[m_row] = m_saved;
    else if (m_state == State::Insert) {
        // The new row goes away entirely; with three rows before append(), index 3 is removed and
        // setRow() clamps to 2.
        m_rows.removeAt(m_row);
        setRow(m_row);
    }
    if (m_state == State::Edit || m_state == State::Insert)
        m_state = State::Browse;
    m_saved.clear();
}

void QueryDataSet::setFieldValue(const QString &name, const QVariant &value)
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("数据集不在编辑状态"));
    const int c = fieldIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("没有这个字段: %1").arg(name));
    m_rows[m_row][c] = value;
}
