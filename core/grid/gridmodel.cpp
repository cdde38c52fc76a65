/*
 * Feeds a Qt view from a SQL query without holding all its rows. reload only counts them; a page
 * is read when one of its cells is first asked for, and a bounded cache drops the page unused for
 * longest. Sorting and filtering change settings, from which whereClause and orderBy build the
 * next statements, and then call reload. Count, pages, scan and sums share one where clause and so
 * cover the same selection. Values are addressed by field index in m_record, and m_columnFields
 * leads from a display column to its field.
 */
#include "core/grid/gridmodel.h"
#include "core/grid/gridsql.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "database/schema.h"
#include "database/sqltext.h"
#include "kernel/decimal.h"
#include "kernel/texthelpers.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

GridModel::GridModel(Database &db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

void GridModel::open(const QString &sql, const QVariantList &params)
{
    const QString base = GridSql::baseOf(sql);
    // The probe runs before anything is reset: a statement the database refuses throws here and
    // the former rows stay on show.
    QSqlQuery probe = m_db.exec(GridSql::probe(base), params);
    const QSqlRecord record = probe.record();
    probe.finish();

    beginResetModel();
    m_base = base;
    m_baseParams = params;
    m_record = record;
    // Sort keys, conditions and key filter belong to the former query and go. Colour rules,
    // boolean fields, kind overrides, decimals, value texts and the unique key are held by field
    // name and apply to the new query too.
    m_sort.clear();
    m_conditions.clear();
    m_filter = {};
    m_keyField.clear();
    m_keyValues.clear();
    m_pages.clear();
    m_pageUse.clear();
    m_failedPages.clear();
    // The count stays 0 until reload has run, so a view answering this reset or columnsChanged
    // finds the new columns but asks for no rows yet.
    m_rowCount = 0;
    m_open = true;
    readFieldKinds();
    m_columns.clear();
    for (int i = 0; i < m_record.count(); ++i) {
        GridColumn c;
        c.field = m_record.fieldName(i);
        c.title = c.field;
        c.width = 10;
        m_columns << c;
    }
    // Both maps hold indexes into m_record and have to be rebuilt whenever the record changes.
    mapColumns();
    mapColorRules();
    endResetModel();
    Q_EMIT columnsChanged();
    reload();
}

void GridModel::refresh()
{
    if (m_open)
        reload();
}

void GridModel::close()
{
    // Only the rows go; the record, columns and settings remain. With m_open false, refresh and
    // the setters run no query until the next open.
    beginResetModel();
    m_open = false;
    m_pages.clear();
    m_pageUse.clear();
    m_failedPages.clear();
    m_rowCount = 0;
    endResetModel();
}

// Later sources overrule earlier ones: the type the driver reports, the schema's column when the
// query's table is known, the boolean list, and last an override from setFieldKind. A field the
// schema calls a number thus turns Bool once it is listed in m_booleanFields.
void GridModel::readFieldKinds()
{
    m_kinds.clear();
    const TableDef *table = Schema::findByActualName(TableNameOfSql(m_base));
    for (int i = 0; i < m_record.count(); ++i) {
        const QSqlField f = m_record.field(i);
        FieldKind k = FieldKindOfMetaType(f.metaType().id());
        if (k == FieldKind::Blob)
            k = FieldKind::Text;  // the grid shows bytes as text
        if (table) {
            for (const ColumnDef &c : table->columns) {
                if (c.name.compare(f.name(), Qt::CaseInsensitive) == 0) {
                    // For a Blob column the kind found above stands; taking it from the schema
                    // would undo the turn to Text.
                    if (c.type != ColType::Blob)
                        k = FieldKindOfColumn(c);
                    break;
                }
            }
        }
        for (const QString &b : m_booleanFields)
            if (b.compare(f.name(), Qt::CaseInsensitive) == 0)
                k = FieldKind::Bool;
        k = m_kindOverrides.value(f.name().toLower(), k);
        m_kinds << k;
    }
}

void GridModel::setBooleanFields(const QStringList &fields)
{
    m_booleanFields = fields;
    if (!m_open)
        return;
    // The kind decides text, alignment and check box of a whole column, so views have to ask for
    // everything again. The cached pages hold raw values and stay valid.
    beginResetModel();
    readFieldKinds();
    endResetModel();
}

void GridModel::setFieldKind(const QString &field, FieldKind kind)
{
    m_kindOverrides.insert(field.trimmed().toLower(), kind);
    if (!m_open)
        return;
    beginResetModel();
    readFieldKinds();
    endResetModel();
}

void GridModel::setFieldDecimals(const QString &field, int decimals)
{
    // A negative number removes the setting, and one above Decimal::MaxScale is cut to it. Only
    // the shown text changes, so dataChanged is enough and no row is read again.
    if (decimals < 0)
        m_decimals.remove(field.trimmed().toLower());
    else
        m_decimals.insert(field.trimmed().toLower(), qMin(decimals, int(Decimal::MaxScale)));
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1), {Qt::DisplayRole});
}

void GridModel::clearFieldDecimals()
{
    m_decimals.clear();
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1), {Qt::DisplayRole});
}

void GridModel::setFieldValueTexts(const QString &field, const QHash<QString, QString> &texts)
{
    // The map leads from the stored text to the shown one. displayText looks it up by the trimmed
    // value, so keys with blanks around them would not be found. An empty map removes the setting.
    if (texts.isEmpty())
        m_valueTexts.remove(field.trimmed().toLower());
    else
        m_valueTexts.insert(field.trimmed().toLower(), texts);
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1), {Qt::DisplayRole});
}

int GridModel::fieldDecimals(int field) const
{
    // -1 stands for "no fixed decimals", as 0 is a valid setting. Fields that are not numeric get
    // -1 even when a setting exists under their name.
    if (field < 0 || field >= m_record.count() || m_decimals.isEmpty() || !isNumericKind(fieldKind(field)))
        return -1;
    return m_decimals.value(m_record.fieldName(field).toLower(), -1);
}

QStringList GridModel::fieldNames() const
{
    QStringList out;
    for (int i = 0; i < m_record.count(); ++i)
        out << m_record.fieldName(i);
    return out;
}

int GridModel::fieldIndex(const QString &name, Qt::CaseSensitivity cs) const
{
    const QString n = name.trimmed();
    // When a query returns two fields of the same name, the first one is found.
    for (int i = 0; i < m_record.count(); ++i)
        if (m_record.fieldName(i).compare(n, cs) == 0)
            return i;
    return -1;
}

// Has to follow every change of m_columns or m_record, except a plain move, where moveColumn
// shifts both lists alike.
void GridModel::mapColumns()
{
    m_columnFields.clear();
    for (const GridColumn &c : m_columns)
        m_columnFields << fieldIndex(c.field);
}

void GridModel::setRowColorRules(const QList<RowColorRule> &rules)
{
    beginResetModel();
    m_colorRules = rules;
    mapColorRules();
    endResetModel();
}

void GridModel::mapColorRules()
{
    // A rule whose field these rows lack gets -1 and is passed over. It stays in the list and
    // works again once a later query brings the field.
    m_colorRuleFields.clear();
    for (const RowColorRule &r : m_colorRules)
        m_colorRuleFields << fieldIndex(r.field, Qt::CaseInsensitive);
}

const RowColorRule *GridModel::colorRuleOf(int row) const
{
    // The first matching rule wins. The stored value is compared, not the shown text, and only
    // that side is trimmed: a stored "1 " meets the rule value "1". The pointer returned is good
    // until the rules are replaced.
    for (int i = 0; i < m_colorRules.size(); ++i) {
        const int f = m_colorRuleFields.value(i, -1);
        if (f >= 0 && value(row, f).toString().trimmed() == m_colorRules.at(i).value)
            return &m_colorRules.at(i);
    }
    return nullptr;
}

void GridModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns.clear();
    for (GridColumn c : columns) {
        const int f = fieldIndex(c.field, Qt::CaseInsensitive);
        if (f < 0)
            continue;
        // Taking the record's own spelling lets mapColumns find the field again, whatever case the
        // caller used. Columns without a field were dropped above, so a saved layout may name
        // fields this query does not return.
        c.field = m_record.fieldName(f);
        if (c.width <= 0)
            c.width = 1;
        m_columns << c;
    }
    mapColumns();
    endResetModel();
    Q_EMIT columnsChanged();
}

void GridModel::setColumnWidthChars(int c, int chars)
{
    if (c >= 0 && c < m_columns.size())
        m_columns[c].width = qMax(1, chars);
}

void GridModel::moveColumn(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_columns.size() || to >= m_columns.size() || from == to)
        return;
    // Qt wants the position before which the column is put, counted before the move, while
    // QList::move takes the final index. Moving 1 to 3 therefore passes 4 here; moving 3 to 1
    // passes 1.
    beginMoveColumns(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_columns.move(from, to);
    m_columnFields.move(from, to);
    endMoveColumns();
    Q_EMIT columnsChanged();
}

void GridModel::setSortKeys(const QList<SortKey> &keys)
{
    // Keys are checked against the current record and open clears them, so they have to be set
    // after open. Unknown fields are left out, the others take the record's spelling.
    QList<SortKey> checked;
    for (SortKey k : keys) {
        const int f = fieldIndex(k.field, Qt::CaseInsensitive);
        if (f < 0)
            continue;
        k.field = m_record.fieldName(f);
        checked << k;
    }
    m_sort = checked;
    if (m_open)
        reload();
}

void GridModel::setUniqueKey(const QStringList &fields)
{
    // The names are kept unchecked, since orderBy looks them up in the current record each time.
    // The key can therefore be set before open.
    m_uniqueKey.clear();
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            m_uniqueKey << f.trimmed();
    if (m_open)
        reload();
}

// Pages are separate queries, so the order has to be the same and complete each time; with ties
// left open, a row could show up on two pages or on none. The unique key settles ties among the
// sort keys. If one of its fields is not in the record, the rest may not be unique and the whole
// key is given up.
QString GridModel::orderBy() const
{
    QStringList key;
    for (const QString &f : m_uniqueKey) {
        const int i = fieldIndex(f, Qt::CaseInsensitive);
        if (i < 0) {
            key.clear();  // not a key of these rows: every field orders them
            break;
        }
        key << m_record.fieldName(i);
    }
    return GridSql::orderBy(m_sort, key, m_record.count());
}

void GridModel::setFilterConditions(const QList<FilterCondition> &conditions, QList<FilterCondition> *skipped)
{
    QList<FilterCondition> kept;
    QList<FieldKind> kinds;
    for (FilterCondition c : conditions) {
        const int f = fieldIndex(c.field, Qt::CaseInsensitive);
        if (f < 0) {
            if (skipped)
                skipped->append(c);
            continue;
        }
        c.field = m_record.fieldName(f);
        kept << c;
        kinds << fieldKind(f);
    }
    // Building the terms checks every value before anything changes.
    const GridSql::Clause terms = GridSql::conditionsWhere(m_db.kind(), kept, kinds);
    const QList<FilterCondition> before = m_conditions;
    const Where filterBefore = m_filter;
    m_conditions = kept;
    m_filter = {terms.text, terms.params};
    if (!m_open)
        return;
    try {
        reload();
    } catch (const DbError &) {
        // A filter the database refuses (a field another workstation has
        // removed) is dropped: the rows and the next refresh stay as before.
        m_conditions = before;
        m_filter = filterBefore;
        throw;
    }
}

void GridModel::setKeyFilter(const QString &field, const QStringList &values)
{
    const int f = fieldIndex(field, Qt::CaseInsensitive);
    // An unknown field throws here, unlike in setFilterConditions: leaving this filter out would
    // show the rows of everybody instead of those chosen.
    if (f < 0)
        throw DbError(QStringLiteral("字段不存在: %1").arg(field));
    m_keyField = m_record.fieldName(f);
    m_keyValues = values;
    if (m_open)
        reload();
}

void GridModel::clearKeyFilter()
{
    m_keyField.clear();
    m_keyValues.clear();
    if (m_open)
        reload();
}

GridModel::Where GridModel::whereClause() const
{
    Where w{m_filter.text, m_filter.params};
    // The field name alone tells whether a key filter is set; an empty value list still adds its
    // term. Text and parameters are joined in the same order, conditions first, because parameters
    // are bound by position.
    if (!m_keyField.isEmpty()) {
        const GridSql::Clause k = GridSql::keySetTerm(m_keyField, m_keyValues);
        w.text = w.text.isEmpty() ? k.text : QStringLiteral("(%1) AND %2").arg(w.text, k.text);
        w.params << k.params;
    }
    return w;
}

// Reached without finish when the batch is left early, for instance by an exception. A reload
// could throw, which a destructor must not do, so the rows are emptied instead. Only the outermost
// batch acts.
GridModel::Batch::~Batch()
{
    if (m_done)
        return;
    if (--m_model.m_batchDepth == 0 && m_model.m_reloadPending) {
        // the settings changed without their rows: show none rather than
        // rows counted for another query
        m_model.m_reloadPending = false;
        m_model.beginResetModel();
        m_model.m_pages.clear();
        m_model.m_pageUse.clear();
        m_model.m_failedPages.clear();
        m_model.m_rowCount = 0;
        m_model.endResetModel();
    }
}

void GridModel::Batch::finish()
{
    if (m_done)
        return;
    // Set before the reload: should that throw, the destructor would otherwise lower the depth a
    // second time. With two nested batches the inner finish takes the depth from 2 to 1 and does
    // nothing; the outer one reaches 0 and reloads once for all changes.
    m_done = true;
    if (--m_model.m_batchDepth == 0 && m_model.m_reloadPending) {
        m_model.m_reloadPending = false;
        m_model.reload();
    }
}

void GridModel::reload()
{
    if (m_batchDepth > 0) {
        m_reloadPending = true;
        return;
    }
    // The count runs before the reset, so a refused query throws with rows and pages still as they
    // were. setFilterConditions relies on this when it puts its former conditions back.
    const Where w = whereClause();
    QSqlQuery q = m_db.exec(GridSql::count(m_base, w.text), m_baseParams + w.params);
    const int rows = nextRow(q) ? q.value(0).toInt() : 0;
    q.finish();
    beginResetModel();
    m_pages.clear();
    m_pageUse.clear();
    m_failedPages.clear();
    // Each reload allows one new announcement; until the next one, further failing pages are only
    // marked.
    m_failureAnnounced = false;
    m_rowCount = rows;
    m_lastError.clear();
    endResetModel();
    Q_EMIT rowsReopened();
}

void GridModel::loadPage(int page) const
{
    const Where w = whereClause();
    QList<QVariantList> rows;
    try {
        // Parameters go in the order base query, filters, page. With a page size of 100, page 2
        // binds 100 and 200 and so begins at row 200.
        QSqlQuery q = m_db.exec(GridSql::page(m_base, w.text, orderBy()),
                                   m_baseParams + w.params + QVariantList{m_pageSize, page * m_pageSize});
        const int n = m_record.count();
        rows.reserve(m_pageSize);
        while (nextRow(q)) {
            QVariantList values;
            values.reserve(n);
            for (int i = 0; i < n; ++i)
                values << q.value(i);
            rows << values;
        }
    } catch (const DbError &e) {
        // A page that cannot be read shows empty (the view must not throw)
        // and is marked: what leaves the screen refuses it, and the grid
        // says why once.
        m_lastError = e.reason();
        rows.clear();
        m_failedPages.insert(page, e.reason());
        if (!m_failureAnnounced) {
            m_failureAnnounced = true;
            Q_EMIT pageReadFailed(e.reason());
        }
    }
    // A failed page is stored too, as an empty list. Otherwise every cell painted on it would send
    // the failing query again.
    m_pages.insert(page, rows);
    m_pageUse.append(page);
    // The front of m_pageUse is the page unused for longest, as rowValues moves a page to the back
    // on use. The failure mark goes with its page, so a later visit reads it afresh.
    while (m_pageUse.size() > m_maxPages) {
        const int gone = m_pageUse.takeFirst();
        m_pages.remove(gone);
        m_failedPages.remove(gone);
    }
}

// Looks only at marks already set and reads nothing itself. For a page not yet loaded it says
// false, so the row has to be fetched first, as checkedRow does.
bool GridModel::rowFailed(int row, QString *reason) const
{
    const auto failed = m_failedPages.constFind(row / m_pageSize);
    if (failed == m_failedPages.constEnd())
        return false;
    if (reason)
        *reason = *failed;
    return true;
}

// For callers that must tell an unreadable row from an empty one. A page that fails again after
// the retry throws DbError with its reason; a row out of range gives an empty list. The result is
// a copy and does not depend on the page cache.
QVariantList GridModel::checkedRow(int row) const
{
    const int page = row / m_pageSize;
    if (m_failedPages.contains(page)) {
        // a lock another workstation held may be gone: read it again
        m_pages.remove(page);
        m_pageUse.removeOne(page);
        m_failedPages.remove(page);
    }
    const QVariantList *values = rowValues(row);
    QString reason;
    if (rowFailed(row, &reason))
        throw DbError(reason);
    return values ? *values : QVariantList();
}

// The pointer leads into the page cache, and loading another page or a reload may drop what it
// points to. Use or copy the values before asking for another row.
const QVariantList *GridModel::rowValues(int row) const
{
    if (!m_open || row < 0 || row >= m_rowCount)
        return nullptr;
    const int page = row / m_pageSize;
    auto it = m_pages.constFind(page);
    if (it == m_pages.constEnd()) {
        loadPage(page);
        it = m_pages.constFind(page);
    } else if (!m_pageUse.isEmpty() && m_pageUse.last() != page) {
        m_pageUse.removeOne(page);
        m_pageUse.append(page);
    }
    const int offset = row % m_pageSize;
    // A page can be shorter than the count promised: it failed, or rows were deleted since reload
    // counted. Such rows show empty.
    if (it == m_pages.constEnd() || offset >= it->size())
        return nullptr;
    return &it->at(offset);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_open ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant GridModel::value(int row, int field) const
{
    const QVariantList *values = rowValues(row);
    // QList::value returns an invalid QVariant for an index out of range, so a field of -1 shows
    // as empty text.
    return values ? values->value(field) : QVariant();
}

QString GridModel::displayText(const QVariant &v, int field) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    // Value texts come before every rule by kind or type: a numeric code 1 with a text shows that
    // text, not a formatted number. A value without an entry shows as stored, blanks included.
    if (!m_valueTexts.isEmpty() && field >= 0 && field < m_record.count()) {
        const auto texts = m_valueTexts.constFind(m_record.fieldName(field).toLower());
        if (texts != m_valueTexts.constEnd())
            return texts->value(v.toString().trimmed(), v.toString());
    }
    const FieldKind kind = fieldKind(field);
    if (kind == FieldKind::Bool) {
        const QString t = v.toString().trimmed().toUpper();
        // flags kept as text say 是/否
        const bool on = !(t.isEmpty() || t == u"0" || t == u"FALSE" || t == u"F" || t == u"否");
        return on ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (const int decimals = fieldDecimals(field); decimals >= 0) {
        try {
            if (const std::optional<Decimal> d = Decimal::fromVariant(v))
                return d->toString(decimals);
        } catch (const DecimalOverflow &) {
            // beyond 38 digits at that scale: shown as stored
        }
    }
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 shows as
        // 0.3. The C locale keeps the point as decimal sign on every workstation.
        return QLocale::c().toString(v.toDouble(), 'g', 15);
    default:
        break;
    }
    QString s = v.toString();
    // A time kept as ISO text has its "T" at index 10, right after the ten characters of
    // yyyy-MM-dd. The space makes it look like the QDateTime values above.
    if (kind == FieldKind::DateTime && s.size() > 10 && s.at(10) == u'T')
        s[10] = u' ';
    return s;
}

QString GridModel::displayText(int row, int column) const
{
    const int f = fieldOfColumn(column);
    return f < 0 ? QString() : displayText(value(row, f), f);
}

bool GridModel::isNumericColumn(int column) const
{
    return isNumericKind(fieldKind(fieldOfColumn(column)));
}

bool GridModel::isBooleanColumn(int column) const
{
    return fieldKind(fieldOfColumn(column)) == FieldKind::Bool;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return QVariant();
    const int f = fieldOfColumn(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // Boolean cells give no text, so the view draws only the check box. Callers that need the
        // words get True or False from displayText.
        if (fieldKind(f) == FieldKind::Bool)
            return QVariant();
        return displayText(value(index.row(), f), f);
    case Qt::CheckStateRole:
        if (fieldKind(f) != FieldKind::Bool)
            return QVariant();
        return displayText(value(index.row(), f), f) == u"True" ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (isNumericKind(fieldKind(f)))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (fieldKind(f) == FieldKind::Bool)
            return int(Qt::AlignCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // The cell function goes before the row rules. Where it returns false or leaves the asked
        // colour invalid, the rule decides. The two roles are settled separately, so a cell may
        // take its background from the function and its foreground from the rule.
        if (m_cellColors) {
            CellColors cell;
            if (m_cellColors(index.row(), index.column(), cell)) {
                const QColor &c = role == Qt::ForegroundRole ? cell.foreground : cell.background;
                if (c.isValid())
                    return c;
            }
        }
        const RowColorRule *rule = colorRuleOf(index.row());
        if (!rule)
            return QVariant();
        const QColor &c = role == Qt::ForegroundRole ? rule->foreground : rule->background;
        return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= m_columns.size())
        return QVariant();
    const GridColumn &c = m_columns.at(section);
    if (role == Qt::DisplayRole) {
        // Grouped grids show the group heading above the titles.
        bool grouped = false;
        for (const GridColumn &other : m_columns)
            grouped = grouped || !other.group.isEmpty();
        // "~" in a title breaks it in two lines, as in the printed grid
        QString title = c.title;
        title.replace(u'~', u'\n');
        // One column with a group is enough to give all headers the extra line. It stays blank for
        // columns without a group, which keeps their titles below the group line.
        return grouped ? c.group + u'\n' + title : title;
    }
    if (role == Qt::ToolTipRole)
        return c.field;
    return QVariant();
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither editable nor user-checkable: the check boxes of boolean columns only display.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// Runs one query of its own instead of going through the pages. A long scan thus pushes nothing
// out of the cache, and a read error reaches the caller as DbError rather than as empty rows. Rows
// come in the order of the grid, numbered from 0.
void GridModel::forEachRow(const std::function<bool(int, const QVariantList &)> &fn) const
{
    if (!m_open)
        return;
    const Where w = whereClause();
    QSqlQuery q = m_db.exec(GridSql::scan(m_base, w.text, orderBy()), m_baseParams + w.params);
    const int n = m_record.count();
    int row = 0;
    QVariantList values;
    while (nextRow(q)) {
        // One list serves all rows, so fn has to copy what it wants to keep. Returning false ends
        // the scan.
        values.clear();
        values.reserve(n);
        for (int i = 0; i < n; ++i)
            values << q.value(i);
        if (!fn(row++, values))
            break;
    }
}

void GridModel::setCellColorFunction(CellColorFn fn)
{
    m_cellColors = std::move(fn);
    // The function is asked anew at each paint and its results are not stored, so announcing the
    // two colour roles is enough.
    if (m_rowCount > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1),
                           {Qt::ForegroundRole, Qt::BackgroundRole});
}

QHash<QString, QVariant> GridModel::sums(const QStringList &fields) const
{
    QHash<QString, QVariant> out;
    if (!m_open)
        return out;
    // only the query's own fields reach the text, by its own spelling
    QStringList known;
    QStringList asked;
    for (const QString &f : fields) {
        const int i = fieldIndex(f);
        if (i >= 0) {
            known << m_record.fieldName(i);
            asked << f;
        }
    }
    if (known.isEmpty())
        return out;
    // The database adds up all rows under the current filters, not just the pages loaded so far.
    const Where w = whereClause();
    QSqlQuery q = m_db.exec(GridSql::sums(m_db.kind(), m_base, w.text, known), m_baseParams + w.params);
    if (nextRow(q)) {
        for (int i = 0; i < asked.size(); ++i)
            out.insert(asked.at(i), q.value(i));
    }
    return out;
}

void GridModel::setPageSize(int rows)
{
    // Pages are numbered by row / m_pageSize, so pages cut to the former size must go: row 250 is
    // on page 2 at size 100, but on page 5 at size 50. Sizes below 16 are raised to 16.
    m_pageSize = qMax(16, rows);
    m_pages.clear();
    m_pageUse.clear();
    m_failedPages.clear();
}

int GridModel::loadedRowCount() const
{
    // Counts what the cache holds at the moment. Failed pages add 0, and the number falls again
    // when pages are dropped.
    int n = 0;
    for (const auto &p : m_pages)
        n += p.size();
    return n;
}
