#pragma once

// The person's sub-records: education, training, experience, family,
// references and scans (person_edu ... person_sca + table suffix). Every
// window reads and writes them through here, with the one suffix, so what
// one window adds the other shows in either book. A row belongs to the
// person row (issue), not to the employee number.

#include "kernel/accountcode.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

class Database;

namespace SubRecords {

enum class Kind { Edu, Tra, Exp, Fam, Ref, Sca };

struct Column {
    QString name;     // lower case
    QString caption;
    int maxLength;
};

struct KindInfo {
    Kind kind;
    QString base;        // person_edu ...
    QString caption;     // 教育程度 ...: the tab, and "增加"/"修改" captions
    QString editorCaption;  // 教育程度维护 ...
    QString sort;        // column the rows are shown by
    QList<Column> columns;
};

const QList<KindInfo> &kinds();
const KindInfo &info(Kind kind);

// One stored row: its id, the person's issue and the columns by name.
struct Row {
    qint64 id = 0;
    qint64 issue = 0;
    QVariantMap values;
};

// The name a scanned file gets in the scan folder: its own name with every
// character other than letters, digits, '-', '_' and '.' made '_', no
// leading dot; "_1", "_2" ... before the extension while another file has
// the name. Empty for a name that leaves nothing.
QString scanFileName(const QString &sourceFile, const QString &scanFolder);
// The open dialog's filter of 载入扫描件...: the picture files the pane shows.
QString scanFileFilter();
// Copies the scanned file into the scan folder under scanFileName and
// returns the name to store in photo; the same file already there is not
// copied again. Throws DbError with the reason when it fails.
QString copyScan(const QString &sourceFile, const QString &scanFolder);

class Store {
public:
    Store(Database &db, const QString &accountCode);
    QString tableName(Kind kind) const;

    // The person's rows of the kind, by the kind's sort column, then by age.
    QList<Row> rows(Kind kind, qint64 issue);
    // 确定 of an editor, under the person's lock (core/personlock.h); values
    // longer than the column's edit length are cut. add: a new row of the
    // person row issue, its id returned. change: the values over the row
    // as the editor read it; a row changed or deleted since, like a new row
    // of a person deleted meanwhile, throws RecordRefused
    // (personnel/recordrefused.h) and nothing is written.
    qint64 add(Kind kind, qint64 issue, const QVariantMap &values);
    void change(Kind kind, const Row &read, const QVariantMap &values);
    void remove(Kind kind, qint64 id);
    // Rows whose person row is gone (a deleted person) are removed.
    void removeOrphans();

private:
    // The columns of the kind and the values to store, cut to their length.
    QVariantList storedValues(Kind kind, const QVariantMap &values) const;
    // The row of that id as stored now, or none.
    std::optional<Row> row(Kind kind, qint64 id);

    Database &m_db;
    AcctCode m_code;
};

}  // namespace SubRecords
