/*
 * Serves the pay sheet of one account period, using table names settled in the constructor. The
 * two query builders return SQL with its parameters and leave running it to the caller; no rows
 * are kept between calls. Item lookups go through items(), so brackets and blanks are stripped in
 * one place before codes or names are compared. postInputValue finds the item, parses and rounds
 * the text, checks its range, updates the person row and then announces the person table.
 */
#include "payroll/paysheetstore.h"

#include "core/accounttables.h"
#include "core/tablechanges.h"
#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "payroll/payitemstore.h"

#include <QHash>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString kInputMode = u"录入项"_s;

// Trims twice: first so that the brackets stand at the ends, then to drop blanks inside them, so "
// [ abc ] " gives "abc". One pair is removed at most, and a lone "[" stays because both ends have
// to match.
QString withoutBrackets(QString code)
{
    code = code.trimmed();
    if (code.startsWith(u'[') && code.endsWith(u']'))
        code = code.mid(1, code.size() - 2);
    return code.trimmed();
}

}  // namespace

bool PaySheetStore::Item::isInput() const
{
    return prmode == kInputMode;
}

PaySheetStore::PaySheetStore(Database &db, const QString &accountCode) : m_db(db)
{
    // Checked first because the names built below are put into the SQL text, where no bound
    // parameter can stand for a table.
    const AcctCode code = AccountTables::checked(accountCode);
    m_code = code.text();
    m_bBook = code.isBBook();
    // The person table comes from sharedTable: a B book is told apart there by its columns
    // (accname_k, the K twins), not by a table name of its own.
    m_personTable = AccountTables::sharedTable(u"person"_s, code);
    m_accountTable = AccountTables::bookTable(u"payacc"_s, code);
    m_itemTable = AccountTables::bookTable(u"payitems"_s, code);
    m_catalogueTable = AccountTables::sharedTable(u"dbstru"_s, code);
}

QString PaySheetStore::membershipColumn() const
{
    return PayItemStore(m_db, m_code).membershipColumn();
}

QStringList PaySheetStore::payAccounts()
{
    return PayItemStore(m_db, m_code).accounts();
}

bool PaySheetStore::hasPayAccount()
{
    return m_db.hasRows(u"select accname from %1"_s.arg(m_accountTable));
}

SqlPart PaySheetStore::personsQuery(const QString &payAccount, bool resigned, PersonScope::Hidden hidden) const
{
    const SqlPart scope =
        PersonScope::condition(resigned ? PersonScope::State::Resigned : PersonScope::State::Live, hidden);
    SqlPart q;
    // The three texts go in with one arg() call, so a % inside the scope condition is not taken
    // for a placeholder.
    q.sql = u"select * from %1 where (%2=?) and %3"_s.arg(m_personTable, membershipColumn(), scope.sql);
    // Bound by position: the pay account comes first because its ? stands before those of the
    // scope.
    q.params = QVariantList{payAccount.trimmed()} + scope.params;
    return q;
}

SqlPart PaySheetStore::detailQuery(const QString &empNo, bool resigned, PersonScope::Hidden hidden,
                                   const QStringList &fields)
{
    // Callers may spell a field in any case, but a quoted identifier has to match the stored
    // spelling on PostgreSQL; hence the map from one to the other.
    QHash<QString, QString> existing;  // lower case -> as the database holds it
    for (const ColumnOps::ColumnInfo &c : ColumnOps::columnTypes(m_db, m_personTable))
        existing.insert(c.name.toLower(), c.name);
    // These two are selected without a lookup, so the column list is valid even when none of the
    // fields exist.
    QStringList columns{u"issue"_s, u"emp_no"_s};
    for (const QString &f : fields) {
        const QString plain = existing.value(f.toLower());
        if (plain.isEmpty())
            continue;
        // In a B book, asking for "days" where the table has days and daysK selects "daysK" AS
        // "days". A twin counts only when the plain column exists too.
        const QString twin = m_bBook ? existing.value(f.toLower() + u'k') : QString();
        columns << (twin.isEmpty() ? Dialect::quoteIdent(Dialect::checkedIdentifier(plain))
                                   : Dialect::quoteIdent(Dialect::checkedIdentifier(twin)) + u" AS "_s
                                         + Dialect::quoteIdent(Dialect::checkedIdentifier(f.toLower())));
    }
    const SqlPart scope =
        PersonScope::condition(resigned ? PersonScope::State::Resigned : PersonScope::State::Live, hidden);
    SqlPart q;
    q.sql = u"select %1 from %2 where (emp_no=?) and %3"_s.arg(columns.join(u','), m_personTable, scope.sql);
    q.params = QVariantList{empNo} + scope.params;
    return q;
}

QVariantMap PaySheetStore::personRow(qint64 issue, const QStringList &fields)
{
    QHash<QString, QString> existing;  // lower case -> as the database holds it
    for (const ColumnOps::ColumnInfo &c : ColumnOps::columnTypes(m_db, m_personTable))
        existing.insert(c.name.toLower(), c.name);
    // The two lists grow in step: position c of the result belongs to asked[c], which keeps the
    // caller's spelling as the key.
    QStringList asked{u"cz"_s}, columns{u"cz"_s};
    for (const QString &f : fields) {
        const QString plain = existing.value(f.toLower());
        if (plain.isEmpty())
            continue;
        asked << f;
        columns << Dialect::quoteIdent(Dialect::checkedIdentifier(plain));
    }
    QSqlQuery q = m_db.query(u"select %1 from %2 where issue=?"_s.arg(columns.join(u','), m_personTable), {issue});
    QVariantMap row;
    // A row that was found holds at least cz, so an empty map can only mean that there is no such
    // row.
    if (!nextRow(q))
        return row;
    for (int c = 0; c < asked.size(); ++c)
        row.insert(asked.at(c), q.value(c));
    return row;
}

QList<PaySheetStore::Item> PaySheetStore::items(const QString &payAccount)
{
    QSqlQuery q = m_db.query(
        u"select gzno, gzname, digit, prmode, formula from %1 where accname=? order by item_no, gzname"_s.arg(m_itemTable),
        {payAccount.trimmed()});
    QList<Item> out;
    while (nextRow(q)) {
        Item i;
        i.code = withoutBrackets(q.value(0).toString());
        i.name = q.value(1).toString().trimmed();
        i.digit = q.value(2).toInt();
        i.prmode = q.value(3).toString().trimmed();
        i.formula = q.value(4).toString().trimmed();
        out << i;
    }
    return out;
}

// The name has to match in case, and the first match in item_no order wins.
std::optional<PaySheetStore::Item> PaySheetStore::item(const QString &payAccount, const QString &gzname)
{
    for (const Item &i : items(payAccount)) {
        if (i.name == gzname.trimmed())
            return i;
    }
    return std::nullopt;
}

QString PaySheetStore::catalogueTag(const QString &caption)
{
    // Several rows may carry the caption; the one with the lowest dispord decides.
    QSqlQuery q = m_db.query(
        u"select tag from %1 where (upper(tbname)='PERSON') and (ctitle=?) order by dispord"_s.arg(m_catalogueTable),
        {caption.trimmed()});
    return nextRow(q) ? q.value(0).toString().trimmed() : QString();
}

// With digit 2 there are 16 integer digits, so the limit is 1 followed by 16 zeros:
// 9999999999999999.99 fits, 10000000000000000 does not. The sign does not matter.
bool PaySheetStore::fitsColumn(const Decimal &value, int digit)
{
    // the column is NUMERIC(18,digit); SQLite would take any number
    const int integerDigits = 18 - digit;
    return value.sign() == 0 || (value.sign() < 0 ? -value : value) < *Decimal::parse(u"1"_s + QString(integerDigits, u'0'));
}

void PaySheetStore::postInputValue(const QString &payAccount, qint64 issue, const QString &code, const QString &text)
{
    // Codes are compared without regard to case. The loop does not stop at a hit, so of two input
    // items with the same code the later one supplies the digits.
    std::optional<Item> target;
    for (const Item &i : items(payAccount)) {
        if (i.isInput() && i.code.compare(code, Qt::CaseInsensitive) == 0)
            target = i;
    }
    if (!target)
        throw PaySheetRefused(u"“%1”不是工资帐套“%2”的录入项目!"_s.arg(code, payAccount));
    const QString typed = text.trimmed();
    Decimal value;
    if (!typed.isEmpty()) {
        // Text that is no number gives an empty optional, while one too large for Decimal throws;
        // both end in the same refusal.
        std::optional<Decimal> parsed;
        try {
            parsed = Decimal::parse(typed);
            if (parsed)
                parsed = parsed->rounded(target->digit);
        } catch (const DecimalOverflow &) {
            parsed.reset();
        }
        if (!parsed)
            throw PaySheetRefused(u"“%1”不是有效的数值!"_s.arg(typed));
        value = *parsed;
    }
    // Tested after rounding, because rounding up can carry a value just below the limit onto it.
    if (!fitsColumn(value, target->digit))
        throw PaySheetRefused(u"“%1”超出了工资项目“%2”的数值范围（整数部分最多%3位）!"_s.arg(typed, target->name)
                                  .arg(18 - target->digit));
    // The column is named from the stored item and not from the caller's text, so only the code of
    // an input item of this pay account gets into the statement.
    m_db.exec(u"update %1 set %2=? where issue=?"_s.arg(m_personTable, ColumnOps::payColumnSql(m_db, target->code)),
              {value.toSqlValue(), issue});
    TableChanges::announceAfterCommit(m_db, {m_personTable});
}
