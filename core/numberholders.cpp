/*
 * Finds which person rows hold an employee number in an account's term and words the refusals
 * shown when a number is taken or shared. The stints supply the rows, names are looked up
 * separately by issue, and both are joined into Holder values that the message functions format.
 * Grouping and duplicate detection compare neighbours only, so they depend on rows arriving in
 * number order.
 */
#include "core/numberholders.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/employment.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QHash>
#include <QSqlQuery>

namespace NumberHolders {

namespace {

// The names of the person rows, by issue.
QHash<qint64, QString> namesOf(Database &db, const AcctCode &code, const QList<Employment::Person> &persons)
{
    QHash<qint64, QString> out;
    if (persons.isEmpty())
        return out;
    QVariantList issues;
    for (const Employment::Person &p : persons)
        issues << p.issue;
    // Keeps the number of placeholders in one statement bounded: 1200 issues are read in three
    // queries of 500, 500 and 200.
    constexpr int kChunk = 500;
    for (qsizetype start = 0; start < issues.size(); start += kChunk) {
        const QVariantList chunk = issues.mid(start, kChunk);
        QSqlQuery q = db.query(QStringLiteral("select issue, emp_name from %1 where issue in (%2)")
                                   .arg(AccountTables::sharedTable(QStringLiteral("person"), code),
                                        QStringList(chunk.size(), QStringLiteral("?")).join(u',')),
                               chunk);
        while (nextRow(q))
            out.insert(q.value(0).toLongLong(), q.value(1).toString().trimmed());
    }
    return out;
}

QList<Holder> holdersOf(Database &db, const AcctCode &code, const QList<Employment::Person> &persons)
{
    const QHash<qint64, QString> names = namesOf(db, code, persons);
    QList<Holder> out;
    // Keeps the order of persons, which shared() relies on for its grouping. A person whose issue
    // was not found gets an empty name.
    for (const Employment::Person &p : persons)
        out << Holder{p.issue, p.empNo, names.value(p.issue), p.resigned, p.lastDay()};
    return out;
}

QString described(const Holder &h)
{
    if (!h.resigned)
        return QStringLiteral("%1(在职)").arg(h.empName);
    return QStringLiteral("%1(离职, 最后工作日 %2)").arg(h.empName, h.lastDay.toString(Qt::ISODate));
}

}  // namespace

QList<Holder> inTerm(Database &db, const AcctCode &code, const QString &empNo, qint64 own)
{
    const QString number = empNo.trimmed();
    // A blank number is held by nobody, so clearing a number is not refused here.
    if (number.isEmpty())
        return {};
    QList<Employment::Person> others;
    for (const Employment::Person &p : Employment::Scope::ofAccount(db, code).holding({number}))
        if (p.issue != own)
            others << p;
    return holdersOf(db, code, others);
}

QString firstFreeMonth(Database &db, const AcctCode &code, const QDate &lastDay)
{
    // Day 1 exists in every month, so addMonths() never has to shorten this date.
    QDate month(code.year(), code.month(), 1);
    QDate termTo = Accounts::termOf(db, code).second;
    // a resignation dated past the term: the later account holding the day
    while (lastDay.isValid() && termTo.isValid() && lastDay > termTo) {
        // Month and term end move together. With the account of 2007-12 and a term ending
        // 2007-12-25, a last day of 2008-01-10 takes one step to 2008-01, and the result is
        // 2008年02月; a last day of 2007-12-14 takes none and gives 2008年01月. An invalid date skips
        // the loop.
        month = month.addMonths(1);
        termTo = termTo.addMonths(1);
    }
    month = month.addMonths(1);
    return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month(), 2, 10, QChar(u'0'));
}

QString refusal(Database &db, const AcctCode &code, const QString &empNo, qint64 own)
{
    const QList<Holder> holders = inTerm(db, code, empNo, own);
    if (holders.isEmpty())
        return {};
    // Only the first holder is named. Live rows come first, so a leaver's message, with the month
    // the number becomes free, appears only when no live row holds it.
    const Holder &h = holders.first();
    if (!h.resigned)
        return QStringLiteral("工号 %1 已经是在职人员 %2 的工号!").arg(h.empNo, h.empName);
    return QStringLiteral("工号 %1 本月属于离职人员 %2(最后工作日 %3)，一个工号一个月只能属于一个人员，"
                          "要到 %4 才能使用!")
        .arg(h.empNo, h.empName, h.lastDay.toString(Qt::ISODate), firstFreeMonth(db, code, h.lastDay));
}

QList<Shared> shared(Database &db, const AcctCode &code, const QStringList &empNos)
{
    const Employment::Scope scope = Employment::Scope::ofAccount(db, code);
    const QList<Employment::Person> persons = empNos.isEmpty() ? scope.persons() : scope.holding(empNos);
    const QSet<QString> numbers = sharedNumbers(persons);
    QList<Employment::Person> doubled;
    for (const Employment::Person &p : persons)
        if (numbers.contains(p.empNo))
            doubled << p;
    QList<Shared> out;
    for (const Holder &h : holdersOf(db, code, doubled)) {
        // A new group starts when the number changes from the previous row; rows of one number
        // that were not adjacent would end up in separate groups.
        if (out.isEmpty() || out.last().empNo != h.empNo)
            out << Shared{h.empNo, {}};
        out.last().holders << h;
    }
    return out;
}

// Compares each row with the next, so equal numbers must be adjacent. For 0001, 0001, 0001, 0002
// the first two comparisons both insert 0001, which the set keeps once.
QSet<QString> sharedNumbers(const QList<Employment::Person> &holders)
{
    QSet<QString> out;
    for (qsizetype i = 0; i + 1 < holders.size(); ++i)
        if (holders.at(i + 1).empNo == holders.at(i).empNo)
            out.insert(holders.at(i).empNo);
    return out;
}

QStringList sharedLines(const QList<Shared> &shared)
{
    QStringList out;
    for (const Shared &s : shared) {
        QStringList who;
        for (const Holder &h : s.holders)
            who << described(h);
        out << QStringLiteral("工号 %1 本月属于 %2 个人员: %3").arg(s.empNo).arg(s.holders.size()).arg(who.join(u'、'));
    }
    return out;
}

// Meant for a non-empty list: with none, the text would still say that the run did not take place,
// with no lines under it.
QString sharedRefusal(const QList<Shared> &shared, const QString &run)
{
    return QStringLiteral("%1没有进行: 一个工号一个月只能属于一个人员，请先给其中的人员改用其它工号。\n").arg(run)
           + sharedLines(shared).join(u'\n');
}

}  // namespace NumberHolders
