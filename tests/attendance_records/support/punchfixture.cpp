/*
 * Writes a small set of departments, persons, shifts and punches through SQL inserts, reads punch
 * rows back in a normalised form, and records which person-days a recompute is asked for.
 * Departments and persons go to the fixed 202612 tables, while shifts and punches go to the tables
 * of the book whose code is passed in. A punch copies its personal data from the person row, so
 * the person has to be written first. The spy at the end replaces a procedure in the shared
 * registry for as long as it lives and passes each call on to the saved one.
 */
#include "tests/attendance_records/support/punchfixture.h"

#include "attendance_results/changerecompute.h"
#include "core/accounts.h"
#include "database/database.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"
#include "kernel/daynumber.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>

// Both codes are used as table name suffixes: this one gives gatherrec202612 and team202612, the
// other gatherrec202612K and team202612K.
const QString PunchFixture::kCode = QStringLiteral("202612");
const QString PunchFixture::kCodeB = QStringLiteral("202612K");
const QDate PunchFixture::kDay(2026, 12, 10);

// A day outside 1 to 31 gives an invalid QDate; Dec26(32) does not roll over into January.
QDate Dec26(int day)
{
    return QDate(2026, 12, day);
}

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Table and column names are joined into the SQL text and only the values are bound, so names must
// come from code. With a key column the new row's key is returned; without one the result is 0,
// which then says nothing about the row.
qint64 insert(Database &db, const QString &table, const Values &values, const QString &key = QString())
{
    QStringList cols, marks;
    QVariantList params;
    for (const auto &[c, v] : values) {
        cols << c;
        marks << QStringLiteral("?");
        params << v;
    }
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(table, cols.join(u','), marks.join(u','));
    if (key.isEmpty()) {
        db.exec(sql, params);
        return 0;
    }
    return db.insertReturningKey(sql, params, key);
}

}  // namespace

// Only a reference is kept, so the database must outlive the fixture.
PunchFixture::PunchFixture(Database &database) : db(database) {}

void PunchFixture::install()
{
    const QString perdet = QStringLiteral("perdet202612");
    // The root's nkey is looked up because child rows link to their parent by key. The key of 01
    // is kept for the same reason: 0101 hangs under it.
    const qint64 root = db.scalar(QStringLiteral("select nkey from %1 where parent=0").arg(perdet)).toLongLong();
    const qint64 d01 = insert(db, perdet,
                              {{QStringLiteral("parent"), root},
                               {QStringLiteral("dept_no"), QStringLiteral("01")},
                               {QStringLiteral("deptment"), QStringLiteral("生产部")}},
                              QStringLiteral("nkey"));
    insert(db, perdet,
           {{QStringLiteral("parent"), d01},
            {QStringLiteral("dept_no"), QStringLiteral("0101")},
            {QStringLiteral("deptment"), QStringLiteral("装配组")}});
    insert(db, perdet,
           {{QStringLiteral("parent"), root},
            {QStringLiteral("dept_no"), QStringLiteral("02")},
            {QStringLiteral("deptment"), QStringLiteral("品质部")}});

    // These rows must exist before the loop below, because each punch reads its name, department,
    // card and finger numbers from them.
    addPerson(QStringLiteral("P001"), QStringLiteral("张三"), QStringLiteral("0101"), QStringLiteral("装配组"));
    addPerson(QStringLiteral("P002"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("生产部"));
    addPerson(QStringLiteral("P003"), QStringLiteral("王五"), QStringLiteral("02"), QStringLiteral("品质部"),
              QStringLiteral("invisible"), 1);
    addPerson(QStringLiteral("P004"), QStringLiteral("赵六"), QStringLiteral("0101"), QStringLiteral("装配组"),
              QStringLiteral("uncalatt"), QStringLiteral("是"));
    addPerson(QStringLiteral("P005"), QStringLiteral("钱七"), QStringLiteral("01"), QStringLiteral("生产部"),
              QStringLiteral("cz"), 1);

    for (const QString &code : {kCode, kCodeB}) {
        addShift(QStringLiteral("D1"),
                 {QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"), QStringLiteral("17:00")},
                 code);
        addShift(QStringLiteral("N1"),
                 {QStringLiteral("20:00"), QStringLiteral("T02:00"), QStringLiteral("T03:00"), QStringLiteral("T06:00")},
                 code);
        // The issue keys are kept per book, since each book's punches are separate rows in a
        // separate table.
        Issues &i = code == kCodeB ? b : a;
        i.terminal = terminalPunch(QStringLiteral("P001"), kDay, QStringLiteral("07:58"), 1, code);
        i.signCard = signCardPunch(QStringLiteral("P001"), kDay, QStringLiteral("17:31"), QStringLiteral("忘记打卡"), code);
        i.other = terminalPunch(QStringLiteral("P002"), kDay, QStringLiteral("08:03"), 2, code);
    }
}

// The numbers come from empNo without its first character: "P004" leaves "004", giving card "C004"
// and finger "F004". extraColumn replaces one of the defaults listed here and cannot add a column;
// the match is case-sensitive, and a name not in the list is ignored.
void PunchFixture::addPerson(const QString &empNo, const QString &name, const QString &deptNo,
                             const QString &deptment, const QString &extraColumn, const QVariant &extraValue)
{
    const QString number = empNo.mid(1);
    Values v{{QStringLiteral("emp_no"), empNo},
             {QStringLiteral("emp_name"), name},
             {QStringLiteral("dept_no"), deptNo},
             {QStringLiteral("deptment"), deptment},
             {QStringLiteral("card_no"), QStringLiteral("C") + number},
             {QStringLiteral("FINGER_NO"), QStringLiteral("F") + number},
             {QStringLiteral("team_no"), QStringLiteral("D1")},
             {QStringLiteral("cz"), 0},
             {QStringLiteral("invisible"), 0},
             {QStringLiteral("uncalatt"), QStringLiteral("否")}};
    if (!extraColumn.isEmpty()) {
        for (auto &e : v) {
            if (e.first == extraColumn)
                e.second = extraValue;
        }
    }
    insert(db, QStringLiteral("person202612"), v);
}

// Times fill go1, dn1, go2, dn2, go3, dn3 in order; missing ones become empty strings and those
// past the sixth are dropped. More than two times set team_type to 1, so D1 with its four times
// gets 1 and empty go3 and dn3.
void PunchFixture::addShift(const QString &teamNo, const QStringList &times, const QString &code)
{
    static const char *names[] = {"go1", "dn1", "go2", "dn2", "go3", "dn3"};
    Values v{{QStringLiteral("team_no"), teamNo},
             {QStringLiteral("team_name"), teamNo + QStringLiteral("班")},
             {QStringLiteral("special"), 0},
             {QStringLiteral("team_type"), times.size() > 2 ? 1 : 0}};
    for (int i = 0; i < 6; ++i)
        v << std::pair{QString::fromLatin1(names[i]), QVariant(times.value(i))};
    insert(db, QStringLiteral("team") + code, v);
}

namespace {

// Builds the columns both kinds of punch share. The person must already be in person202612, which
// is read whichever book the punch goes to. The time has to be plain "HH:mm", not the "T02:00"
// form the shifts use, because it is parsed into attdatetime as well as stored as text.
Values punchValues(Database &db, const QString &empNo, const QDate &day, const QString &time)
{
    QSqlQuery q = db.query(
        QStringLiteral("select emp_name,dept_no,deptment,FINGER_NO,card_no from person202612 where emp_no=?"),
        {empNo});
    nextRow(q);
    const DbKind kind = db.kind();
    const QDateTime at(day, QTime::fromString(time, QStringLiteral("HH:mm")));
    return {{QStringLiteral("emp_no"), empNo},
            {QStringLiteral("emp_name"), q.value(0)},
            {QStringLiteral("dept_no"), q.value(1)},
            {QStringLiteral("deptment"), q.value(2)},
            {QStringLiteral("FINGER_NO"), q.value(3)},
            {QStringLiteral("card_no"), q.value(4)},
            {QStringLiteral("attdatetime"), Dialect::dateTimeToDb(kind, at)},
            {QStringLiteral("att_date"), Dialect::dateToDb(kind, day)},
            {QStringLiteral("att_time"), time},
            {QStringLiteral("att_timem"), TimeToMinutes(time)},
            {QStringLiteral("incept_time"), Dialect::dateTimeToDb(kind, QDateTime(day, QTime(23, 0)))},
            {QStringLiteral("lhide"), 0},
            {QStringLiteral("cz"), 0}};
}

}  // namespace

// Returns the new row's issue, the key that exists() and value() take.
qint64 PunchFixture::terminalPunch(const QString &empNo, const QDate &day, const QString &time, int macNo,
                                   const QString &code)
{
    Values v = punchValues(db, empNo, day, time);
    v << std::pair{QStringLiteral("mac_no"), QVariant(macNo)} << std::pair{QStringLiteral("flag"), QVariant(0)}
      << std::pair{QStringLiteral("calqk"), QVariant(QStringLiteral("否"))};
    return insert(db, table(code), v, QStringLiteral("issue"));
}

qint64 PunchFixture::signCardPunch(const QString &empNo, const QDate &day, const QString &time,
                                   const QString &reason, const QString &code)
{
    Values v = punchValues(db, empNo, day, time);
    v << std::pair{QStringLiteral("mac_no"), QVariant(0)} << std::pair{QStringLiteral("flag"), QVariant(1)}
      << std::pair{QStringLiteral("qk_no"), QVariant(QStringLiteral("01"))}
      << std::pair{QStringLiteral("reason"), QVariant(reason)}
      << std::pair{QStringLiteral("item_no"), QVariant(0)}
      << std::pair{QStringLiteral("calqk"), QVariant(QStringLiteral("是"))};
    return insert(db, table(code), v, QStringLiteral("issue"));
}

int PunchFixture::count(const QString &code)
{
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table(code))).toInt();
}

// The day goes through the same Dialect conversion as when the punch was written, so it compares
// equal to the stored att_date.
int PunchFixture::count(const QString &empNo, const QDate &day, const QString &code)
{
    return db.scalar(QStringLiteral("select count(*) from %1 where emp_no=? and att_date=?").arg(table(code)),
                     {empNo, Dialect::dateToDb(db.kind(), day)})
        .toInt();
}

bool PunchFixture::exists(qint64 issue, const QString &code)
{
    return db.hasRows(QStringLiteral("select issue from %1 where issue=?").arg(table(code)), {issue});
}

// Null can mean that the row is gone, that the table has no such column, or that the stored value
// is null, so a misspelt column looks like an empty one. The column is searched for in the record,
// ignoring case, instead of being put into the SQL.
QVariant PunchFixture::value(qint64 issue, const QString &column, const QString &code)
{
    QSqlQuery q = db.query(QStringLiteral("select * from %1 where issue=?").arg(table(code)), {issue});
    if (!nextRow(q))
        return QVariant();
    const int i = [&] {
        const QSqlRecord r = q.record();
        for (int c = 0; c < r.count(); ++c) {
            if (r.fieldName(c).compare(column, Qt::CaseInsensitive) == 0)
                return c;
        }
        return -1;
    }();
    if (i < 0)
        return QVariant();
    const QVariant v = q.value(i);
    if (v.isNull())
        return v;
    // Dates are handled before the text branch, so that a driver returning them as text still
    // yields QDate and QDateTime rather than trimmed strings.
    const QString lower = column.toLower();
    if (lower == QStringLiteral("att_date"))
        return Dialect::dateFromDb(v);
    if (lower == QStringLiteral("attdatetime") || lower == QStringLiteral("incept_time"))
        return Dialect::dateTimeFromDb(v);
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed();
    return v;
}

// Ordering by issue as well keeps punches of the same minute in a fixed order. After install()
// P001 gives "2026-12-10 07:58 0" and "2026-12-10 17:31 1".
QStringList PunchFixture::punchLines(const QString &empNo, const QString &code)
{
    QStringList out;
    QSqlQuery q = db.query(
        QStringLiteral("select attdatetime,flag from %1 where emp_no=? order by attdatetime, issue").arg(table(code)),
        {empNo});
    while (nextRow(q))
        out << Dialect::dateTimeFromDb(q.value(0)).toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u' '
                   + QString::number(q.value(1).toInt());
    return out;
}

namespace {

// Overlapping spans and repeated calls can name the same person-day again; it is kept once.
void addOnce(QList<PersonDay> &list, const PersonDay &pd)
{
    if (!list.contains(pd))
        list << pd;
}

// Takes the list by value, so the const getters can sort without touching the recorded order.
QList<PersonDay> sortedDays(QList<PersonDay> days)
{
    std::sort(days.begin(), days.end(), [](const PersonDay &x, const PersonDay &y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    return days;
}

}  // namespace

// The procedure must already be registered, because the found entry is dereferenced at once. It is
// copied before add() puts the spy under the same name, and its parameter counts are reused so
// that callers see no difference.
RecomputeSpy::RecomputeSpy()
{
    const QString name = QStringLiteral("At_RecalcChanges");
    m_saved = *ProcedureRegistry::instance().find(name);
    ProcedureRegistry::instance().add(name, m_saved.minParameterCount, m_saved.parameterCount, [this](ProcContext &ctx) {
        ++m_calls;
        QList<Attendance::ChangedSpan> spans;
        for (const QVariant &entry : ctx.arg(1).toList()) {
            const QVariantList e = entry.toList();
            const Attendance::ChangedSpan span{e.value(0).toString().trimmed(), DayOfValue(e.value(1)),
                                               DayOfValue(e.value(2))};
            spans << span;
            // The validity check also ends the loop: an invalid date sorts below valid ones and
            // stays invalid after addDays, so it would never pass span.to.
            for (QDate d = span.from; d.isValid() && d <= span.to; d = d.addDays(1))
                addOnce(m_changed, {span.empNo, d});
        }
        // The reached days are worked out here from the spans and the account's term, not read
        // from what the real procedure writes.
        const auto [termFrom, termTo] = Accounts::termOf(ctx.db(), AcctCode(ctx.text(0).trimmed()));
        const QMap<QString, QList<QDate>> reached = Attendance::DaysAfterChange(spans, termFrom, termTo);
        for (auto it = reached.cbegin(); it != reached.cend(); ++it) {
            for (const QDate &d : it.value())
                addOnce(m_days, {it.key(), d});
        }
        // The real procedure gets the same context, after the call has been recorded.
        m_saved.run(ctx);
    });
}

// Puts the saved procedure back, as the registered lambda holds this spy's address. Spies that
// overlap must end in reverse order, or the later one would restore a lambda of a spy already
// gone.
RecomputeSpy::~RecomputeSpy()
{
    ProcedureRegistry::instance().add(QStringLiteral("At_RecalcChanges"), m_saved.minParameterCount,
                                      m_saved.parameterCount, m_saved.run);
}

QList<PersonDay> RecomputeSpy::days() const
{
    return sortedDays(m_days);
}

QList<PersonDay> RecomputeSpy::changed() const
{
    return sortedDays(m_changed);
}

// Forgets what was recorded but leaves the spy registered, so a test can set up its data first and
// then watch a single step.
void RecomputeSpy::clear()
{
    m_days.clear();
    m_changed.clear();
    m_calls = 0;
}

// Keeps the order given; days() and changed() already sort by emp_no and then day.
QStringList DayLines(const QList<PersonDay> &days)
{
    QStringList out;
    for (const PersonDay &d : days)
        out << d.first + u' ' + d.second.toString(Qt::ISODate);
    return out;
}
