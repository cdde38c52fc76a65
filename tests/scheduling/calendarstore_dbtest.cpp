// Work calendars: headers and their duplicate check, day cells and the F
// columns they reach (29 February in leap and other years), the spans of the
// fill, replace and clear dialogs, the assignment of persons, and the times
// At_GetTimeFromCalendar hands back.

#include "core/accounttables.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowset.h"
#include "database/rowread.h"
#include "scheduling/calendarstore.h"
#include "scheduling/shiftstore.h"
#include "tests/common/programdbtest.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_scheduling_calendarstore_dbtest {

namespace {

class CalendarStoreTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        addShift(QStringLiteral("A01"), QStringLiteral("早班"), {"08:00", "12:00", "13:00", "17:00"}, false);
        addShift(QStringLiteral("B02"), QStringLiteral("夜班"), {"20:00", "T04:00", "", ""}, true, "T04:30", "T06:30");
    }

    CalendarStore store() { return CalendarStore(db(), AccountCode); }

    void addShift(const QString &code, const QString &name, const QStringList &times, bool overtime,
                  const QString &go3 = QString(), const QString &dn3 = QString())
    {
        ShiftRecord s = ShiftRecord::newShift();
        s.code = code;
        s.name = name;
        s.twoPeriods = !times.value(2).isEmpty();
        s.haveOvertime = overtime;
        for (int k = 0; k < 2; ++k) {
            s.starts[k] = times.value(k * 2);
            s.ends[k] = times.value(k * 2 + 1);
            if (!s.starts[k].isEmpty()) {
                s.punchFrom[k] = QStringLiteral("00:00");
                s.punchUntil[k] = QStringLiteral("T08:00");
            }
        }
        s.starts[2] = go3;
        s.ends[2] = dn3;
        if (overtime) {
            s.punchFrom[2] = QStringLiteral("00:00");
            s.punchUntil[2] = QStringLiteral("T08:00");
        }
        ShiftStore(db(), AccountCode).save(s, QString());
    }

    // the raw value of a day column (NULL kept apart from "")
    QVariant column(const CalendarKey &key, const QString &name)
    {
        QSqlQuery q = db().query(QStringLiteral("select %1 from calendar where RlName=? and RlYear=?").arg(name),
                                 {key.name, key.year});
        return nextRow(q) ? q.value(0) : QVariant(QStringLiteral("<no row>"));
    }
    QString text(const CalendarKey &key, const QString &name)
    {
        const QVariant v = column(key, name);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    qint64 addPerson(const QString &empNo, int cz = 0, int invisible = 0)
    {
        db().exec(QStringLiteral("insert into %1 (emp_no, emp_name, cz, invisible) values (?, ?, ?, ?)")
                      .arg(store().personTable()),
                  {empNo, empNo, cz, invisible});
        return db().scalar(QStringLiteral("select max(issue) from %1").arg(store().personTable())).toLongLong();
    }
    QString assignment(qint64 issue)
    {
        QSqlQuery q = db().query(QStringLiteral("select rlyear, rlname from %1 where issue=?").arg(store().personTable()),
                                 {issue});
        if (!nextRow(q))
            return QStringLiteral("<no row>");
        if (q.value(0).isNull() && q.value(1).isNull())
            return QString();
        return QStringLiteral("%1 %2").arg(q.value(0).isNull() ? QStringLiteral("null") : q.value(0).toString(),
                                          q.value(1).isNull() ? QStringLiteral("null") : q.value(1).toString());
    }

    const CalendarKey k2024{QStringLiteral("标准"), 2024};  // a leap year
    const CalendarKey k2025{QStringLiteral("标准"), 2025};
};

TEST_F(CalendarStoreTest, DuplicatePairIsRefusedOnNewAndEdit)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    // the same name in another year, another name in the same year
    s.saveHeader(k2025);
    s.saveHeader({QStringLiteral("夜间"), 2024});
    try {
        s.saveHeader(k2024);
        FAIL() << "a duplicate was stored";
    } catch (const CalendarRefused &r) {
        EXPECT_EQ(r.message, QStringLiteral("同一日历名称,同一日历年份已经存在!"));
    }
    // renaming, or changing only the year, onto an existing pair
    EXPECT_THROW(s.saveHeader({QStringLiteral("夜间"), 2024}, k2024), CalendarRefused);
    EXPECT_THROW(s.saveHeader(k2025, k2024), CalendarRefused);
    // keeping the pair passes; a real rename moves the day texts along
    s.writeCell(k2024, 3, 1, QStringLiteral("A01"));
    s.saveHeader(k2024, k2024);
    s.saveHeader({QStringLiteral("新名"), 2023}, k2024);
    EXPECT_EQ(s.dayText({QStringLiteral("新名"), 2023}, 3, 1), QStringLiteral("A01"));
    EXPECT_FALSE(s.exists(k2024));
    EXPECT_EQ(s.list().size(), 3);
}

TEST_F(CalendarStoreTest, RemovingACalendarKeepsThePersonsPointingAtIt)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    const qint64 p = addPerson(QStringLiteral("001"));
    s.assignPersons({QStringLiteral("001")}, k2024);
    s.remove(k2024);
    EXPECT_FALSE(s.exists(k2024));
    EXPECT_EQ(assignment(p), QStringLiteral("2024 标准"));
}

TEST_F(CalendarStoreTest, FebruaryTwentyNinthOnlyInLeapYears)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    s.saveHeader(k2025);
    EXPECT_EQ(s.monthTexts(k2024, 2).size(), 29);
    EXPECT_EQ(s.monthTexts(k2025, 2).size(), 28);
    EXPECT_TRUE(s.saveCell(k2024, 2, 29, QString(), QStringLiteral("A01")));
    EXPECT_EQ(text(k2024, QStringLiteral("F0229")), QStringLiteral("A01"));
    EXPECT_THROW(s.saveCell(k2025, 2, 29, QString(), QStringLiteral("A01")), DbError);
    EXPECT_EQ(text(k2025, QStringLiteral("F0229")), QStringLiteral("<null>"));
    EXPECT_EQ(s.monthTexts(k2024, 2).at(28), QStringLiteral("A01"));
    EXPECT_EQ(CalendarStore::dayColumn(12, 31), QStringLiteral("F1231"));
    EXPECT_EQ(CalendarStore::dayColumn(2, 30), QString());
}

TEST_F(CalendarStoreTest, CellChecksTheCodesAsTyped)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    struct Case {
        const char *typed;
        bool passes;
    };
    const Case cases[] = {
        {"", true},         {"  ", true},          {"A01", true},  {"A01,B02", true}, {" A01 ", true},
        {"A01, B02", false}, {"A01,", false},      {"X99", false}, {"A01,X99", false}, {"A01,B02,A01", false},
        {",A01", false},
    };
    for (const Case &c : cases) {
        const auto failure = s.checkShiftCodes(QString::fromUtf8(c.typed));
        EXPECT_EQ(!failure.has_value(), c.passes) << c.typed;
        if (failure)
            EXPECT_EQ(*failure, QStringLiteral("没有这样的班次!"));
    }
    EXPECT_THROW(s.saveCell(k2024, 1, 2, QString(), QStringLiteral("A01, B02")), CalendarRefused);
    EXPECT_EQ(text(k2024, QStringLiteral("F0102")), QStringLiteral("<null>"));
}

// Passing through a cell the user did not change writes nothing, even when
// another workstation changed the day after the panels were loaded.
TEST_F(CalendarStoreTest, OnlyAChangedCellIsWritten)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    s.writeCell(k2024, 5, 1, QStringLiteral("A01"));
    const QString loaded = s.dayText(k2024, 5, 1);
    // another workstation
    db().exec(QStringLiteral("update calendar set F0501='B02' where RlName=? and RlYear=?"), {k2024.name, k2024.year});
    EXPECT_FALSE(s.saveCell(k2024, 5, 1, loaded, QStringLiteral("A01 ")));
    EXPECT_EQ(text(k2024, QStringLiteral("F0501")), QStringLiteral("B02"));
    // a real change is written, trimmed
    EXPECT_TRUE(s.saveCell(k2024, 5, 1, loaded, QStringLiteral(" A01,B02")));
    EXPECT_EQ(text(k2024, QStringLiteral("F0501")), QStringLiteral("A01,B02"));
    // emptying a day writes ""
    EXPECT_TRUE(s.saveCell(k2024, 5, 1, QStringLiteral("A01,B02"), QString()));
    EXPECT_EQ(text(k2024, QStringLiteral("F0501")), QString());
    // other calendars' rows stay
    s.saveHeader(k2025);
    EXPECT_EQ(text(k2025, QStringLiteral("F0501")), QStringLiteral("<null>"));
}

TEST_F(CalendarStoreTest, SpansStayInsideTheCalendarsYear)
{
    CalendarStore s = store();
    s.saveHeader(k2025);
    // over the turn of the year: refused, nothing written
    for (const auto &[from, to] : {std::pair{QDate(2025, 12, 30), QDate(2026, 1, 2)},
                                   std::pair{QDate(2024, 12, 30), QDate(2025, 1, 2)},
                                   std::pair{QDate(2026, 3, 1), QDate(2026, 3, 2)}}) {
        try {
            s.fillSpan(k2025, from, to, QStringLiteral("A01"));
            FAIL() << "a span outside the year was written";
        } catch (const CalendarRefused &r) {
            EXPECT_EQ(r.message, QStringLiteral("日期范围必须在日历年份2025年之内!"));
        }
        EXPECT_THROW(s.clearSpan(k2025, from, to), CalendarRefused);
        EXPECT_THROW(s.replaceSpan(k2025, from, to, QString(), QStringLiteral("A01")), CalendarRefused);
    }
    for (const char *c : {"F1230", "F1231", "F0101", "F0102", "F0301"})
        EXPECT_EQ(text(k2025, QString::fromLatin1(c)), QStringLiteral("<null>")) << c;

    // 28 February to 1 March of a common year: F0229 is left alone
    EXPECT_EQ(s.fillSpan(k2025, QDate(2025, 2, 28), QDate(2025, 3, 1), QStringLiteral("A01,B02")), 2);
    EXPECT_EQ(text(k2025, QStringLiteral("F0228")), QStringLiteral("A01,B02"));
    EXPECT_EQ(text(k2025, QStringLiteral("F0229")), QStringLiteral("<null>"));
    EXPECT_EQ(text(k2025, QStringLiteral("F0301")), QStringLiteral("A01,B02"));
    // and in a leap year it is a day like any other
    s.saveHeader(k2024);
    EXPECT_EQ(s.fillSpan(k2024, QDate(2024, 2, 28), QDate(2024, 3, 1), QStringLiteral("B02")), 3);
    EXPECT_EQ(text(k2024, QStringLiteral("F0229")), QStringLiteral("B02"));
    // from after to: nothing
    EXPECT_EQ(s.fillSpan(k2024, QDate(2024, 3, 2), QDate(2024, 3, 1), QStringLiteral("A01")), 0);
    // the whole year, 30 December to 31 December at its end
    EXPECT_EQ(s.fillSpan(k2024, QDate(2024, 12, 30), QDate(2024, 12, 31), QStringLiteral("A01")), 2);
    EXPECT_EQ(text(k2024, QStringLiteral("F1231")), QStringLiteral("A01"));
}

TEST_F(CalendarStoreTest, FillRefusesEmptyAndUnknownCodes)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    const struct {
        const char *text;
        const char *message;
    } cases[] = {{"", "班次不能为空!"}, {"  ", "班次不能为空!"}, {"X99", "没有这样的班次!"}, {"A01, B02", "没有这样的班次!"}};
    for (const auto &c : cases) {
        try {
            s.fillSpan(k2024, QDate(2024, 1, 1), QDate(2024, 1, 3), QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text;
        } catch (const CalendarRefused &r) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.text;
        }
    }
    EXPECT_EQ(s.monthTexts(k2024, 1).mid(0, 3), (QStringList{"", "", ""}));
}

TEST_F(CalendarStoreTest, ReplaceAndClearWithinTheSpan)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    s.fillSpan(k2024, QDate(2024, 6, 1), QDate(2024, 6, 4), QStringLiteral("A01"));
    s.writeCell(k2024, 6, 2, QStringLiteral("B02"));
    s.writeCell(k2024, 6, 3, QString());
    // 06-05 never set (NULL), 06-03 set to ""
    EXPECT_EQ(s.replaceSpan(k2024, QDate(2024, 6, 1), QDate(2024, 6, 4), QStringLiteral("A01"), QStringLiteral("B02")), 2);
    EXPECT_EQ(s.monthTexts(k2024, 6).mid(0, 5), (QStringList{"B02", "B02", "", "B02", ""}));
    // an empty 寻找班次 takes the empty days, never set ones included
    EXPECT_EQ(s.replaceSpan(k2024, QDate(2024, 6, 3), QDate(2024, 6, 5), QString(), QStringLiteral("A01")), 2);
    EXPECT_EQ(s.monthTexts(k2024, 6).mid(0, 6), (QStringList{"B02", "B02", "A01", "B02", "A01", ""}));
    EXPECT_THROW(s.replaceSpan(k2024, QDate(2024, 6, 1), QDate(2024, 6, 4), QStringLiteral("X99"), QString()),
                 CalendarRefused);
    EXPECT_EQ(s.clearSpan(k2024, QDate(2024, 6, 2), QDate(2024, 6, 4)), 3);
    EXPECT_EQ(s.monthTexts(k2024, 6).mid(0, 5), (QStringList{"B02", "", "", "", "A01"}));
    EXPECT_EQ(text(k2024, QStringLiteral("F0603")), QString());
}

TEST_F(CalendarStoreTest, AssignmentListsAndRemoval)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    s.saveHeader({QStringLiteral("夜间"), 2024});
    const qint64 a = addPerson(QStringLiteral("001"));
    const qint64 b = addPerson(QStringLiteral("002"));
    const qint64 resigned = addPerson(QStringLiteral("003"), 1);
    const qint64 hidden = addPerson(QStringLiteral("004"), 0, 1);
    // only live persons of the numbers: the resigned 003 is not assigned by number
    EXPECT_EQ(s.assignPersons({QStringLiteral("001"), QStringLiteral("003"), QStringLiteral("004")}, k2024), 2);
    EXPECT_EQ(assignment(a), QStringLiteral("2024 标准"));
    EXPECT_EQ(assignment(resigned), QString());
    EXPECT_EQ(s.assignRows({resigned}, k2024), 1);

    auto listed = [&](const CalendarStore::Query &q) {
        QStringList out;
        QSqlQuery r = db().query(q.sql + QStringLiteral(" order by emp_no"), q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("emp_no")).toString().trimmed();
        return out;
    };
    EXPECT_EQ(listed(s.assignedQuery(k2024, false)), (QStringList{"001", "003", "004"}));
    EXPECT_EQ(listed(s.assignedQuery(k2024, true)), (QStringList{"001", "003"}));
    EXPECT_EQ(listed(s.unassignedQuery(false)), (QStringList{"002"}));
    // half an assignment counts as none
    db().exec(QStringLiteral("update %1 set rlyear=2024 where issue=?").arg(s.personTable()), {b});
    EXPECT_EQ(listed(s.unassignedQuery(false)), (QStringList{"002"}));

    // move, then remove
    EXPECT_EQ(s.assignRows({a, resigned}, {QStringLiteral("夜间"), 2024}), 2);
    EXPECT_EQ(assignment(resigned), QStringLiteral("2024 夜间"));
    EXPECT_EQ(s.removeRows({a, hidden}), 2);
    EXPECT_EQ(assignment(a), QString());
    EXPECT_EQ(assignment(hidden), QString());
    EXPECT_EQ(listed(s.unassignedQuery(true)), (QStringList{"001", "002"}));
    EXPECT_EQ(s.years(), (QList<int>{2024}));
    EXPECT_EQ(s.names(2024), (QStringList{"夜间", "标准"}));
}

// Another workstation holds a person row: the assignment of several persons
// fails as a whole and changes none of them.
TEST_F(CalendarStoreTest, AssignmentOfManyIsAllOrNothing)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    const qint64 a = addPerson(QStringLiteral("001"));
    const qint64 b = addPerson(QStringLiteral("002"));

    Database other;
    other.open(t.settings());
    Transaction held(other);
    if (other.kind() == DbKind::PostgreSQL)
        other.exec(QStringLiteral("select rlname from %1 where issue=? for update").arg(s.personTable()), {b});
    else
        other.exec(QStringLiteral("update %1 set emp_name=emp_name where issue=?").arg(s.personTable()), {b});
    db().setLockTimeout(300);
    EXPECT_THROW(s.assignPersons({QStringLiteral("001"), QStringLiteral("002")}, k2024), DbError);
    EXPECT_THROW(s.removeRows({a, b}), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(assignment(a), QString());
    EXPECT_EQ(assignment(b), QString());
    EXPECT_EQ(s.assignPersons({QStringLiteral("001"), QStringLiteral("002")}, k2024), 2);
    EXPECT_EQ(assignment(b), QStringLiteral("2024 标准"));
}

class CalendarTimesTest : public CalendarStoreTest {
protected:
    struct Result {
        QStringList times;
        bool haveot = false;
    };
    // through the procedure call the punch generator makes
    Result call(const QString &empNo, const QString &mon, const QString &day)
    {
        ProcCommand cmd(db());
        cmd.setCommandText(QStringLiteral(
            "EXEC At_GetTimeFromCalendar :filename,:emp_no,:mon,:day,:att_time1 output,:att_time2 output,"
            ":att_time3 output,:att_time4 output,:att_time5 output,:att_time6 output,:haveot output"));
        cmd.setParameters({AccountCode, empNo, mon, day});
        cmd.execute();
        Result r;
        for (int i = 1; i <= 6; ++i)
            r.times << cmd.output(QStringLiteral("att_time%1").arg(i)).toString();
        r.haveot = cmd.output(QStringLiteral("haveot")).toBool();
        return r;
    }
};

TEST_F(CalendarTimesTest, TimesOfTheDayWithAndWithoutOvertime)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    addPerson(QStringLiteral("001"));
    addPerson(QStringLiteral("002"));  // no calendar
    s.assignPersons({QStringLiteral("001")}, k2024);
    s.writeCell(k2024, 2, 29, QStringLiteral("A01"));
    s.writeCell(k2024, 3, 1, QStringLiteral("B02"));
    s.writeCell(k2024, 3, 2, QStringLiteral("A01,B02"));

    const struct {
        const char *emp, *mon, *day;
        QStringList times;
        bool haveot;
    } cases[] = {
        // a two-period day shift without overtime
        {"001", "02", "29", {"08:00", "12:00", "13:00", "17:00", "", ""}, false},
        // a night shift: its end and its overtime on the next day
        {"001", "03", "01", {"20:00", "T04:00", "", "", "T04:30", "T06:30"}, true},
        // two shifts: the regular periods in order, the overtime of the later one
        {"001", "03", "02", {"08:00", "12:00", "13:00", "17:00", "T04:30", "T06:30"}, true},
        // an empty day, a person without calendar, an unknown person
        {"001", "03", "03", {"", "", "", "", "", ""}, false},
        {"002", "02", "29", {"", "", "", "", "", ""}, false},
        {"999", "02", "29", {"", "", "", "", "", ""}, false},
    };
    for (const auto &c : cases) {
        const Result r = call(QString::fromLatin1(c.emp), QString::fromLatin1(c.mon), QString::fromLatin1(c.day));
        EXPECT_EQ(r.times, c.times) << c.emp << " " << c.mon << c.day;
        EXPECT_EQ(r.haveot, c.haveot) << c.emp << " " << c.mon << c.day;
    }
    // a deleted calendar gives no times
    s.remove(k2024);
    EXPECT_EQ(call(QStringLiteral("001"), QStringLiteral("03"), QStringLiteral("01")).times.join(QString()), QString());
    EXPECT_THROW(call(QStringLiteral("001"), QStringLiteral("02"), QStringLiteral("30")), DbError);
}

// The days of a range in one call, each time with the edge of its valid
// punch window in minutes of the day (the shifts' own "00:00" and "T08:00"
// here), placed as the day computation places them; blank windows reach two
// hours before a start and four after an end, and automatic overtime
// carries the last end's window as far as the overtime's.
TEST_F(CalendarTimesTest, DaysOfARangeWithTheirPunchWindows)
{
    CalendarStore s = store();
    s.saveHeader(k2024);
    addPerson(QStringLiteral("001"));
    addPerson(QStringLiteral("002"));
    s.assignPersons({QStringLiteral("001")}, k2024);
    addShift(QStringLiteral("C03"), QStringLiteral("长白"), {"08:00", "17:00"}, false);
    addShift(QStringLiteral("D04"), QStringLiteral("自动加班"), {"08:00", "17:00"}, true, "18:00", "20:00");
    // older data: blank windows, and an overtime with neither time
    db().exec(QStringLiteral("update team%1 set Rgo1='', Rdn1='' where team_no='C03'").arg(AccountCode));
    db().exec(QStringLiteral("update team%1 set go3='', dn3='', Rdn1='19:00', Rdn3='22:00' where team_no='D04'")
                  .arg(AccountCode));
    s.writeCell(k2024, 2, 29, QStringLiteral("A01"));
    s.writeCell(k2024, 3, 1, QStringLiteral("B02"));
    s.writeCell(k2024, 3, 3, QStringLiteral("C03"));
    s.writeCell(k2024, 3, 4, QStringLiteral("D04"));
    // a night written without "T": read along the shift, its end is the
    // next day's, and so is its window
    addShift(QStringLiteral("E05"), QStringLiteral("夜班二"), {"20:00", "04:00"}, false);
    s.writeCell(k2024, 3, 5, QStringLiteral("E05"));

    ProcCommand cmd(db());
    cmd.setCommandText(QStringLiteral("EXEC At_GetCalendarTimesOfDays :filename,:emp_nos,:date_from,:date_to"));
    // 002 has no calendar, 999 is nobody: days without times
    cmd.setParameters({AccountCode, QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("999")},
                       QDate(2024, 2, 28), QDate(2024, 3, 5)});
    const RowSet rows = cmd.openDataSet();
    ASSERT_EQ(rows.rowCount(), 21);
    for (int r = 7; r < 21; ++r)
        EXPECT_EQ(rows.value(r, QStringLiteral("att_time1")).toString(), QString()) << r;
    EXPECT_EQ(rows.value(20, QStringLiteral("emp_no")).toString(), QStringLiteral("999"));
    auto line = [&](int r) {
        QStringList out{rows.value(r, QStringLiteral("att_date")).toDate().toString(QStringLiteral("MM-dd"))};
        for (int i = 1; i <= 6; ++i) {
            const QString time = rows.value(r, QStringLiteral("att_time%1").arg(i)).toString();
            const QVariant window = rows.value(r, QStringLiteral("window%1").arg(i));
            if (!time.isEmpty() || !window.isNull())
                out << time + u'@' + (window.isNull() ? QStringLiteral("-") : window.toString());
        }
        if (rows.value(r, QStringLiteral("haveot")).toBool())
            out << QStringLiteral("ot");
        return out.join(u' ');
    };
    EXPECT_EQ(line(0), QStringLiteral("02-28"));
    EXPECT_EQ(line(1), QStringLiteral("02-29 08:00@0 12:00@1920 13:00@0 17:00@1920"));
    EXPECT_EQ(line(2), QStringLiteral("03-01 20:00@0 T04:00@1920 T04:30@1440 T06:30@1920 ot"));
    EXPECT_EQ(line(3), QStringLiteral("03-02"));
    EXPECT_EQ(line(4), QStringLiteral("03-03 08:00@360 17:00@1260"));
    EXPECT_EQ(line(5), QStringLiteral("03-04 08:00@0 17:00@1320 ot"));
    EXPECT_EQ(line(6), QStringLiteral("03-05 20:00@0 T04:00@1920"));
}

}  // namespace

}  // namespace testfile_scheduling_calendarstore_dbtest
