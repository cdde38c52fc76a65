/*
 * Registers replacement cards and keeps the person's current card equal to the latest replacement.
 * Adding and changing share one path: lock the cards, lock the person, write the register row,
 * then pass on the latest card after checking that no other live person holds it. The order of the
 * locks matters, because clerks working at the same time must take them in the same sequence. It
 * all happens in one transaction, so a card found in use also undoes the register row.
 */
#include "attendance_records/lostcardstore.h"

#include "attendance_records/registerrows.h"
#include "core/accounttables.h"
#include "core/liveholders.h"
#include "core/personlock.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/cardno.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QString kRequired = QStringLiteral("该值不能为空!");

}  // namespace

LostCardStore::LostCardStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
    m_table = AccountTables::bookTable(QStringLiteral("addupcard"), m_code);
    m_personTable = AccountTables::sharedTable(QStringLiteral("person"), m_code);
}

QString LostCardStore::pickerSql(PersonScope::Hidden hidden) const
{
    // the person scope writes its flags as literals, so the text stands alone
    const SqlPart live = PersonScope::condition(PersonScope::State::Live, hidden);
    // The caller gets a bare text with no place for values to bind, so a scope with parameters
    // would be unusable here.
    Q_ASSERT(live.params.isEmpty());
    return QStringLiteral("select emp_no,emp_name from %1 where %2 order by emp_no").arg(m_personTable, live.sql);
}

std::optional<LostCardStore::Person> LostCardStore::person(const QString &empNo)
{
    return readPerson(empNo, false);
}

std::optional<LostCardStore::Person> LostCardStore::lockedPerson(const QString &empNo)
{
    return readPerson(empNo, true);
}

std::optional<LostCardStore::Person> LostCardStore::readPerson(const QString &empNo, bool locked)
{
    // The lock comes before the query, so the row read is the one that holds until the transaction
    // ends.
    if (locked)
        PersonLock::Take(m_db, m_code, {empNo});
    QSqlQuery q = m_db.query(
        QStringLiteral("select emp_no,emp_name,dept_no,deptment,card_no from %1 where (cz=0) and (emp_no=?)").arg(m_personTable),
        {empNo.trimmed()});
    if (!nextRow(q))
        return std::nullopt;
    return Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                  q.value(3).toString().trimmed(), q.value(4).toString().trimmed()};
}

void LostCardStore::checkCardFree(const QString &empNo, const QString &card)
{
    for (const LiveHolders::Holder &h : LiveHolders::find(m_db, m_personTable, LiveHolders::Value::Card, card)) {
        // The person may already hold the card, for instance when only the date of a replacement
        // is changed; that is no conflict.
        if (h.empNo != empNo.trimmed())
            throw LostCardRefused(QStringLiteral("新卡号%1已经被 %2 %3 使用!").arg(card, h.empNo, h.empName),
                                  QStringLiteral("newcard_no"));
    }
}

QString LostCardStore::latestCard(const QString &empNo)
{
    // the date first, then the row number: two replacements of one day go
    // by the order they were registered
    const QVariant card = m_db.scalar(QStringLiteral("select newcard_no from %1 where (emp_no=?) and (cz=0) "
                                                     "order by addup_date desc, issue desc limit 1")
                                          .arg(m_table),
                                      {empNo});
    // Empty means the person has no live replacement, which giveLatestCard takes as nothing to do.
    return card.isNull() ? QString() : card.toString().trimmed();
}

// Foretells which card will be the latest once the row is written, leaving the row's own stored
// version out by its issue. Suppose row 7 gives card B on the 5th. A new card A dated the 3rd
// yields B; dated the 5th it yields A. Moving row 4 to the 5th yields B, because 4 is below 7. The
// rule must match the sort order in latestCard, or the wrong card gets locked.
QString LostCardStore::cardAfter(const QString &empNo, qint64 issue, const QString &card, const QDate &day)
{
    QSqlQuery q = m_db.query(QStringLiteral("select newcard_no,addup_date,issue from %1 where (emp_no=?) and (cz=0) "
                                            "and (issue<>?) order by addup_date desc, issue desc limit 1")
                                 .arg(m_table),
                             {empNo.trimmed(), issue});
    // With no other live replacement, this one is the latest whatever its date.
    if (!nextRow(q))
        return card;
    const QDate latest = Dialect::dateFromDb(q.value(1));
    // a new row (issue 0) is registered after every row of its day
    if (day > latest || (day == latest && (issue == 0 || issue > q.value(2).toLongLong())))
        return card;
    return q.value(0).toString().trimmed();
}

void LostCardStore::lockCards(const QString &empNo, qint64 issue, const QString &card, const QDate &day)
{
    // the replacement's card and the card it leaves the person with (a
    // back-dated one leaves the later one), both before the person's lock,
    // as every writer of a card takes them; two cards in the card rule's
    // order
    QStringList cards{card, cardAfter(empNo, issue, card, day)};
    // Without a fixed order, two clerks handling the same two cards could each hold one and wait
    // for the other.
    std::sort(cards.begin(), cards.end(),
              [](const QString &a, const QString &b) { return CardNo::cardKey(a) < CardNo::cardKey(b); });
    // When the replacement is itself the latest, both entries name the same card and it is simply
    // taken twice.
    for (const QString &c : cards)
        PersonLock::TakeCard(m_db, c);
}

void LostCardStore::giveLatestCard(const QString &empNo)
{
    // Read after the register row was written, so it takes that row into account. A back-dated
    // replacement therefore leaves the person with the later card.
    const QString card = latestCard(empNo);
    if (card.isEmpty())
        return;
    // a second clerk giving the card waits here and then finds this holder;
    // already held (lockCards), unless another replacement of the person
    // committed between that look and the person's lock
    PersonLock::TakeCard(m_db, card);
    // Must follow the card's lock: checked earlier, another clerk could still give the card away
    // before the update.
    checkCardFree(empNo, card);
    m_db.exec(QStringLiteral("update %1 set card_no=? where (emp_no=?) and (cz=0)").arg(m_personTable), {card, empNo});
}

qint64 LostCardStore::add(const QString &empNo, const QString &newCard, const QDate &day)
{
    const QString card = newCard.trimmed();
    // The fields are checked before the transaction opens, each refusal naming the field to focus.
    if (empNo.trimmed().isEmpty())
        throw LostCardRefused(kRequired, QStringLiteral("emp_no"));
    if (card.isEmpty())
        throw LostCardRefused(kRequired, QStringLiteral("newcard_no"));
    if (!day.isValid())
        throw LostCardRefused(kRequired, QStringLiteral("addup_date"));
    Transaction tx(m_db);
    // Issue 0 marks a row that does not exist yet; it excludes nothing and ranks last within its
    // day.
    lockCards(empNo, 0, card, day);
    const std::optional<Person> p = lockedPerson(empNo);
    if (!p)
        throw LostCardRefused(QStringLiteral("%1 不是在职人员").arg(empNo.trimmed()), QStringLiteral("emp_no"));
    const DbKind kind = m_db.kind();
    // The old card is the one the person holds at registration, read under the lock, even when the
    // new row is back-dated.
    const qint64 issue = m_db.insertReturningKey(
        QStringLiteral("insert into %1 (emp_no,emp_name,dept_no,deptment,oldcard_no,newcard_no,addup_date,cz) "
                       "values (?,?,?,?,?,?,?,0)")
            .arg(m_table),
        {p->empNo, p->name, p->deptNo, p->deptment, p->cardNo, card,
         Dialect::dateToDb(kind, day)},
        QStringLiteral("issue"));
    giveLatestCard(p->empNo);
    tx.commit();
    return issue;
}

void LostCardStore::change(qint64 issue, const QString &newCard, const QDate &day)
{
    const QString card = newCard.trimmed();
    if (card.isEmpty())
        throw LostCardRefused(kRequired, QStringLiteral("newcard_no"));
    if (!day.isValid())
        throw LostCardRefused(kRequired, QStringLiteral("addup_date"));
    Transaction tx(m_db);
    QSqlQuery q;
    // The row names the person, so it has to be read before any card or person can be locked.
    if (!RegisterRows::ReadLiveRow(m_db, m_table, QStringLiteral("emp_no"), issue, q))
        throw LostCardRefused(RegisterRows::kRowGone);
    const QString empNo = q.value(0).toString().trimmed();
    // The number is copied out first; finishing the query then releases its result before the next
    // statements run.
    q.finish();
    lockCards(empNo, issue, card, day);
    if (!lockedPerson(empNo))
        throw LostCardRefused(QStringLiteral("%1 不是在职人员").arg(empNo), QStringLiteral("emp_no"));
    // The old card and the person's details stay as first registered; just the new card and its
    // day can change.
    m_db.exec(QStringLiteral("update %1 set newcard_no=?,addup_date=? where issue=?").arg(m_table),
              {card, Dialect::dateToDb(m_db.kind(), day), issue});
    // Moving the date can make a different row the latest, so the card is looked up again instead
    // of taking the edited one.
    giveLatestCard(empNo);
    tx.commit();
}

void LostCardStore::remove(const QList<qint64> &issues)
{
    Transaction tx(m_db);
    QStringList persons;
    for (qint64 issue : issues) {
        // The numbers are collected before the deletes, while the rows can still tell them. A row
        // that is already gone gives null and adds no person.
        const QVariant empNo = m_db.scalar(QStringLiteral("select emp_no from %1 where issue=?").arg(m_table), {issue});
        if (!empNo.isNull())
            persons << empNo.toString();
    }
    // The persons are locked together in one call before the first row goes, so their registers do
    // not change under another clerk's replacement.
    PersonLock::Take(m_db, m_code, persons);
    for (qint64 issue : issues)
        m_db.exec(QStringLiteral("delete from %1 where issue=?").arg(m_table), {issue});
    tx.commit();
}
