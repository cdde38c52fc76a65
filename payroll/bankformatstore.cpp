/*
 * Reads and writes the salary file format of a bank, kept as one head row in paybank and numbered
 * rows in PayBankAgent. load() builds a BankFormat from both tables; save() takes one back,
 * passing it through check() and then personsSplitBy() before the first write. Writing is done
 * inside a Transaction, and a refusal leaves by exception before commit is reached. The two
 * writing methods register a change notice for both tables, to go out once the commit has
 * happened.
 */
#include "payroll/bankformatstore.h"

#include "core/paystyle.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "kernel/accountcode.h"
#include "kernel/linetext.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

const QString kNoBank = u"没有银行资料！"_s;

// Has to be called while the transaction is still open, before commit(), since the notice is tied
// to that commit. Both tables are named because a format is spread over the two, and a window may
// be showing either.
void announce(Database &db)
{
    TableChanges::announceAfterCommit(db, {u"paybank"_s, u"PayBankAgent"_s});
}

// A NULL column comes back as an empty string, so callers need no separate null case.
QString trimmedText(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString().trimmed();
}

}  // namespace

BankFormatStore::BankFormatStore(Database &db, QString accountCode) : m_db(db), m_accountCode(std::move(accountCode))
{
}

// Names are returned untrimmed, because load() and the writing methods compare the whole stored
// value with bank=?.
QStringList BankFormatStore::banks()
{
    QStringList out;
    QSqlQuery q = m_db.query(u"select bank from paybank where bank is not null order by bank"_s);
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

// The count in the head row decides how many parts there are, and the part rows merely fill them.
// Surplus rows are left unread.
std::optional<BankFormat> BankFormatStore::load(const QString &bank)
{
    QSqlQuery head = m_db.query(u"select parts, separator, other from paybank where bank=?"_s, {bank});
    if (!nextRow(head))
        return std::nullopt;
    BankFormat f;
    f.bank = bank;
    bool ok = false;
    // The count is read as text, so NULL, an empty string or "abc" leaves ok false and gives 0
    // parts. A number out of range is clamped: "-2" gives 0, and "12" gives kMaxParts.
    const int parts = head.value(0).toString().trimmed().toInt(&ok);
    f.separator = head.value(1).toString().trimmed();
    f.other = head.value(2).toString().trimmed();
    f.parts.resize(ok ? std::clamp(parts, 0, int(BankFormat::kMaxParts)) : 0);

    QSqlQuery q = m_db.query(u"select gzno, othergzno, prefix, suffix, widthstyle, width, presuff, presuffval "
                             u"from PayBankAgent where bank=? order by item_no"_s,
                             {bank});
    // The size test comes first, so no row is fetched beyond the last part. Rows are matched by
    // their sequence under item_no, not by the number itself.
    for (qsizetype i = 0; i < f.parts.size() && nextRow(q); ++i) {
        BankPart &p = f.parts[i];
        p.content = trimmedText(q, "gzno");
        p.otherText = trimmedText(q, "othergzno");
        p.prefix = trimmedText(q, "prefix");
        p.suffix = trimmedText(q, "suffix");
        p.widthStyle = trimmedText(q, "widthstyle");
        // NULL or text that is no integer becomes 0, which check() refuses if the part has a fixed
        // width.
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

// Meant for a bank for which hasFormat() is false: the count is set to 1 whatever it was before.
void BankFormatStore::createFirstPart(const QString &bank)
{
    Transaction tx(m_db);
    // The update doubles as the existence test. No affected row means there is no such bank, and
    // the exception comes before any part row is inserted.
    if (m_db.exec(u"update paybank set parts=1 where bank=?"_s, {bank}).numRowsAffected() < 1)
        throw BankFileRefused(kNoBank);
    // A row numbered 1 may exist although the count said there was no format; it is kept, so the
    // number is not inserted twice.
    if (!m_db.hasRows(u"select 1 from PayBankAgent where bank=? and item_no=1"_s, {bank}))
        m_db.exec(u"insert into PayBankAgent (bank, item_no) values (?, 1)"_s, {bank});
    announce(m_db);
    tx.commit();
}

// Works on the format alone and needs no database, which is why it can be static and run before a
// transaction is opened. The first failing rule throws, so the clerk sees one message at a time.
void BankFormatStore::check(const BankFormat &format)
{
    if (format.parts.size() < 1 || format.parts.size() > BankFormat::kMaxParts)
        throw BankFileRefused(u"代发格式的部分数必须在1到%1之间!"_s.arg(BankFormat::kMaxParts));
    // An empty separator is allowed and means the parts are written without one.
    if (!format.separator.isEmpty() && !BankSeparator::all().contains(format.separator))
        throw BankFileRefused(u"分隔符“%1”不存在!"_s.arg(format.separator));
    for (qsizetype i = 0; i < format.parts.size(); ++i) {
        const BankPart &p = format.parts.at(i);
        // Empty content is allowed too, as in the part made by createFirstPart(). Messages count
        // parts from 1, hence i + 1.
        if (!p.content.isEmpty() && !BankContent::all().contains(p.content))
            throw BankFileRefused(u"第%1部分的内容“%2”不存在!"_s.arg(i + 1).arg(p.content));
        // The width matters for the fixed style alone; under other styles any stored number
        // passes.
        if (p.widthStyle == BankWidth::Fixed && (p.width < 1 || p.width > BankFormat::kMaxWidth))
            throw BankFileRefused(u"第%1部分的固定宽度必须在1到%2之间!"_s.arg(i + 1).arg(BankFormat::kMaxWidth));
    }
}

// An empty list means there is nothing to object to, which includes the cases where no separator
// is set or the store was opened without an account code.
QStringList BankFormatStore::personsSplitBy(const BankFormat &format)
{
    const QString separator = format.separatorText();
    if (separator.isEmpty() || m_accountCode.isEmpty())
        return {};
    const QString persons = AcctCode(m_accountCode).sharedTableName(u"person"_s);
    if (persons.isEmpty())
        throw DbError(u"帐套代码无效: "_s + m_accountCode);
    // the values the format writes of each person, as the bank file writes
    // them; live persons and leavers alike are paid by it
    QList<const BankPart *> personParts;
    for (const BankPart &p : format.parts)
        if (p.content == BankContent::Account || p.content == BankContent::EmpNo || p.content == BankContent::Name
            || p.content == BankContent::IdNumber)
            personParts << &p;
    // Without a part that writes a person's own data there is nothing to search, and the person
    // table is not queried.
    if (personParts.isEmpty())
        return {};
    QSqlQuery q = m_db.query(u"select emp_no, emp_name, bank_no, sfz_no from %1 where paystyle=? and bank=? "
                             u"order by emp_no, issue"_s.arg(persons),
                             {PayStyle::kBank, format.bank});
    QStringList out;
    while (nextRow(q)) {
        BankPersonValues person;
        person.empNo = q.value(0).toString();
        person.name = q.value(1).toString();
        person.bankNo = q.value(2).toString();
        person.idNumber = q.value(3).toString();
        for (const BankPart *p : personParts) {
            // The value is tested in the form this part gives it, not as stored, so each part is
            // asked separately even when two parts have the same content.
            const QString value = BankPartValue(*p, person, m_accountCode);
            if (value.contains(separator)) {
                out << u"%1 %2：%3含有%4"_s.arg(shownOnOneLine(person.empNo.trimmed()),
                                              shownOnOneLine(person.name.trimmed()), p->content,
                                              describeLineBreakingText(separator, separator));
                // One line per person row is enough, even if several of the parts hold the
                // separator; this keeps the count in save()'s message a count of persons.
                break;
            }
        }
    }
    return out;
}

void BankFormatStore::save(const BankFormat &format)
{
    // Comes before the transaction, so a malformed format is refused without touching the
    // database.
    check(format);
    Transaction tx(m_db);
    if (const QStringList split = personsSplitBy(format); !split.isEmpty()) {
        // as many as a message box shows; the count says the rest
        constexpr int kShown = 10;
        // With 14 persons found, the message has ten lines and then a line giving the total of 14.
        // With ten or fewer the total line is left out.
        QStringList shown = split.mid(0, kShown);
        if (split.size() > kShown)
            shown << u"……共%1人"_s.arg(split.size());
        throw BankFileRefused(u"以下人员的资料含有分隔符“%1”，用它分隔各项后代发银行“%2”的代发文件无法生成，不能保存!\n%3"_s
                                  .arg(format.separatorText(), format.bank, shown.join(u'\n')));
    }
    const QSqlQuery head = m_db.exec(u"update paybank set parts=?, separator=?, other=? where bank=?"_s,
                                     {int(format.parts.size()), format.separator, format.other, format.bank});
    // Tested before the part rows are replaced, so no part rows are written for a bank that is
    // gone.
    if (head.numRowsAffected() < 1)
        throw BankFileRefused(kNoBank);
    // Old rows are removed first because the new format may have fewer parts: going from 5 to 3
    // would otherwise leave rows 4 and 5 behind.
    m_db.exec(u"delete from PayBankAgent where bank=?"_s, {format.bank});
    for (qsizetype i = 0; i < format.parts.size(); ++i) {
        const BankPart &p = format.parts.at(i);
        // Numbers run from 1 without gaps in list order, which is the order load() reads them back
        // in.
        m_db.exec(u"insert into PayBankAgent (bank, item_no, gzno, othergzno, prefix, suffix, widthstyle, width, "
                  u"presuff, presuffval) values (?,?,?,?,?,?,?,?,?,?)"_s,
                  {format.bank, int(i + 1), p.content, p.otherText.trimmed(), p.prefix.trimmed(), p.suffix.trimmed(),
                   p.widthStyle, p.width, p.padSide, p.padChar});
    }
    announce(m_db);
    tx.commit();
}

}  // namespace Payroll
