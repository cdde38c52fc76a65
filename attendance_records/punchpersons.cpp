#include "attendance_records/punchpersons.h"

#include "database/database.h"
#include "database/rowread.h"
#include "kernel/cardno.h"

#include <QList>
#include <QSqlQuery>

namespace PunchPersons {

namespace {

const QString kPersonColumns = QStringLiteral("emp_no,emp_name,dept_no,deptment,finger_no,card_no");

QList<Person> persons(Database &db, const SqlPart &select)
{
    QList<Person> out;
    QSqlQuery q = db.query(select.sql, select.params);
    while (nextRow(q)) {
        out << Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                      q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), q.value(5).toString().trimmed()};
    }
    return out;
}

Match single(const QList<Person> &found)
{
    Match m;
    if (found.size() == 1) {
        m.found = Found::One;
        m.person = found.first();
    } else {
        m.found = found.isEmpty() ? Found::None : Found::Several;
    }
    return m;
}

}  // namespace

QString cardKey(const QString &card)
{
    return CardNo::cardKey(card);
}

bool sameCard(const QString &read, const QString &stored)
{
    return CardNo::sameCard(read, stored);
}

QString notFoundReason(const Match &live, const Match &resigned, const QString &what, const QString &nobody)
{
    if (live.found == Found::Several)
        return QStringLiteral("多个人员的%1相同").arg(what);
    if (resigned.ok())
        return QStringLiteral("这个%1属于已离职人员 %2 %3").arg(what, resigned.person.empNo, resigned.person.name);
    if (resigned.found == Found::Several)
        return QStringLiteral("这个%1属于多个已离职人员").arg(what);
    return nobody.isEmpty() ? QStringLiteral("人事档案中没有这个%1").arg(what) : nobody;
}

Match byCard(Database &db, const QString &personTable, const QString &card, const SqlPart &scope)
{
    const QString read = card.trimmed();
    if (read.isEmpty())
        return Match{};
    // the candidates: the exact card, and the cards that are the same
    // number once their leading zeros are gone (ltrim leaves "" of "000")
    QString stripped = read;
    while (stripped.startsWith(u'0'))
        stripped.remove(0, 1);
    SqlPart select{QStringLiteral("select %1 from %2 where (trim(card_no)=? or ltrim(trim(card_no),'0')=?) and ")
                       .arg(kPersonColumns, personTable),
                   {read, stripped}};
    select += scope;
    select.sql += QStringLiteral(" order by emp_no");
    const QList<Person> candidates = persons(db, select);
    QList<Person> exact;
    QList<Person> sameNumber;
    for (const Person &p : candidates) {
        if (p.cardNo == read)
            exact << p;
        else if (sameCard(read, p.cardNo))
            sameNumber << p;
    }
    return single(exact.isEmpty() ? sameNumber : exact);
}

Match byColumn(Database &db, const QString &personTable, Column column, const QString &value, const SqlPart &scope)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return Match{};
    const QString name = column == Column::EmpNo    ? QStringLiteral("emp_no")
                         : column == Column::FingerNo ? QStringLiteral("finger_no")
                                                      : QStringLiteral("DoorId");
    // the exact value first, so the column's index serves the usual case
    SqlPart select{QStringLiteral("select %1 from %2 where (%3=?) and ").arg(kPersonColumns, personTable, name), {v}};
    select += scope;
    select.sql += QStringLiteral(" order by emp_no");
    QList<Person> found = persons(db, select);
    if (found.isEmpty()) {
        SqlPart trimmed{QStringLiteral("select %1 from %2 where (trim(%3)=?) and ").arg(kPersonColumns, personTable, name),
                        {v}};
        trimmed += scope;
        trimmed.sql += QStringLiteral(" order by emp_no");
        found = persons(db, trimmed);
    }
    return single(found);
}

// ------------------------------------------------------------- the index ---

namespace {

bool allDigits(const QString &s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !s.isEmpty();
}

int columnIndex(Column column)
{
    return column == Column::EmpNo ? 0 : column == Column::FingerNo ? 1 : 2;
}

}  // namespace

Index::Index(Database &db, const QString &personTable, const SqlPart &scope)
{
    SqlPart select{QStringLiteral("select %1,DoorId from %2 where ").arg(kPersonColumns, personTable), {}};
    select += scope;
    select.sql += QStringLiteral(" order by emp_no");
    QSqlQuery q = db.query(select.sql, select.params);
    while (nextRow(q)) {
        Entry e;
        e.person = Person{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                          q.value(3).toString().trimmed(), q.value(4).toString().trimmed(), q.value(5).toString().trimmed()};
        e.raw[0] = q.value(0).toString();
        e.raw[1] = q.value(4).toString();
        e.raw[2] = q.value(6).toString();
        const int at = int(m_entries.size());
        m_entries << e;
        if (!e.person.cardNo.isEmpty()) {
            m_exactCard[e.person.cardNo] << at;
            // a card of digits also answers to its number
            if (allDigits(e.person.cardNo))
                m_cardNumber[CardNo::cardKey(e.person.cardNo)] << at;
        }
        for (int c = 0; c < 3; ++c) {
            const QString v = e.raw[c].trimmed();
            if (!v.isEmpty())
                m_column[c][v] << at;
        }
    }
}

Match Index::pick(const QList<int> &rows) const
{
    QList<Person> found;
    for (int i : rows)
        found << m_entries.at(i).person;
    return single(found);
}

Match Index::byCard(const QString &card) const
{
    const QString read = card.trimmed();
    if (read.isEmpty())
        return Match{};
    const auto exact = m_exactCard.constFind(read);
    if (exact != m_exactCard.cend())
        return pick(*exact);
    return pick(m_cardNumber.value(CardNo::cardKey(read)));
}

Match Index::byColumn(Column column, const QString &value) const
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return Match{};
    const int c = columnIndex(column);
    const QList<int> rows = m_column[c].value(v);
    // the value exactly as stored wins over one with blanks around it
    QList<int> exact;
    for (int i : rows) {
        if (m_entries.at(i).raw[c] == v)
            exact << i;
    }
    return pick(exact.isEmpty() ? rows : exact);
}

}  // namespace PunchPersons
