#include "payroll/bankformatstore.h"

#include "core/tablechanges.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

const QString kNoBank = u"没有银行资料！"_s;

void announce(Database &db)
{
    TableChanges::announceAfterCommit(db, {u"paybank"_s, u"PayBankAgent"_s});
}

QString trimmedText(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString().trimmed();
}

}  // namespace

BankFormatStore::BankFormatStore(Database &db) : m_db(db) {}

QStringList BankFormatStore::banks()
{
    QStringList out;
    QSqlQuery q = m_db.query(u"select bank from paybank where bank is not null order by bank"_s);
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

std::optional<BankFormat> BankFormatStore::load(const QString &bank)
{
    QSqlQuery head = m_db.query(u"select parts, separator, other from paybank where bank=?"_s, {bank});
    if (!nextRow(head))
        return std::nullopt;
    BankFormat f;
    f.bank = bank;
    bool ok = false;
    const int parts = head.value(0).toString().trimmed().toInt(&ok);
    f.separator = head.value(1).toString().trimmed();
    f.other = head.value(2).toString().trimmed();
    f.parts.resize(ok ? std::clamp(parts, 0, int(BankFormat::kMaxParts)) : 0);

    QSqlQuery q = m_db.query(u"select gzno, othergzno, prefix, suffix, widthstyle, width, presuff, presuffval "
                             u"from PayBankAgent where bank=? order by item_no"_s,
                             {bank});
    for (qsizetype i = 0; i < f.parts.size() && nextRow(q); ++i) {
        BankPart &p = f.parts[i];
        p.content = trimmedText(q, "gzno");
        p.otherText = trimmedText(q, "othergzno");
        p.prefix = trimmedText(q, "prefix");
        p.suffix = trimmedText(q, "suffix");
        p.widthStyle = trimmedText(q, "widthstyle");
        p.width = q.value(QLatin1String("width")).toInt();
        p.padSide = trimmedText(q, "presuff");
        p.padChar = trimmedText(q, "presuffval");
    }
    return f;
}

bool BankFormatStore::hasFormat(const QString &bank)
{
    const std::optional<BankFormat> f = load(bank);
    return f && !f->parts.isEmpty();
}

void BankFormatStore::createFirstPart(const QString &bank)
{
    Transaction tx(m_db);
    if (m_db.exec(u"update paybank set parts=1 where bank=?"_s, {bank}).numRowsAffected() < 1)
        throw BankFileRefused(kNoBank);
    if (!m_db.hasRows(u"select 1 from PayBankAgent where bank=? and item_no=1"_s, {bank}))
        m_db.exec(u"insert into PayBankAgent (bank, item_no) values (?, 1)"_s, {bank});
    announce(m_db);
    tx.commit();
}

void BankFormatStore::check(const BankFormat &format)
{
    if (format.parts.size() < 1 || format.parts.size() > BankFormat::kMaxParts)
        throw BankFileRefused(u"代发格式的部分数必须在1到%1之间!"_s.arg(BankFormat::kMaxParts));
    if (!format.separator.isEmpty() && !BankSeparator::all().contains(format.separator))
        throw BankFileRefused(u"分隔符“%1”不存在!"_s.arg(format.separator));
    for (qsizetype i = 0; i < format.parts.size(); ++i) {
        const BankPart &p = format.parts.at(i);
        if (!p.content.isEmpty() && !BankContent::all().contains(p.content))
            throw BankFileRefused(u"第%1部分的内容“%2”不存在!"_s.arg(i + 1).arg(p.content));
        if (p.widthStyle == BankWidth::Fixed && (p.width < 1 || p.width > BankFormat::kMaxWidth))
            throw BankFileRefused(u"第%1部分的固定宽度必须在1到%2之间!"_s.arg(i + 1).arg(BankFormat::kMaxWidth));
    }
}

void BankFormatStore::save(const BankFormat &format)
{
    check(format);
    Transaction tx(m_db);
    const QSqlQuery head = m_db.exec(u"update paybank set parts=?, separator=?, other=? where bank=?"_s,
                                     {int(format.parts.size()), format.separator, format.other, format.bank});
    if (head.numRowsAffected() < 1)
        throw BankFileRefused(kNoBank);
    m_db.exec(u"delete from PayBankAgent where bank=?"_s, {format.bank});
    for (qsizetype i = 0; i < format.parts.size(); ++i) {
        const BankPart &p = format.parts.at(i);
        m_db.exec(u"insert into PayBankAgent (bank, item_no, gzno, othergzno, prefix, suffix, widthstyle, width, "
                  u"presuff, presuffval) values (?,?,?,?,?,?,?,?,?,?)"_s,
                  {format.bank, int(i + 1), p.content, p.otherText.trimmed(), p.prefix.trimmed(), p.suffix.trimmed(),
                   p.widthStyle, p.width, p.padSide, p.padChar});
    }
    announce(m_db);
    tx.commit();
}

}  // namespace Payroll
