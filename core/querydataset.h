#pragma once

#include "core/fieldkind.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class Database;


struct DataField {
    QString name;
    FieldKind kind = FieldKind::Text;
    QString displayLabel;  // the caption shown to users; the name until set

    bool isText() const { return kind == FieldKind::Text; }
    bool isNumeric() const { return isNumericKind(kind); }
};

// A dataset of the rows of one SQL text, read at once, with a current row
// and the fields' captions: what the common helpers and small dialogs work
// on. Edits change the rows held here; the window that owns the dataset
// writes them to the database with its own SQL.
class QueryDataSet {
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit QueryDataSet(Database &db);
    QueryDataSet(const QueryDataSet &) = delete;
    QueryDataSet &operator=(const QueryDataSet &) = delete;

    Database &database() const { return m_db; }

    void setCommandText(const QString &sql) { m_sql = sql; }
    QString commandText() const { return m_sql; }
    // Values bound by position to the markers of the SQL text.
    void setParameters(const QVariantList &values) { m_params = values; }
    QVariantList parameters() const { return m_params; }

    // Runs the SQL text; throws DbError. The fields' kinds come from the
    // driver, refined from the schema for the table named after FROM (SQLite
    // reports dates and flags as text).
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Rows made by the program itself rather than read (computed pick lists).
    void openRows(const QList<DataField> &fields, const QList<QVariantList> &rows);

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Navigation as the original's datasets have it: eof() turns true when
    // next() is called on the last row, bof() when prior() is called on the
    // first; both are true on an empty dataset.
    int recNo() const { return m_rows.isEmpty() ? -1 : m_row; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int row);

    const QList<DataField> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // The field of that name, trimmed and compared without regard to case;
    // -1 when there is none.
    int fieldIndex(const QString &name) const;
    const DataField *findField(const QString &name) const;
    // Throws DbError naming the field when there is none.
    const DataField &fieldByName(const QString &name) const;
    void setDisplayLabel(int field, const QString &label);

    QVariant value(int row, int field) const;
    // The value of the current row; an invalid QVariant when there is none.
    QVariant fieldValue(const QString &name) const;
    // The text a grid shows for a value: dates as YYYY-MM-DD, flags as
    // True/False, null as "".
    QString displayText(int row, int field) const;

    // Editing the current row (edit) or a new last row (append).
    void edit();
    void append();
    void post();
    void cancel();
    // Throws DbError when the dataset is not being edited.
    void setFieldValue(const QString &name, const QVariant &value);

private:
    void setRow(int row);
    void refineKinds();

    Database &m_db;
    QString m_sql;
    QVariantList m_params;
    QList<DataField> m_fields;
    QList<QVariantList> m_rows;
    QVariantList m_saved;  // the row as it was before edit()
    State m_state = State::Inactive;
    int m_row = 0;
    bool m_bof = true;
    bool m_eof = true;
};
