/*
 * Adds a punch typed in by a clerk and brings the affected daily results up to date. propose reads
 * the shift's time for a slot as a suggestion and stores nothing; add checks the time and day,
 * then stores the punch through a procedure and recomputes the days in the same transaction. Other
 * users of the punch table are told only after the commit.
 */
#include "attendance_results/manualpunch.h"

#include "core/accounts.h"
#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"
#include "kernel/yesno.h"

#include <QDateTime>
#include <QSqlQuery>

ManualPunchStore::ManualPunchStore(Database &db, const QString &accountCode)
    : m_db(db), m_code(AccountTables::checked(accountCode))
{
}

ManualPunchStore::Proposal ManualPunchStore::propose(const QString &teamNo, const QString &resultColumn,
                                                     const QDate &resultDay)
{
    Proposal p{QString(), resultDay};
    static const QStringList kSlots = {QStringLiteral("go1"), QStringLiteral("dn1"), QStringLiteral("go2"),
                                      QStringLiteral("dn2"), QStringLiteral("go3"), QStringLiteral("dn3")};
    // The result column "go1r" becomes the slot "go1". The slot goes into the statement as a
    // column name, which cannot be bound, so only the six listed names get that far.
    const QString slot = resultColumn.left(3).toLower();
    if (teamNo.trimmed().isEmpty() || !kSlots.contains(slot))
        return p;
    const QVariant v = m_db.scalar(QStringLiteral("select %1 from %2 where team_no=? limit 1")
                                       .arg(slot, AccountTables::bookTable(QStringLiteral("team"), m_code)),
                                   {teamNo.trimmed()});
    const QString text = v.isNull() ? QString() : v.toString().trimmed();
    const qsizetype t = text.indexOf(u'T', 0, Qt::CaseInsensitive);
    // "T06:30" on the row of the 5th becomes 06:30 on the 6th.
    if (t >= 0) {
        p.time = text.mid(t + 1, 5);
        p.day = resultDay.addDays(1);
    } else {
        p.time = text;
    }
    if (!IsValidClockText(p.time))
        p.time.clear();
    return p;
}

QStringList ManualPunchStore::reasons()
{
    QStringList out;
    QSqlQuery q = m_db.query(QStringLiteral("select reason from qkcode"));
    while (nextRow(q))
        out << q.value(0).toString().trimmed();
    return out;
}

int ManualPunchStore::add(const Punch &punch, bool useFuzzy)
{
    const QString time = NormalizedClock(punch.time);
    if (time.isEmpty())
        throw ManualPunchRefused(kBlankTime);
    // A leading "T" is refused here: the date comes from punch.day alone, so a punch after
    // midnight must name the next day itself.
    if (!IsValidClockText(time) || time.startsWith(u'T') || !punch.day.isValid())
        throw ManualPunchRefused(kBadTime);
    // as every punch path: the term, and the morning after its last day
    // that the night shifts read
    const auto [termFrom, termTo] = Accounts::termOf(m_db, m_code);
    // For a term ending on 31 March, 1 April is accepted and 2 April is refused.
    if (punch.day < termFrom || punch.day > termTo.addDays(1))
        throw ManualPunchRefused(kOutOfTerm);
    const QDateTime at(punch.day, QTime::fromString(time, QStringLiteral("HH:mm")));
    Transaction tx(m_db);
    // The values follow the order of the placeholders; keep both lists in step.
    executeProcedure(m_db,
                     QStringLiteral("execute At_QianKa :filename,:emp_no,:att_date,:att_time,:attdatetime,"
                                    ":incept_time,:qk_no,:reason,:item_no,:qk,:autoqk"),
                     {m_code.text(), punch.empNo.trimmed(), Dialect::dateToDb(m_db.kind(), punch.day), time,
                      Dialect::dateTimeToDb(m_db.kind(), at), Dialect::dateTimeToDb(m_db.kind(), QDateTime::currentDateTime()),
                      QString(), punch.reason.trimmed(), punch.itemNo,
                      punch.counts ? YesNo::yes() : YesNo::no(), false});
    // the punch's own day with its neighbours, and the row it was typed from
    QList<ChangedDays::PersonDay> days{{punch.empNo.trimmed(), punch.day}};
    // A night shift's row of the 5th with a punch on the 6th needs both days computed.
    if (punch.resultDay.isValid() && punch.resultDay != punch.day)
        days << ChangedDays::PersonDay{punch.empNo.trimmed(), punch.resultDay};
    const int kept = ChangedDays::Recompute(m_db, m_code, days, useFuzzy);
    tx.commit();
    TableChanges::announceAfterCommit(m_db, {AccountTables::bookTable(QStringLiteral("gatherrec"), m_code)});
    return kept;
}
