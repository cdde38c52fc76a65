#include "payroll/paidrecord.h"

#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"

#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

PaidView viewOf(const QString &text)
{
    if (text == u"离职人员")
        return PaidView::Leavers;
    if (text == u"现金")
        return PaidView::Cash;
    return PaidView::Live;
}

const QString kFileColumns = u"id, payview, accname, bank, amountitem, filename, partname, filehash, madeat, state, "
                             u"persons, total"_s;

PaidFile fileOf(const QSqlQuery &q)
{
    PaidFile f;
    f.id = q.value(0).toLongLong();
    f.view = viewOf(q.value(1).toString().trimmed());
    f.payAccount = q.value(2).toString().trimmed();
    f.bank = q.value(3).toString().trimmed();
    f.amountItem = q.value(4).toString().trimmed();
    f.fileName = q.value(5).toString();
    f.partName = q.value(6).toString();
    f.hash = q.value(7).toString().trimmed();
    f.madeAt = Dialect::dateTimeFromDb(q.value(8));
    f.state = q.value(9).toString().trimmed();
    f.persons = q.value(10).toInt();
    f.total = Decimal::fromVariantOrZero(q.value(11));
    return f;
}

}  // namespace

QString paidViewText(PaidView view)
{
    switch (view) {
    case PaidView::Leavers:
        return u"离职人员"_s;
    case PaidView::Cash:
        return u"现金"_s;
    case PaidView::Live:
        break;
    }
    return u"在职人员"_s;
}

QString PaidFile::shownName() const
{
    const QString time = madeAt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (view == PaidView::Cash)
        return u"离职人员现金发放（%1）"_s.arg(time);
    const qsizetype slash = fileName.lastIndexOf(u'/');
    return u"%1（%2）"_s.arg(slash >= 0 ? fileName.mid(slash + 1) : fileName, time);
}

QString PaidFile::described(int digits) const
{
    return u"%1 %2，%3人，合计%4"_s.arg(paidViewText(view), shownName(), QString::number(persons),
                                     total.rounded(std::max(digits, 0)).toString(std::max(digits, 0)));
}

QHash<QString, Decimal> RowPaid::items() const
{
    QHash<QString, Decimal> out;
    for (const PaidLine &l : lines)
        for (auto it = l.items.cbegin(); it != l.items.cend(); ++it)
            out[it.key()] += it.value();
    return out;
}

QHash<QString, Decimal> RowPaid::itemsOf(const QList<qint64> &fileIds) const
{
    QHash<QString, Decimal> out;
    for (const PaidLine &l : lines) {
        if (!fileIds.contains(l.fileId))
            continue;
        for (auto it = l.items.cbegin(); it != l.items.cend(); ++it)
            out[it.key()] += it.value();
    }
    return out;
}

QList<qint64> RowPaid::fileIds() const
{
    QList<qint64> out;
    for (const PaidLine &l : lines)
        out << l.fileId;
    return out;
}

PaidRecord::PaidRecord(Database &db, const QString &accountCode) : m_db(db)
{
    const AcctCode code(accountCode);
    m_files = code.tableName(u"payfile"_s);
    m_lines = code.tableName(u"payfileline"_s);
    m_basis = code.tableName(u"paybasis"_s);
    if (m_files.isEmpty() || m_lines.isEmpty() || m_basis.isEmpty())
        throw DbError(u"帐套代码无效: "_s + accountCode);
}

QString PaidRecord::itemsText(const QHash<QString, Decimal> &items)
{
    QStringList keys = items.keys();
    keys.sort();
    QStringList lines;
    for (const QString &k : keys)
        lines << k + u'=' + items.value(k).toString();
    return lines.join(u'\n');
}

QHash<QString, Decimal> PaidRecord::itemsOf(const QString &text)
{
    QHash<QString, Decimal> out;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        std::optional<Decimal> value;
        if (eq > 0) {
            try {
                value = Decimal::parse(line.mid(eq + 1).trimmed());
            } catch (const DecimalOverflow &) {
            }
        }
        if (!value)
            throw DbError(u"代发记录的数值无效: "_s + line);
        out.insert(line.left(eq).trimmed().toLower(), *value);
    }
    return out;
}

QHash<qint64, RowPaid> PaidRecord::read(const QString &where, const QVariantList &values)
{
    QHash<qint64, RowPaid> out;
    QSqlQuery q = m_db.query(u"select l.fileid, l.issue, l.emp_no, l.emp_name, l.amount, l.items from %1 l "
                             u"join %2 f on f.id=l.fileid%3 order by l.issue, l.fileid"_s.arg(m_lines, m_files, where),
                             values);
    while (nextRow(q)) {
        PaidLine l;
        l.fileId = q.value(0).toLongLong();
        l.issue = q.value(1).toLongLong();
        l.empNo = q.value(2).toString().trimmed();
        l.empName = q.value(3).toString().trimmed();
        l.amount = Decimal::fromVariantOrZero(q.value(4));
        l.items = itemsOf(q.value(5).toString());
        out[l.issue].lines << l;
    }
    return out;
}

QHash<qint64, RowPaid> PaidRecord::counted()
{
    return read(u" where f.state in (?,?)"_s, {PaidFile::kPending, PaidFile::kDone});
}

RowPaid PaidRecord::countedOf(qint64 issue)
{
    return read(u" where f.state in (?,?) and l.issue=?"_s, {PaidFile::kPending, PaidFile::kDone, issue}).value(issue);
}

QHash<qint64, RowPaid> PaidRecord::everyPayment()
{
    return read(QString(), {});
}

QList<PaidFile> PaidRecord::files(const QString &payAccount)
{
    QList<PaidFile> out;
    QSqlQuery q = m_db.query(u"select %1 from %2%3 order by id"_s.arg(kFileColumns, m_files,
                                                                      payAccount.isEmpty() ? QString()
                                                                                           : u" where accname=?"_s),
                             payAccount.isEmpty() ? QVariantList() : QVariantList{payAccount});
    while (nextRow(q))
        out << fileOf(q);
    return out;
}

std::optional<PaidFile> PaidRecord::file(qint64 id)
{
    QSqlQuery q = m_db.query(u"select %1 from %2 where id=?"_s.arg(kFileColumns, m_files), {id});
    if (!nextRow(q))
        return std::nullopt;
    return fileOf(q);
}

qint64 PaidRecord::add(const PaidFile &f, const QList<PaidLine> &lines)
{
    const qint64 id = m_db.insertReturningKey(
        u"insert into %1 (payview, accname, bank, amountitem, filename, partname, filehash, madeat, state, persons, "
        u"total) values (?,?,?,?,?,?,?,?,?,?,?)"_s.arg(m_files),
        {paidViewText(f.view), f.payAccount, f.bank, f.amountItem, f.fileName, f.partName, f.hash,
         Dialect::dateTimeToDb(m_db.kind(), f.madeAt), f.state, f.persons, f.total.toSqlValue()},
        u"id"_s);
    for (const PaidLine &l : lines)
        m_db.exec(u"insert into %1 (fileid, issue, emp_no, emp_name, amount, items) values (?,?,?,?,?,?)"_s.arg(m_lines),
                  {id, l.issue, l.empNo, l.empName, l.amount.toSqlValue(), itemsText(l.items)});
    return id;
}

bool PaidRecord::moveState(qint64 id, const QStringList &from, const QString &to, qint64 replacedBy)
{
    QVariantList values{to, replacedBy > 0 ? QVariant(replacedBy) : QVariant(QMetaType(QMetaType::LongLong)), id};
    for (const QString &s : from)
        values << s;
    const QSqlQuery q = m_db.exec(u"update %1 set state=?, replacedby=coalesce(?, replacedby) where id=? and state in (%2)"_s
                                      .arg(m_files, QStringList(from.size(), u"?"_s).join(u',')),
                                  values);
    return q.numRowsAffected() > 0;
}

QHash<qint64, QList<qint64>> PaidRecord::basis()
{
    QHash<qint64, QList<qint64>> out;
    QSqlQuery q = m_db.query(u"select issue, files from %1"_s.arg(m_basis));
    while (nextRow(q)) {
        QList<qint64> ids;
        for (const QString &s : q.value(1).toString().split(u',', Qt::SkipEmptyParts))
            ids << s.trimmed().toLongLong();
        out.insert(q.value(0).toLongLong(), ids);
    }
    return out;
}

QList<qint64> PaidRecord::basisOf(qint64 issue)
{
    QList<qint64> ids;
    for (const QString &s :
         m_db.scalar(u"select files from %1 where issue=?"_s.arg(m_basis), {issue}).toString().split(u',', Qt::SkipEmptyParts))
        ids << s.trimmed().toLongLong();
    return ids;
}

void PaidRecord::setBasis(qint64 issue, const QList<qint64> &fileIds)
{
    m_db.exec(u"delete from %1 where issue=?"_s.arg(m_basis), {issue});
    if (fileIds.isEmpty())
        return;
    QStringList ids;
    for (qint64 id : fileIds)
        ids << QString::number(id);
    m_db.exec(u"insert into %1 (issue, files) values (?,?)"_s.arg(m_basis), {issue, ids.join(u',')});
}

QString PaidRecord::paidText(qint64 issue)
{
    const RowPaid paid = countedOf(issue);
    QHash<qint64, PaidFile> files;
    for (const PaidFile &f : this->files())
        files.insert(f.id, f);
    QStringList parts;
    for (const PaidLine &l : paid.lines)
        parts << u"已代发 %1（%2）"_s.arg(l.amount.toString(2), files.value(l.fileId).shownName());
    return parts.join(u"；"_s);
}

}  // namespace Payroll
