/*
 * Keeps a record of the payment files made for an account and of what each file paid to each
 * person row, item by item. The files and their lines are stored in two tables and joined again on
 * reading, which groups the lines by person row. On top of that, the sums per item answer what has
 * been paid and what is still owed, with item codes translated between pay accounts by item name.
 * Only files in the pending or done state count as paid, except where an older sheet names its
 * files itself.
 */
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

// Reads back the texts that paidViewText writes; text it does not know, including empty text,
// becomes Live.
PaidView viewOf(const QString &text)
{
    if (text == u"离职人员")
        return PaidView::Leavers;
    if (text == u"现金")
        return PaidView::Cash;
    return PaidView::Live;
}

// fileOf reads these columns by position, so a change in the order here must be made there too.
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

// An item's code as the record keys it: without brackets, lower case.
QString recordedCode(const QVariant &gzno)
{
    // "[G01]" and " g01 " both become "g01". The second trim removes spaces that stood inside the
    // brackets.
    QString code = gzno.toString().trimmed();
    if (code.startsWith(u'[') && code.endsWith(u']'))
        code = code.mid(1, code.size() - 2);
    return code.trimmed().toLower();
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

// A cash payment is shown by its time alone. Otherwise the folders are cut off: "out/a.txt" shows
// as "a.txt" followed by the time, and a name without a slash is shown whole.
QString PaidFile::shownName() const
{
    const QString time = madeAt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    if (view == PaidView::Cash)
        return u"离职人员现金发放（%1）"_s.arg(time);
    const qsizetype slash = fileName.lastIndexOf(u'/');
    return u"%1（%2）"_s.arg(slash >= 0 ? fileName.mid(slash + 1) : fileName, time);
}

// A negative digit count is treated as 0, for the rounding as well as for the text.
QString PaidFile::described(int digits) const
{
    return u"%1 %2，%3人，合计%4"_s.arg(paidViewText(view), shownName(), QString::number(persons),
                                     total.rounded(std::max(digits, 0)).toString(std::max(digits, 0)));
}

// Adds up by code alone, whichever pay account a line came from. itemsFor is the variant that
// keeps the accounts' codes apart.
QHash<QString, Decimal> RowPaid::items() const
{
    QHash<QString, Decimal> out;
    for (const PaidLine &l : lines)
        for (auto it = l.items.cbegin(); it != l.items.cend(); ++it)
            out[it.key()] += it.value();
    return out;
}

// Limits the sum to the given files; an id without a line in this row adds nothing.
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

// Expresses all that was paid to the row in the item codes of one pay account. Lines of that
// account are added as they are. Lines of another account go from code to name to this account's
// code: if "bonus" is g5 there and g2 here, 100 paid under g5 is counted under g2.
QHash<QString, Decimal> RowPaid::itemsFor(const QString &payAccount, const PayItemNames &names,
                                          const QString &amountCode) const
{
    QHash<QString, QString> here;  // name -> code of the pay account's items
    const QHash<QString, QString> own = names.value(payAccount);
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        here.insert(it.value(), it.key());
    QHash<QString, Decimal> out;
    for (const PaidLine &l : lines) {
        if (l.payAccount == payAccount) {
            for (auto it = l.items.cbegin(); it != l.items.cend(); ++it)
                out[it.key()] += it.value();
            continue;
        }
        // each pay account's items are columns of their own: a member moved
        // here after another account's file is owed the month less that
        const QHash<QString, QString> theirs = names.value(l.payAccount);
        bool amountCounted = false;
        for (auto it = l.items.cbegin(); it != l.items.cend(); ++it) {
            const QString name = theirs.value(it.key());
            const auto code = here.constFind(name);
            // An item whose name is unknown there or absent here has no column to go to and is
            // left out.
            if (name.isEmpty() || code == here.constEnd())
                continue;
            out[*code] += it.value();
            amountCounted = amountCounted || name == l.amountItem;
        }
        // The file's amount still has to count when its own item found no match here, so it goes
        // to amountCode. If that item was matched, say 900 under "net", adding the amount of 900
        // again would count it twice.
        if (!amountCounted && !amountCode.isEmpty())
            out[amountCode] += l.amount;
    }
    return out;
}

PaidRecord::PaidRecord(Database &db, const QString &accountCode) : m_db(db)
{
    const AcctCode code(accountCode);
    m_files = code.tableName(u"payfile"_s);
    m_lines = code.tableName(u"payfileline"_s);
    m_basis = code.tableName(u"paybasis"_s);
    m_items = code.tableName(u"payitems"_s);
    // A code that yields no table name is refused here, so the queries below can insert the names
    // into their SQL without testing them.
    if (m_files.isEmpty() || m_lines.isEmpty() || m_basis.isEmpty() || m_items.isEmpty())
        throw DbError(u"帐套代码无效: "_s + accountCode);
}

// The keys are sorted because hash order varies; equal items thus give equal text. itemsOf reads
// it back.
QString PaidRecord::itemsText(const QHash<QString, Decimal> &items)
{
    QStringList keys = items.keys();
    keys.sort();
    QStringList lines;
    for (const QString &k : keys)
        lines << k + u'=' + items.value(k).toString();
    return lines.join(u'\n');
}

// Each non-empty line must have a key, "=" and a number. Anything else throws instead of being
// skipped, since a dropped line would make the amount paid look smaller.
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

// The condition follows the join directly, so it must start with a space, and it can use the
// aliases l for lines and f for files. The pay account and amount item come from the file, as the
// lines do not store them. Lines of a row are ordered by file id.
QHash<qint64, RowPaid> PaidRecord::read(const QString &where, const QVariantList &values)
{
    QHash<qint64, RowPaid> out;
    QSqlQuery q = m_db.query(u"select l.fileid, l.issue, l.emp_no, l.emp_name, l.amount, l.items, f.accname, "
                             u"f.amountitem from %1 l join %2 f on f.id=l.fileid%3 order by l.issue, l.fileid"_s.arg(
                                 m_lines, m_files, where),
                             values);
    while (nextRow(q)) {
        PaidLine l;
        l.fileId = q.value(0).toLongLong();
        l.issue = q.value(1).toLongLong();
        l.empNo = q.value(2).toString().trimmed();
        l.empName = q.value(3).toString().trimmed();
        l.amount = Decimal::fromVariantOrZero(q.value(4));
        l.items = itemsOf(q.value(5).toString());
        l.payAccount = q.value(6).toString().trimmed();
        l.amountItem = q.value(7).toString().trimmed();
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
    // A row that no counted file paid is absent from the hash, and value() then gives an empty
    // RowPaid.
    return read(u" where f.state in (?,?) and l.issue=?"_s, {PaidFile::kPending, PaidFile::kDone, issue}).value(issue);
}

QList<PaidFile> PaidRecord::files(const QString &payAccount)
{
    QList<PaidFile> out;
    // The same test on payAccount decides both the placeholder and the bound value, so their
    // number agrees. An empty account lists the files of all accounts.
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

// Stores the file first because its lines need the generated id; a fileId already set in a line is
// ignored. No transaction is opened here, so the caller must hold one for the file and its lines
// to stand or fall together.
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

// Changes the state only if the file is still in one of the expected states, tested by the update
// itself, so a second caller making the same move from an outdated state gets false. The list from
// must hold at least one state, as each becomes a placeholder: two give "in (?,?)".
bool PaidRecord::moveState(qint64 id, const QStringList &from, const QString &to, qint64 replacedBy)
{
    // Without a replacing file a typed null is bound, and coalesce then keeps the replacedby
    // already stored. The order must follow the placeholders: state, replacedby, id, then the
    // expected states.
    QVariantList values{to, replacedBy > 0 ? QVariant(replacedBy) : QVariant(QMetaType(QMetaType::LongLong)), id};
    for (const QString &s : from)
        values << s;
    const QSqlQuery q = m_db.exec(u"update %1 set state=?, replacedby=coalesce(?, replacedby) where id=? and state in (%2)"_s
                                      .arg(m_files, QStringList(from.size(), u"?"_s).join(u',')),
                                  values);
    return q.numRowsAffected() > 0;
}

// The parameter issues is SQL text for the inside of an "in (...)", and params are its values. For
// each row with a stored basis the result holds the items paid by the files listed there, whatever
// state those files are in now. A row whose files have no line for it still appears, with an empty
// hash; a row without a basis does not.
QHash<qint64, QHash<QString, Decimal>> PaidRecord::olderSheets(const QString &issues, const QVariantList &params)
{
    const QString rows = u"select issue from %1 where issue in (%2)"_s.arg(m_basis, issues);
    QHash<qint64, QList<qint64>> basis;
    QSqlQuery q = m_db.query(u"select issue, files from %1 where issue in (%2)"_s.arg(m_basis, issues), params);
    while (nextRow(q)) {
        QList<qint64> ids;
        // A stored "12,15" becomes the ids 12 and 15.
        for (const QString &s : q.value(1).toString().split(u',', Qt::SkipEmptyParts))
            ids << s.trimmed().toLongLong();
        basis.insert(q.value(0).toLongLong(), ids);
    }
    q.finish();
    QHash<qint64, QHash<QString, Decimal>> out;
    if (basis.isEmpty())
        return out;
    // The condition is nested as a subquery over the basis table, so the same params fit once more
    // and only rows with a basis are read.
    const QHash<qint64, RowPaid> paid = read(u" where l.issue in (%1)"_s.arg(rows), params);
    for (auto it = basis.cbegin(); it != basis.cend(); ++it)
        out.insert(it.key(), paid.value(it.key()).itemsOf(it.value()));
    return out;
}

void PaidRecord::forgetOlderSheets(const QList<qint64> &issues)
{
    // Deletes in groups of 500 to bound the placeholders in a statement: 1200 rows take three
    // statements of 500, 500 and 200. An empty list runs none.
    for (qsizetype at = 0; at < issues.size(); at += 500) {
        const QList<qint64> part = issues.mid(at, 500);
        QVariantList values;
        for (qint64 issue : part)
            values << issue;
        m_db.exec(u"delete from %1 where issue in (%2)"_s.arg(m_basis, QStringList(part.size(), u"?"_s).join(u',')),
                  values);
    }
}

// Maps pay account to code to name. The codes are normalized like the keys of the recorded items,
// or itemsFor could not match them.
PayItemNames PaidRecord::itemNames()
{
    PayItemNames out;
    QSqlQuery q = m_db.query(u"select accname, gzno, gzname from %1"_s.arg(m_items));
    while (nextRow(q)) {
        out[q.value(0).toString().trimmed()].insert(recordedCode(q.value(1)), q.value(2).toString().trimmed());
    }
    return out;
}

QString PaidRecord::paidText(qint64 issue)
{
    const RowPaid paid = countedOf(issue);
    QHash<qint64, PaidFile> files;
    // The qualified call is needed because the local hash hides the method files(). Files of all
    // pay accounts are loaded, since the row may have been paid under more than one.
    for (const PaidFile &f : this->files())
        files.insert(f.id, f);
    QStringList parts;
    for (const PaidLine &l : paid.lines)
        parts << u"已代发 %1（%2）"_s.arg(l.amount.toString(2), files.value(l.fileId).shownName());
    return parts.join(u'\n');
}

// Compares the month's figure of one item with what counted files already paid. The keys of month
// must be codes in the recorded form, without brackets and in lower case. For 5000 due and 3000
// paid the text says 2000 is still unpaid; for 2500 due it says 500 was overpaid.
QString PaidRecord::owedText(qint64 issue, const QString &payAccount, const QString &amountItem,
                             const QHash<QString, Decimal> &month)
{
    const RowPaid paid = countedOf(issue);
    // the item asked for, else the one the row's files paid (this pay
    // account's first)
    QStringList names{amountItem};
    // The order sets the preference, as the first name that exists in this pay account decides the
    // result. Repeated names do no harm for the same reason.
    for (const PaidLine &l : paid.lines)
        if (l.payAccount == payAccount)
            names << l.amountItem;
    for (const PaidLine &l : paid.lines)
        names << l.amountItem;
    for (const QString &name : names) {
        if (name.isEmpty())
            continue;
        QSqlQuery q = m_db.query(u"select gzno, digit from %1 where accname=? and gzname=?"_s.arg(m_items),
                                 {payAccount, name});
        if (!nextRow(q))
            continue;
        const QString code = recordedCode(q.value(0));
        const int digits = std::max(q.value(1).toInt(), 0);
        // The digits and code are already copied, so the query can end before itemNames() runs its
        // own.
        q.finish();
        // Both sides are rounded before the subtraction, so the three numbers shown always agree
        // with each other.
        const Decimal whole = month.value(code).rounded(digits);
        const Decimal done =
            paid.isEmpty() ? Decimal() : paid.itemsFor(payAccount, itemNames(), code).value(code).rounded(digits);
        const Decimal owed = whole - done;
        return u"%1 本月 %2，已代发 %3，%4"_s.arg(name, whole.toString(digits), done.toString(digits),
                                             owed.sign() < 0 ? u"多付 "_s + (-owed).toString(digits)
                                                             : u"未代发 "_s + owed.toString(digits));
    }
    // Reached when none of the candidate names is an item of this pay account, so there is nothing
    // to compare.
    return QString();
}

}  // namespace Payroll
