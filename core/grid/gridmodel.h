#pragma once

#include "core/grid/filtercondition.h"
#include "core/grid/gridcolumn.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <functional>

class Database;

// Rows whose field holds the value (trimmed) are drawn in these colours.
struct RowColorRule {
    QString field;
    QString value;
    QColor foreground;
    QColor background;
};

// The rows of a window's query for a grid. It counts the rows and reads them
// in pages as the view asks for them, so a grid of a hundred thousand rows
// opens at once and scrolling loads only what is shown. Sorting, filters and
// the local key filter run in the database on the query wrapped as a
// subquery; the window's SQL text is never edited. Every read ends its order
// with a key that tells the rows apart (setUniqueKey), so that pages neither
// overlap nor leave a row out.
//
// Columns of the model are the grid's column lines (field, width, title,
// read only, group); each shows one field of the query.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(Database &db, QObject *parent = nullptr);

    Database &database() const { return m_db; }

    // Opens the rows of a query (":name" markers bound by position). The
    // columns become every field of the query unless setColumns() follows.
    // Sort keys, filters and the key filter are cleared. Throws DbError.
    void open(const QString &sql, const QVariantList &params = {});
    // Reads the rows again (刷新) with the same query, sort and filters.
    void refresh();

    // Holds the reads while a window sets several things at once (open, sort,
    // filters): the rows are counted once, by finish(). Without finish() (an
    // error on the way) the rows read nothing until the next read.
    class Batch {
    public:
        explicit Batch(GridModel &model) : m_model(model) { ++m_model.m_batchDepth; }
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
        // Throws DbError.
        void finish();

    private:
        GridModel &m_model;
        bool m_done = false;
    };
    void close();
    bool isOpen() const { return m_open; }
    QString sql() const { return m_base; }

    // Fields of the query.
    QStringList fieldNames() const;
    int fieldCount() const { return m_record.count(); }
    // -1 when absent. Names match without case: PostgreSQL reports them in
    // lower case, SQLite as the table was written.
    int fieldIndex(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    FieldKind fieldKind(int field) const { return m_kinds.value(field, FieldKind::Text); }
    // 0/1 flag fields shown as check boxes; the schema's bit columns of the
    // query's table are found on open.
    void setBooleanFields(const QStringList &fields);
    // The kind of a field where neither the driver nor the schema tells it
    // (a computed column); applies from the next filter.
    void setFieldKind(const QString &field, FieldKind kind);
    // A numeric field shown with a fixed number of decimals ("8000" shows
    // "8000.00" at 2), on screen and wherever the display text goes (print,
    // export); -1 (the default) shows the value as it is stored. Kept when
    // another query is opened.
    void setFieldDecimals(const QString &field, int decimals);
    void clearFieldDecimals();
    int fieldDecimals(int field) const;
    // A field whose stored codes show as words (a movement's "I" as 进): the
    // value, trimmed, is looked up; another shows as it is. On screen and
    // wherever the display text goes (print, export, copy); filters and
    // value() keep the codes. Kept when another query is opened.
    void setFieldValueTexts(const QString &field, const QHash<QString, QString> &texts);

    // Visible columns. Lines of fields the query lacks are dropped.
    QList<GridColumn> columns() const { return m_columns; }
    void setColumns(const QList<GridColumn> &columns);
    const GridColumn &column(int c) const { return m_columns.at(c); }
    int fieldOfColumn(int c) const { return m_columnFields.value(c, -1); }
    void setColumnWidthChars(int c, int chars);
    void moveColumn(int from, int to);

    // Sorting: the dataset's index text is "field ASC,field DESC".
    QList<SortKey> sortKeys() const { return m_sort; }
    QString indexFieldNames() const { return sortKeysToText(m_sort); }
    // Keys of unknown fields are dropped. Reopens the rows. Throws DbError.
    void setSortKeys(const QList<SortKey> &keys);
    void setIndexFieldNames(const QString &text) { setSortKeys(sortKeysFromText(text)); }

    // The fields that tell the rows of the query apart: the key of the
    // window's table, after fields of the query's own order where it sorts
    // by them ("emp_no", "issue"). Every read ends its ORDER BY with them, so
    // each row shows exactly once however the pages fall, and an unsorted
    // grid shows its rows in their order. Without them, or while the query
    // lacks one of them, the rows are ordered by every field in turn (slower
    // on many rows). Kept when another query is opened.
    void setUniqueKey(const QStringList &fields);
    QStringList uniqueKey() const { return m_uniqueKey; }

    // Filter conditions. Conditions on fields the query lacks are left out
    // (returned in *skipped). Throws FilterValueError before changing
    // anything, DbError when the database fails.
    void setFilterConditions(const QList<FilterCondition> &conditions, QList<FilterCondition> *skipped = nullptr);
    QList<FilterCondition> filterConditions() const { return m_conditions; }
    // The local filter: only rows whose field holds one of the values.
    void setKeyFilter(const QString &field, const QStringList &values);
    void clearKeyFilter();
    bool hasKeyFilter() const { return !m_keyField.isEmpty(); }
    QStringList keyFilterValues() const { return m_keyValues; }

    // Rows.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Raw value of a field in a row (reads its page when needed). A row of
    // a page the database failed to read gives nothing (see pageReadFailed).
    QVariant value(int row, int field) const;
    // The values of every field of a row, for what leaves the screen (an
    // export, a print, a copy): a row of a page that failed is read once
    // more, and throws DbError with the database's reason when it fails
    // again. Empty for a row past the rows read (gone since they were
    // counted).
    QVariantList checkedRow(int row) const;
    // Whether the row's page failed to read; its reason in *reason.
    bool rowFailed(int row, QString *reason = nullptr) const;
    QVariant value(int row, const QString &field) const { return value(row, fieldIndex(field)); }
    // What the grid shows for a row and column ("True"/"False" for flags).
    QString displayText(int row, int column) const;
    // The display text of a raw value of a field.
    QString displayText(const QVariant &value, int field) const;
    bool isNumericColumn(int column) const;
    bool isBooleanColumn(int column) const;

    // Colours of rows by their values; the first matching rule wins.
    void setRowColorRules(const QList<RowColorRule> &rules);
    QList<RowColorRule> rowColorRules() const { return m_colorRules; }
    // Colours of single cells, asked before the row rules: the function
    // fills the colours it sets (an invalid colour leaves that one to the
    // row rules) and returns whether it set any. Unset, only rows are
    // coloured.
    struct CellColors {
        QColor foreground;
        QColor background;
    };
    using CellColorFn = std::function<bool(int row, int column, CellColors &colors)>;
    void setCellColorFunction(CellColorFn fn);

    // The sums of fields over exactly the rows shown (the query, its
    // filters and the key filter), from one aggregate query. Fields the
    // query lacks are left out; a sum over no rows is 0. Throws DbError.
    QHash<QString, QVariant> sums(const QStringList &fields) const;

    // Reads every row once in display order without keeping them; fn gets
    // the values of all fields and returns false to stop. Throws DbError.
    void forEachRow(const std::function<bool(int row, const QVariantList &values)> &fn) const;

    // Paging: rows per page, and how many rows are held now (benchmark).
    void setPageSize(int rows);
    int pageSize() const { return m_pageSize; }
    int loadedRowCount() const;
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    // After the rows were read again (open, refresh, sort, filter).
    void rowsReopened();
    // A page of rows the database failed to read, with its reason: once
    // after each reading again of the rows, however many pages fail. Its
    // rows show empty meanwhile. Emitted while the view asks for rows (in
    // its painting): a listener shows it later, not from the signal.
    void pageReadFailed(const QString &reason) const;
    void columnsChanged();

private:
    struct Where {
        QString text;
        QVariantList params;
    };
    Where whereClause() const;
    QString orderBy() const;
    void reload();
    const QVariantList *rowValues(int row) const;
    void loadPage(int page) const;
    void readFieldKinds();
    void mapColumns();
    void mapColorRules();
    const RowColorRule *colorRuleOf(int row) const;

    Database &m_db;
    bool m_open = false;
    QString m_base;
    QVariantList m_baseParams;
    QSqlRecord m_record;
    QList<FieldKind> m_kinds;
    QStringList m_booleanFields;
    QHash<QString, FieldKind> m_kindOverrides;  // by lower-case field name
    QHash<QString, int> m_decimals;             // by lower-case field name
    QHash<QString, QHash<QString, QString>> m_valueTexts;  // by lower-case field name
    QList<GridColumn> m_columns;
    QList<int> m_columnFields;
    QList<RowColorRule> m_colorRules;
    QList<int> m_colorRuleFields;  // field of each rule, -1 when the query lacks it
    CellColorFn m_cellColors;
    QList<SortKey> m_sort;
    QStringList m_uniqueKey;
    QList<FilterCondition> m_conditions;
    Where m_filter;  // terms of m_conditions
    QString m_keyField;
    QStringList m_keyValues;
    int m_rowCount = 0;
    int m_pageSize = 256;
    int m_maxPages = 64;
    mutable QHash<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_pageUse;  // most recently used last
    mutable QString m_lastError;
    mutable QHash<int, QString> m_failedPages;  // page -> the database's reason
    mutable bool m_failureAnnounced = false;
    int m_batchDepth = 0;
    bool m_reloadPending = false;
};
