/*
 * Brings a database to the schema version of the program, in one transaction. run() upgrades the
 * global tables and adds their seed rows from the installation image, then goes through the tables
 * of each account in both books, and writes the version last. upgradeTable() tells whether it
 * created the table, and that answer decides whether start rows and derived rows are added. Steps
 * that convert older data depend on the version stored before the run. What could not be converted
 * is collected in m_notRestored and m_unreadOlderFiles.
 */
#include "database/schemaupgrade.h"
#include "database/catalogue_person.h"
#include "database/database.h"
#include "database/rowread.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/installimage.h"
#include "database/schemaops.h"
#include "database/schema_tables.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"

#include <QDate>
#include <QDebug>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace {

const QString kVersionTable = QStringLiteral("dbversion");

// The key columns of a table: its primary key, else its identity column.
QList<const ColumnDef *> keyColumns(const TableDef &t)
{
    // For an identity key the pointers lead into t.columns, so they hold only as long as that
    // entry lives unchanged. The list is empty when the table has neither kind of key.
    QList<const ColumnDef *> out;
    for (const QString &k : t.primaryKey)
        out << t.column(k);
    if (out.isEmpty())
        for (const ColumnDef &c : t.columns)
            if (c.type == ColType::Identity)
                out << &c;
    return out;
}

// A row's key as one text; keys compared without case are lower-cased.
QString keyText(const QList<const ColumnDef *> &keys, const QList<int> &at, const QSqlQuery &q)
{
    // The zero character keeps the parts apart: "ab","c" and "a","bc" would otherwise give the
    // same text. at holds, for each key column, its position in the result of q.
    QStringList parts;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString v = q.value(at.at(i)).toString().trimmed();
        parts << (keys.at(i)->noCase ? v.toLower() : v);
    }
    return parts.join(QChar(0));
}

QString columnList(const QList<const ColumnDef *> &cols)
{
    QStringList names;
    for (const ColumnDef *c : cols)
        names << Dialect::quoteIdent(c->name.toLower());
    return names.join(u',');
}

}  // namespace

SchemaUpgrade::SchemaUpgrade(Database &db) : m_db(db)
{
}

SchemaUpgrade::Stored SchemaUpgrade::stored()
{
    Stored s;
    // A database without the version table yields the default Stored, not an error.
    if (!m_db.tableExists(kVersionTable))
        return s;
    QSqlQuery q = m_db.exec(QStringLiteral("select version, schemahash from dbversion order by version desc limit 1"));
    if (nextRow(q)) {
        s.version = q.value(0).toInt();
        s.hash = q.value(1).toString();
    }
    return s;
}

int SchemaUpgrade::storedVersion()
{
    return stored().version;
}

SchemaUpgrade::State SchemaUpgrade::state()
{
    const Stored s = stored();
    if (s.version > kSchemaVersion)
        return State::Newer;
    // The fingerprint is compared as well, so a changed schema entry calls for an upgrade even
    // when the version number stayed the same.
    if (s.version < kSchemaVersion || s.hash != Schema::fingerprint())
        return State::Older;
    return State::Current;
}

void SchemaUpgrade::writeVersion(Database &db)
{
    // The time comes from the database server, not from the clock of the machine running the
    // upgrade.
    const QVariant now = Dialect::dateTimeToDb(db.kind(), Dialect::dateTimeFromDb(db.scalar(Dialect::serverNowSql(db.kind()))));
    db.exec(QStringLiteral("delete from dbversion"));
    db.exec(QStringLiteral("insert into dbversion (version, schemahash, upgraded) values (?,?,?)"),
            {kSchemaVersion, Schema::fingerprint(), now});
}

QStringList SchemaUpgrade::accountCodes()
{
    QStringList out;
    QSqlQuery q = m_db.exec(QStringLiteral("select accname from attaccount order by accname"));
    while (nextRow(q)) {
        // Names that give no valid code are skipped. Several names can give the same code; it is
        // kept once, so that run() does not go through the same tables twice.
        const AcctCode code = AcctCode::ofAccountName(q.value(0).toString().trimmed(), Book::A);
        if (code.isValid() && !out.contains(code.text()))
            out << code.text();
    }
    return out;
}

bool SchemaUpgrade::upgradeTable(const TableDef &t, const QString &actualName)
{
    // An optional hook, called before the table is looked at or changed.
    if (beforeTable)
        beforeTable(actualName);
    if (!m_db.tableExists(actualName)) {
        SchemaOps::createTable(m_db, t, actualName);
        return true;
    }
    // Read once, before columns are added. A takenFrom column therefore counts only if the table
    // had it before this call, not if the loop below has just added it.
    const QStringList have = SchemaOps::tableColumns(m_db, actualName);
    for (const ColumnDef &c : t.columns) {
        if (have.contains(c.name.toLower()))
            continue;
        SchemaOps::addColumn(m_db, actualName, c);
        // Rows whose source is NULL keep the default that the new column came with.
        if (!c.takenFrom.isEmpty() && have.contains(c.takenFrom.toLower()))
            m_db.exec(QStringLiteral("update %1 set %2=%3 where %3 is not null")
                          .arg(Dialect::checkedIdentifier(actualName), Dialect::quoteIdent(c.name.toLower()),
                               Dialect::quoteIdent(c.takenFrom.toLower())));
        // Runs after the copy above and has no condition, so it sets the column in every row.
        // Columns are added in the order of the entry, so the expression can use new columns
        // listed earlier but not those listed later.
        if (!c.filledBy.isEmpty())
            m_db.exec(SchemaOps::fillStatement(actualName, c));
    }

    QSet<QString> indexes;
    // Indexes are recognised by name only: one whose columns changed under the same name is left
    // as it is.
    QSqlQuery q = m_db.exec(Dialect::indexNamesSql(m_db.kind()), {Dialect::tableNameParam(m_db.kind(), actualName)});
    while (nextRow(q))
        indexes.insert(q.value(0).toString().toLower());
    const QStringList names = Schema::indexNames(t, actualName);
    const QStringList statements = Schema::indexStatements(t, actualName, m_db.kind());
    // names and statements are paired by position, so both functions must list the indexes in the
    // same order.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (!indexes.contains(names.at(i).toLower()))
            m_db.exec(statements.at(i));
    return false;
}

void SchemaUpgrade::addSeedRows(Database &image, const TableDef &t, bool created)
{
    if (t.seeds.isEmpty() && t.seedFile.fileName.isEmpty())
        return;
    // Rows in the clerk's care are given only to a new table; otherwise each upgrade would bring
    // back those the clerk had deleted.
    if (!created && t.seedOwner == SeedOwner::Clerk)
        return;
    const QString table = Dialect::quoteIdent(t.base.toLower());
    const QList<const ColumnDef *> keys = keyColumns(t);
    // Without a key there is no telling which seed rows are already present, so such a table is
    // filled only while it is empty.
    if (!created && keys.isEmpty() && m_db.hasRows(QStringLiteral("select 1 from %1 limit 1").arg(table)))
        return;

    // Two position lists serve keyText: keyAt for a select of the keys alone, keyInRow for a
    // select of the whole row. A single key that is the third column of the entry has position 0
    // in the first and 2 in the second.
    QList<int> keyAt;
    for (int i = 0; i < keys.size(); ++i)
        keyAt << i;
    QSet<QString> present;
    if (!created && !keys.isEmpty()) {
        QSqlQuery q = m_db.exec(QStringLiteral("select %1 from %2").arg(columnList(keys), table));
        while (nextRow(q))
            present.insert(keyText(keys, keyAt, q));
    }

    QList<const ColumnDef *> all;
    for (const ColumnDef &c : t.columns)
        all << &c;
    // The lookup compares pointers, so keys and all must come from the same TableDef object.
    QList<int> keyInRow;
    for (const ColumnDef *k : keys)
        keyInRow << int(all.indexOf(k));
    if (!image.tableExists(t.base))
        throw DbError(QStringLiteral("安装数据库中没有数据表 %1,与程序的版本不符").arg(t.base));
    QSqlQuery rows = image.exec(QStringLiteral("select %1 from %2").arg(columnList(all), table));
    while (nextRow(rows)) {
        // A row whose key is present stays untouched, even if its other values differ from the
        // image.
        if (!keys.isEmpty() && present.contains(keyText(keys, keyInRow, rows)))
            continue;
        QVariantList values;
        for (int i = 0; i < all.size(); ++i)
            values << rows.value(i);
        SchemaOps::insertRow(m_db, t, t.base, values);
    }
    // The rows brought their keys from the image, so the counter has to be moved before the next
    // ordinary insert.
    SchemaOps::resetIdentity(m_db, t, t.base);
}

void SchemaUpgrade::fillDerived(const TableDef &t, const QString &actualName, const AcctCode &code)
{
    if (!t.deriveSelect.isEmpty())
        m_db.exec(SchemaOps::deriveStatement(t, actualName, code.tableSuffix()));
}

void SchemaUpgrade::repairContinuedStints(const QString &stintTable, const AcctCode &code)
{
    m_db.exec(SchemaTables::continuedStintRepair().arg(Dialect::checkedIdentifier(stintTable), code.tableSuffix()));
}

namespace {

// A pay item's code as its column is named, lower case, without brackets.
QString itemCode(QString code)
{
    // For example " [Pay01] " becomes "pay01". The brackets are removed only as a pair.
    code = code.trimmed();
    if (code.startsWith(u'[') && code.endsWith(u']'))
        code = code.mid(1, code.size() - 2);
    return code.toLower();
}

}  // namespace

// Groups the rows of the older table into files, then writes each file with its lines and returns
// a text for each one it could not read. The older table is left as it is, so a second call would
// add the files again; run() prevents this by calling it only below version 5.
QStringList SchemaUpgrade::carryOlderLeaverFiles(const AcctCode &code)
{
    QStringList unread;
    const QString older = code.tableName(QStringLiteral("leavepaid"));
    const QString files = code.tableName(QStringLiteral("payfile"));
    const QString lines = code.tableName(QStringLiteral("payfileline"));
    const QString items = code.tableName(QStringLiteral("payitems"));
    // The new tables must already exist, which is why run() calls this after the account's tables
    // are upgraded.
    if (older.isEmpty() || !m_db.tableExists(older) || !m_db.tableExists(files) || !m_db.tableExists(lines))
        return unread;
    // Without the pay item table no code can be found, so each file ends up pending.
    const bool withItems = m_db.tableExists(items);
    struct Line {
        qint64 issue = 0;
        QString empNo, empName;
        std::optional<Decimal> amount;
        QString code;  // the amount item's, empty when not found
    };
    struct File {
        QString payAccount, amountItem, fileName;
        QVariant paidAt;
        QList<Line> lines;
        bool readable = true;
    };
    QList<File> found;
    QHash<QString, qsizetype> byKey;
    QHash<QString, QString> codes;  // by pay account and item name
    struct Row {
        Line line;
        QString account, item, fileName;
        QVariant paidAt;
    };
    QList<Row> rows;
    QSqlQuery q = m_db.exec(QStringLiteral("select issue, emp_no, emp_name, accname, amountitem, amount, paidat, filename "
                                           "from %1 order by id")
                                .arg(Dialect::checkedIdentifier(older)));
    while (nextRow(q)) {
        Row r;
        r.line.issue = q.value(0).toLongLong();
        r.line.empNo = q.value(1).toString().trimmed();
        r.line.empName = q.value(2).toString().trimmed();
        r.account = q.value(3).toString().trimmed();
        r.item = q.value(4).toString().trimmed();
        // A NULL or overflowing amount stays unset. That makes its file unreadable below but does
        // not end the upgrade.
        if (!q.value(5).isNull()) {
            try {
                r.line.amount = Decimal::parse(q.value(5).toString().trimmed());
            } catch (const DecimalOverflow &) {
            }
        }
        r.paidAt = q.value(6);
        r.fileName = q.value(7).toString();
        rows << r;
    }
    // The rows are held in memory and the select is closed before the lookups and inserts below
    // use the same connection.
    q.finish();
    for (Row &r : rows) {
        // Rows that agree in account, item, file name and payment time form one file. found keeps
        // the files in the order of their first row.
        const QString key = r.account + QChar(0) + r.item + QChar(0) + r.fileName + QChar(0) + r.paidAt.toString();
        if (!byKey.contains(key)) {
            byKey.insert(key, found.size());
            found.append(File{r.account, r.item, r.fileName, r.paidAt, {}, true});
        }
        const QString itemKey = r.account + QChar(0) + r.item;
        // Looked up once per account and item. An empty answer is remembered too, so an unknown
        // item is not searched for again.
        if (!codes.contains(itemKey))
            codes.insert(itemKey, withItems && !r.item.isEmpty()
                                      ? itemCode(m_db.scalar(QStringLiteral("select gzno from %1 where accname=? and gzname=?")
                                                                 .arg(Dialect::checkedIdentifier(items)),
                                                             {r.account, r.item})
                                                     .toString())
                                      : QString());
        r.line.code = codes.value(itemKey);
        File &f = found[byKey.value(key)];
        // One line without a row number, amount or item code makes the whole file pending, since
        // the state is stored per file.
        if (r.line.issue <= 0 || !r.line.amount || r.line.code.isEmpty())
            f.readable = false;
        f.lines << r.line;
    }
    // The hook gets the persons of all files in one call, each number once, before the first
    // payment record is written.
    if (lockPersons && !rows.isEmpty()) {
        QStringList persons;
        for (const Row &r : rows)
            persons << r.line.empNo;
        persons.removeDuplicates();
        lockPersons(m_db, code, persons);
    }
    for (const File &f : found) {
        // Unset amounts count as zero: lines of 100, 50 and one unset give a total of 150 in a
        // pending file.
        Decimal total;
        for (const Line &l : f.lines)
            total += l.amount.value_or(Decimal());
        // an older record it cannot read holds its persons as pending, to be
        // settled on the clerk's word (its lines name no item: paid in full
        // or not at all)
        const qint64 id = m_db.insertReturningKey(
            QStringLiteral("insert into %1 (payview, accname, bank, amountitem, filename, partname, filehash, host, "
                           "madeat, state, persons, total) values (?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(Dialect::checkedIdentifier(files)),
            {QStringLiteral("离职人员"), f.payAccount, QString(), f.amountItem, f.fileName, QString(), QString(),
             kOlderRecordHost, Dialect::dateTimeToDb(m_db.kind(), Dialect::dateTimeFromDb(f.paidAt)), f.readable ? QStringLiteral("done") : QStringLiteral("pending"),
             int(f.lines.size()), total.toSqlValue()},
            QStringLiteral("id"));
        // The amount is dereferenced only for a readable file, where the check above has made sure
        // that each line has one. items then holds the code, an equals sign and the amount.
        for (const Line &l : f.lines)
            m_db.exec(QStringLiteral("insert into %1 (fileid, issue, emp_no, emp_name, amount, items) values (?,?,?,?,?,?)")
                          .arg(Dialect::checkedIdentifier(lines)),
                      {id, l.issue, l.empNo, l.empName, l.amount.value_or(Decimal()).toSqlValue(),
                       f.readable ? l.code + u'=' + l.amount->toString() : QString()});
        if (!f.readable) {
            QStringList persons;
            for (const Line &l : f.lines)
                persons << l.empNo + u' ' + l.empName;
            unread << QStringLiteral("%1 %2 %3：%4").arg(code.text(), f.payAccount, f.fileName, persons.join(u'、'));
        }
    }
    return unread;
}

void SchemaUpgrade::noteDaysNotRestored(const QString &stintTable, const AcctCode &code)
{
    // Without a punch table for this account there is nothing to compare the stints with.
    if (!m_db.tableExists(QStringLiteral("gatherrec") + code.tableSuffix()))
        return;
    QSqlQuery q = m_db.exec(
        SchemaTables::daysBeforeFirstStint().arg(Dialect::checkedIdentifier(stintTable), code.tableSuffix()));
    struct Row {
        qint64 issue = 0;
        QString who;
        QStringList days;
    };
    QList<Row> rows;
    while (nextRow(q)) {
        const qint64 issue = q.value(3).toLongLong();
        // A new entry starts whenever the row number changes. This relies on the select being
        // ordered by row and then day; otherwise one person would be split over several messages.
        if (rows.isEmpty() || rows.last().issue != issue)
            rows.append({issue, q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed(), {}});
        rows.last().days << Dialect::dateFromDb(q.value(2)).toString(Qt::ISODate);
    }
    for (const Row &r : rows) {
        const QString line = QStringLiteral("%1月份帐套 %2: 在职记录之前的 %3 天有打卡, 升级无法恢复这些天的在职(%4)")
                                 .arg(code.tableSuffix(), r.who)
                                 .arg(r.days.size())
                                 .arg(r.days.join(QStringLiteral(", ")));
        // Nothing is changed in the database; the line is kept in the list and also written to the
        // log.
        m_notRestored << line;
        qWarning().noquote() << QStringLiteral("upgrade: ") + line;
    }
}

void SchemaUpgrade::run(const QString &imagePath)
{
    const Stored s = stored();
    // Refused before the image is opened or anything is written, so a database of a newer program
    // stays as it was.
    if (s.version > kSchemaVersion)
        throw DbError(kSchemaNewerMessage.arg(s.version).arg(kSchemaVersion));
    Database image;
    InstallImage::openImage(image, imagePath);

    // Cleared so that a second run on the same object does not report the findings of the first.
    m_notRestored.clear();
    Transaction tx(m_db);
    if (m_db.kind() == DbKind::PostgreSQL)
        for (const QString &stmt : Schema::postgresPreamble())
            m_db.exec(stmt);
    // upgradeTable is an argument and so finishes before addSeedRows starts. The global tables
    // come first because accountCodes() below reads attaccount, which a new database does not have
    // until then.
    for (const TableDef &t : Schema::globalTables())
        addSeedRows(image, t, upgradeTable(t, t.base));
    m_unreadOlderFiles.clear();
    for (const QString &code : accountCodes()) {
        for (const TableDef &t : Schema::accountTables())
            for (const QString &name : t.namesInBothBooks(code))
                if (upgradeTable(t, name)) {
                    // Must come before fillDerived: start rows go only into an empty table, so
                    // derived rows already there would keep them out.
                    SchemaOps::insertStartRows(m_db, t, name);
                    fillDerived(t, name, AcctCode(code));
                } else if (s.version < 5 && t.base == QLatin1String("personstint")) {
                    // The repair comes first, so that days covered again by a returned first hire
                    // are not reported as lost. A table created just now takes the branch above
                    // instead.
                    repairContinuedStints(name, AcctCode(code));
                    noteDaysNotRestored(name, AcctCode(code));
                }
        // the older program's record of the leavers' files becomes files of
        // the month in the one record of payments, so nobody is paid twice
        if (s.version < 5)
            for (const Book book : {Book::A, Book::B})
                m_unreadOlderFiles << carryOlderLeaverFiles(AcctCode(code).inBook(book));
        PersonCatalogue::insertFixedColumns(m_db, QStringLiteral("dbstru") + AcctCode(code).tableSuffix());
    }
    // Written in the same transaction as the changes. If a step throws, the commit is not reached,
    // the old version stays, and the next run repeats the conversions that depend on it.
    writeVersion(m_db);
    tx.commit();
}
