/*
 * Reads and writes six kinds of sub-record with one set of code, driven by the table of kinds.
 * Each kind names its base table, sort column and columns, and the store builds its SQL from them,
 * always in the listed column order, so selected fields and bound values line up. An editor reads
 * a Row, keeps it, and hands it back to change, which compares it with the stored row under the
 * person's lock before writing. Scans take one step more: copyScan puts the file in the scan
 * folder and returns the name for the photo column.
 */
#include "personnel/subrecords.h"

#include "core/accounttables.h"
#include "core/personlock.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "personnel/recordrefused.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace SubRecords {

namespace {

QList<Column> studies()
{
    return {{QStringLiteral("fromym"), QStringLiteral("由(年.月)"), 16},
            {QStringLiteral("toym"), QStringLiteral("至(年.月)"), 16},
            {QStringLiteral("school"), QStringLiteral("院校名称"), 30},
            {QStringLiteral("prof"), QStringLiteral("修读内容/班级"), 20},
            {QStringLiteral("certificate"), QStringLiteral("获得证书"), 50},
            {QStringLiteral("memo"), QStringLiteral("备注"), 50}};
}

QList<Column> contacts()
{
    return {{QStringLiteral("fname"), QStringLiteral("姓名"), 10},
            {QStringLiteral("relation"), QStringLiteral("关系"), 20},
            {QStringLiteral("addr"), QStringLiteral("地址"), 50},
            {QStringLiteral("tele"), QStringLiteral("电话"), 16},
            {QStringLiteral("memo"), QStringLiteral("备注"), 50}};
}

}  // namespace

// Built once and kept for the life of the program, so references to an entry stay valid. Table,
// sort and column names go into SQL text unescaped and must stay plain identifiers that exist in
// the database. A column added here is at once selected, inserted, updated and compared, so the
// table needs it first.
const QList<KindInfo> &kinds()
{
    static const QList<KindInfo> all = {
        {Kind::Edu, QStringLiteral("person_edu"), QStringLiteral("教育程度"), QStringLiteral("教育程度维护"),
         QStringLiteral("fromym"), studies()},
        {Kind::Tra, QStringLiteral("person_tra"), QStringLiteral("专业训练"), QStringLiteral("专业训练维护"),
         QStringLiteral("fromym"), studies()},
        {Kind::Exp, QStringLiteral("person_exp"), QStringLiteral("工作经验"), QStringLiteral("工作经验维护"),
         QStringLiteral("fromym"),
         {{QStringLiteral("fromym"), QStringLiteral("由(年.月)"), 16},
          {QStringLiteral("toym"), QStringLiteral("至(年.月)"), 16},
          {QStringLiteral("corp"), QStringLiteral("雇主名称"), 50},
          {QStringLiteral("zw"), QStringLiteral("职位"), 50},
          {QStringLiteral("job"), QStringLiteral("工作范围"), 50},
          {QStringLiteral("memo"), QStringLiteral("备注"), 50}}},
        {Kind::Fam, QStringLiteral("person_fam"), QStringLiteral("家庭成员"), QStringLiteral("家庭成员维护"),
         QStringLiteral("fname"), contacts()},
        {Kind::Ref, QStringLiteral("person_ref"), QStringLiteral("谘询人"), QStringLiteral("谘询人维护"),
         QStringLiteral("fname"), contacts()},
        {Kind::Sca, QStringLiteral("person_sca"), QStringLiteral("扫描件"), QStringLiteral("扫描件维护"),
         QStringLiteral("style"),
         {{QStringLiteral("style"), QStringLiteral("扫描件类型"), 30}, {QStringLiteral("photo"), QStringLiteral("文件名"), 100}}},
    };
    return all;
}

const KindInfo &info(Kind kind)
{
    for (const KindInfo &k : kinds())
        if (k.kind == kind)
            return k;
    // A kind missing from the list would fall back to the first entry, education, so a new Kind
    // needs its entry in kinds().
    return kinds().first();
}

// The result is only a proposal: nothing is created or reserved, and the name is free only at the
// moment of the check.
QString scanFileName(const QString &sourceFile, const QString &scanFolder)
{
    const QFileInfo source(sourceFile);
    auto safe = [](const QString &text) {
        QString out;
        for (const QChar c : text)
            out += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
        return out;
    };
    // The base name runs up to the last dot, so earlier dots become '_' too: "id card.v2.jpg"
    // gives the stem "id_card_v2" and the extension "jpg".
    const QString stem = safe(source.completeBaseName());
    const QString ext = safe(source.suffix());
    if (stem.isEmpty() || stem.count(u'_') == stem.size())
        return {};
    const QDir folder(scanFolder);
    auto name = [&](int n) {
        const QString base = n == 0 ? stem : QStringLiteral("%1_%2").arg(stem).arg(n);
        return ext.isEmpty() ? base : base + u'.' + ext;
    };
    // For "id.jpg" the names tried are "id.jpg", "id_1.jpg", "id_2.jpg" and so on, until one is
    // free.
    for (int n = 0;; ++n) {
        const QString candidate = name(n);
        const QFileInfo target(folder.absoluteFilePath(candidate));
        // A file picked from the scan folder itself meets its own name; it counts as free, or the
        // file would get a needless second copy.
        if (!target.exists() || target.absoluteFilePath() == source.absoluteFilePath())
            return candidate;
    }
}

QString scanFileFilter()
{
    return QStringLiteral("All (*.jpg *.jpeg *.bmp *.png);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                          "Bitmaps (*.bmp);;PNG Image File (*.png)");
}

QString copyScan(const QString &sourceFile, const QString &scanFolder)
{
    const QDir folder(scanFolder);
    // A blank folder is tested apart, because QDir takes an empty path as the current directory,
    // which exists.
    if (scanFolder.trimmed().isEmpty() || !folder.exists())
        throw DbError(QStringLiteral("扫描件文件夹不存在: %1").arg(scanFolder));
    if (!QFileInfo(sourceFile).isFile())
        throw DbError(QStringLiteral("扫描件文件不存在: %1").arg(sourceFile));
    const QString name = scanFileName(sourceFile, scanFolder);
    if (name.isEmpty())
        throw DbError(QStringLiteral("扫描件文件名不正确: %1").arg(sourceFile));
    const QString target = folder.absoluteFilePath(name);
    // The file already lies in the folder under its final name, so only the name is needed.
    if (QFileInfo(sourceFile).absoluteFilePath() == target)
        return name;
    // copied beside the target first, so a failed copy leaves no half file
    const QString part = target + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part file left by an interrupted run would block every
    // later copy to this name.
    QFile::remove(part);
    // QFile::rename does not overwrite either: if another file took the name since it was chosen,
    // the copy fails and that file is kept.
    if (!QFile::copy(sourceFile, part) || !QFile::rename(part, target)) {
        QFile::remove(part);
        throw DbError(QStringLiteral("扫描件复制失败: %1").arg(sourceFile));
    }
    return name;
}

Store::Store(Database &db, const QString &accountCode) : m_db(db), m_code(AccountTables::checked(accountCode)) {}

QString Store::tableName(Kind kind) const
{
    return AccountTables::sharedTable(info(kind).base, m_code);
}

namespace {

QStringList columnNames(const KindInfo &k)
{
    QStringList cols;
    for (const Column &c : k.columns)
        cols << c.name;
    return cols;
}

// Expects id and issue as the first two fields and then the columns in the order of cols, hence
// the offset of 2; both selects below are built that way.
Row readRow(const QSqlQuery &q, const QStringList &cols)
{
    Row r;
    r.id = q.value(0).toLongLong();
    r.issue = q.value(1).toLongLong();
    for (int i = 0; i < cols.size(); ++i)
        r.values.insert(cols[i], q.value(i + 2).toString());
    return r;
}

// Whether the stored row still holds what the editor read: blanks and nulls
// alike, as the editor shows both empty.
bool sameAsRead(const KindInfo &k, const Row &stored, const Row &read)
{
    if (stored.issue != read.issue)
        return false;
    for (const Column &c : k.columns)
        if (stored.values.value(c.name).toString().trimmed() != read.values.value(c.name).toString().trimmed())
            return false;
    return true;
}

}  // namespace

QList<Row> Store::rows(Kind kind, qint64 issue)
{
    const KindInfo &k = info(kind);
    const QStringList cols = columnNames(k);
    QList<Row> out;
    // The id breaks ties in the sort column, so rows with equal values keep a fixed order.
    QSqlQuery q = m_db.query(QStringLiteral("select id,issue,%1 from %2 where issue=? order by %3,id")
                                 .arg(cols.join(u','), tableName(kind), k.sort),
                             {issue});
    while (nextRow(q))
        out << readRow(q, cols);
    return out;
}

std::optional<Row> Store::row(Kind kind, qint64 id)
{
    const QStringList cols = columnNames(info(kind));
    QSqlQuery q = m_db.query(
        QStringLiteral("select id,issue,%1 from %2 where id=?").arg(cols.join(u','), tableName(kind)), {id});
    if (!nextRow(q))
        return std::nullopt;
    return readRow(q, cols);
}

// Gives one value per column in the order of columnNames, which the insert and update statements
// rely on. A name missing from values is stored as null, so callers pass the full set and not just
// the edited fields.
QVariantList Store::storedValues(Kind kind, const QVariantMap &values) const
{
    QVariantList out;
    for (const Column &c : info(kind).columns) {
        // Cut by characters: with a maxLength of 10, a name of 12 loses its last two. Empty text
        // becomes null, while text of blanks only is stored as it is.
        const QString v = values.value(c.name).toString().left(c.maxLength);
        out << (v.isEmpty() ? QVariant() : QVariant(v));
    }
    return out;
}

qint64 Store::add(Kind kind, qint64 issue, const QVariantMap &values)
{
    const QString table = tableName(kind);
    const QStringList cols = columnNames(info(kind));
    Transaction tx(m_db);
    PersonLock::TakeRows(m_db, m_code, {issue});
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    // Checked under the lock and in the same transaction as the insert, so a person deleted while
    // the editor was open gets no new row.
    if (!m_db.hasRows(QStringLiteral("select 1 from %1 where issue=?").arg(person), {issue}))
        throw RecordRefused{RecordRefusal::kPersonDeleted};
    // One mark more than there are columns, for the issue that comes first.
    const QStringList marks(cols.size() + 1, QStringLiteral("?"));
    const qint64 id = m_db.insertReturningKey(
        QStringLiteral("insert into %1 (issue,%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')),
        QVariantList{issue} + storedValues(kind, values), QStringLiteral("id"));
    TableChanges::announceAfterCommit(m_db, {table});
    tx.commit();
    return id;
}

void Store::change(Kind kind, const Row &read, const QVariantMap &values)
{
    const KindInfo &k = info(kind);
    const QString table = tableName(kind);
    Transaction tx(m_db);
    // the person's lock before the row is read again: two clerks saving the
    // same row take turns, and the second finds the first's change
    PersonLock::TakeRows(m_db, m_code, {read.issue});
    const std::optional<Row> stored = row(kind, read.id);
    if (!stored)
        throw RecordRefused{RecordRefusal::kDeleted};
    // The row must match in every column of the kind, not only those being edited, so a change to
    // another field is not overwritten unseen.
    if (!sameAsRead(k, *stored, read))
        throw RecordRefused{RecordRefusal::kChanged};
    QStringList sets;
    for (const QString &c : columnNames(k))
        sets << c + QStringLiteral("=?");
    // The id is bound last, after the column values, as the where clause follows the set list.
    m_db.exec(QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(u',')),
              storedValues(kind, values) + QVariantList{read.id});
    TableChanges::announceAfterCommit(m_db, {table});
    tx.commit();
}

void Store::remove(Kind kind, qint64 id)
{
    const QString table = tableName(kind);
    m_db.exec(QStringLiteral("delete from %1 where id=?").arg(table), {id});
    TableChanges::announceAfterCommit(m_db, {table});
}

// The outer table is named in full inside the subquery, so that its issue is compared with the
// person row's and not with itself.
void Store::removeOrphans()
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    QStringList tables;
    for (const KindInfo &k : kinds())
        tables << tableName(k.kind);
    // This table is not one of the kinds, so it is added by hand; tables the database does not
    // have are skipped below.
    tables << AccountTables::sharedTable(QStringLiteral("person_con"), m_code);
    for (const QString &t : tables)
        if (m_db.tableExists(t))
            m_db.exec(QStringLiteral("delete from %1 where not exists (select 1 from %2 p where p.issue=%1.issue)").arg(t, person));
}

}  // namespace SubRecords
