#include "personnel/subrecords.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"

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
    return kinds().first();
}

QString scanFileName(const QString &sourceFile, const QString &scanFolder)
{
    const QFileInfo source(sourceFile);
    auto safe = [](const QString &text) {
        QString out;
        for (const QChar c : text)
            out += (c.isLetterOrNumber() || c == u'-' || c == u'_') ? c : QChar(u'_');
        return out;
    };
    const QString stem = safe(source.completeBaseName());
    const QString ext = safe(source.suffix());
    if (stem.isEmpty() || stem.count(u'_') == stem.size())
        return {};
    const QDir folder(scanFolder);
    auto name = [&](int n) {
        const QString base = n == 0 ? stem : QStringLiteral("%1_%2").arg(stem).arg(n);
        return ext.isEmpty() ? base : base + u'.' + ext;
    };
    for (int n = 0;; ++n) {
        const QString candidate = name(n);
        const QFileInfo target(folder.absoluteFilePath(candidate));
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
    if (scanFolder.trimmed().isEmpty() || !folder.exists())
        throw DbError(QStringLiteral("扫描件文件夹不存在: %1").arg(scanFolder));
    if (!QFileInfo(sourceFile).isFile())
        throw DbError(QStringLiteral("扫描件文件不存在: %1").arg(sourceFile));
    const QString name = scanFileName(sourceFile, scanFolder);
    if (name.isEmpty())
        throw DbError(QStringLiteral("扫描件文件名不正确: %1").arg(sourceFile));
    const QString target = folder.absoluteFilePath(name);
    if (QFileInfo(sourceFile).absoluteFilePath() == target)
        return name;
    // copied beside the target first, so a failed copy leaves no half file
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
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

QList<Row> Store::rows(Kind kind, qint64 issue)
{
    const KindInfo &k = info(kind);
    QStringList cols;
    for (const Column &c : k.columns)
        cols << c.name;
    QList<Row> out;
    QSqlQuery q = m_db.query(QStringLiteral("select id,issue,%1 from %2 where issue=? order by %3,id")
                                 .arg(cols.join(u','), tableName(kind), k.sort),
                             {issue});
    while (nextRow(q)) {
        Row r;
        r.id = q.value(0).toLongLong();
        r.issue = q.value(1).toLongLong();
        for (int i = 0; i < cols.size(); ++i)
            r.values.insert(cols[i], q.value(i + 2).toString());
        out << r;
    }
    return out;
}

qint64 Store::save(Kind kind, const Row &row)
{
    const KindInfo &k = info(kind);
    const QString table = tableName(kind);
    QStringList cols;
    QVariantList values;
    for (const Column &c : k.columns) {
        cols << c.name;
        const QString v = row.values.value(c.name).toString().left(c.maxLength);
        values << (v.isEmpty() ? QVariant() : QVariant(v));
    }
    Transaction tx(m_db);
    qint64 id = row.id;
    if (id == 0) {
        QStringList marks(cols.size() + 1, QStringLiteral("?"));
        m_db.exec(QStringLiteral("insert into %1 (issue,%2) values (%3)").arg(table, cols.join(u','), marks.join(u',')),
                  QVariantList{row.issue} + values);
        id = m_db.scalar(QStringLiteral("select max(id) from %1 where issue=?").arg(table), {row.issue}).toLongLong();
    } else {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral("=?");
        m_db.exec(QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(u',')), values + QVariantList{id});
    }
    TableChanges::announceAfterCommit(m_db, {table});
    tx.commit();
    return id;
}

void Store::remove(Kind kind, qint64 id)
{
    const QString table = tableName(kind);
    m_db.exec(QStringLiteral("delete from %1 where id=?").arg(table), {id});
    TableChanges::announceAfterCommit(m_db, {table});
}

void Store::removeOrphans()
{
    const QString person = AccountTables::sharedTable(QStringLiteral("person"), m_code);
    QStringList tables;
    for (const KindInfo &k : kinds())
        tables << tableName(k.kind);
    tables << AccountTables::sharedTable(QStringLiteral("person_con"), m_code);
    for (const QString &t : tables)
        if (m_db.tableExists(t))
            m_db.exec(QStringLiteral("delete from %1 where not exists (select 1 from %2 p where p.issue=%1.issue)").arg(t, person));
}

}  // namespace SubRecords
