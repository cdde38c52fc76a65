// The training register: the duration and pass-ratio rules, the two
// procedures At_PxPerAdd and At_SetPxRatio, and the store's changes.

#include "core/loginstate.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/clocktime.h"
#include "personnel/training.h"
#include "tests/personnel/personnel_fixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_personnel_training_dbtest {

namespace {

// The result is the difference in minutes cut down to full hours: 08:00 to 17:30 is 9 h 30 min and
// gives 9, and 59 minutes give 0. An end before the begin counts as the next day, so 22:00 to
// 06:00 gives 8, while equal times give 0 and not 24.
TEST(TrainingRules, DurationIsWholeHoursBetweenTheTimes)
{
    struct Case {
        const char *begin;
        const char *end;
        // No value means a time was not filled in, which must stay distinct from a real duration
        // of 0 hours.
        std::optional<int> hours;
    };
    const Case cases[] = {
        {"08:00", "17:30", 9},
        {"22:00", "06:00", 8},  // over midnight
        {"09:00", "12:00", 3},
        {"09:00", "09:59", 0},
        {"09:00", "09:00", 0},
        {" 08:00 ", "10:00", 2},
        {"", "10:00", std::nullopt},
        {"08:00", ":", std::nullopt},  // a masked box left empty
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrainingRules::durationHours(QString::fromUtf8(c.begin), QString::fromUtf8(c.end)), c.hours)
            << c.begin << "-" << c.end;
    // Text that is no time at all throws instead of giving an empty result, so a caller can tell a
    // mistyped time from one left blank.
    EXPECT_THROW(TrainingRules::durationHours(QStringLiteral("ab:cd"), QStringLiteral("10:00")), ClockTimeError);
}

// A course without participants (0 of 0) must give 0.00 and not divide by zero. Comparing text
// also pins the two decimals: 1 of 6 is 16.666... and reads "16.67", 1 of 8 reads "12.50" and not
// "12.5".
TEST(TrainingRules, PassRatioInPercentRoundedHalfUp)
{
    struct Case {
        int passed;
        int all;
        const char *ratio;
    };
    const Case cases[] = {
        {0, 0, "0.00"}, {0, 4, "0.00"}, {1, 3, "33.33"}, {2, 3, "66.67"},
        {3, 3, "100.00"}, {1, 8, "12.50"}, {1, 16, "6.25"}, {1, 6, "16.67"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TrainingRules::passRatio(c.passed, c.all).toString(), QString::fromUtf8(c.ratio))
            << c.passed << "/" << c.all;
}

// Persons live in the table named with TableSuffix, courses and participants in those named with
// AccountCode. The readers below use plain SQL, so what the store and the procedures wrote is
// checked without going through the store again.
class TrainingTest : public PersonnelDbTest {
protected:
    // The fixed department, sex, education and job values are the ones the copy test expects to
    // find again in the participant row; change both together.
    void addPerson(const QString &no, const QString &name, int cz = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, sex, edu, zw_name, gz_name, cz) "
                                 "values (?, ?, '001', '生产部', '女', '大专', '组长', '车工', ?)")
                      .arg(TableSuffix),
                  {no, name, cz});
    }
    qint64 addCourse(const QString &name)
    {
        Course c;
        c.pxproj = name;
        c.begindate = QDate(2026, 5, 1);
        c.enddate = QDate(2026, 5, 3);
        c.begintime = QStringLiteral("09:00");
        c.endtime = QStringLiteral("12:00");
        c.pxlong = 3;
        c.pxplace = QStringLiteral("会议室");
        c.pxbook = QStringLiteral("安全手册");
        // The amount is given in hundredths: 120050 units with 2 decimals are 1200.50.
        c.pxexp = Decimal::fromUnits(120050, 2);
        // pxNo is left unset, so save() creates a course and returns its new number; a course that
        // was read back carries its number and is updated instead.
        return TrainingStore(db(), AccountCode).save(c);
    }
    // Calls the procedure directly rather than through the store, with the values in the order in
    // which the call text names them.
    void add(qint64 pxNo, const QString &no)
    {
        executeProcedure(db(), QStringLiteral("At_PxPerAdd :filename,:emp_no,:px_no"), {AccountCode, no, pxNo});
    }
    // "emp_no pass" of the course's live participants by emp_no
    QStringList participants(qint64 pxNo)
    {
        // The outer trim drops the blank left behind when a participant has no result yet, so such
        // a row reads "P1" and not "P1 ".
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, pass from person_pxn%1 where px_no=? and cz=0 order by emp_no").arg(AccountCode),
            {pxNo});
        while (nextRow(q))
            out << (q.value(0).toString().trimmed() + u' ' + q.value(1).toString().trimmed()).trimmed();
        return out;
    }
    // Gives the row keys that setPass and removeParticipants take, in the order of the numbers
    // passed in. It does not filter on cz, so use it only while each number has a single row in
    // the course.
    QList<qint64> issues(qint64 pxNo, const QStringList &nos)
    {
        QList<qint64> out;
        for (const QString &no : nos)
            out << db().scalar(QStringLiteral("select issue from person_pxn%1 where px_no=? and emp_no=?").arg(AccountCode),
                               {pxNo, no})
                       .toLongLong();
        return out;
    }
    // A ratio that is still null reads as 0.00, and the fixed two decimals make the text the same
    // however the database returns the number.
    QString ratio(qint64 pxNo)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(QStringLiteral("select pxratio from peixun%1 where px_no=?").arg(AccountCode), {pxNo}))
            .toString(2);
    }
};

TEST_F(TrainingTest, AddingAParticipantCopiesThePersonAndTheCourse)
{
    addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
    const qint64 course = addCourse(QStringLiteral("消防安全"));
    add(course, QStringLiteral("P1"));
    QSqlQuery q = db().query(QStringLiteral("select emp_name, dept_no, deptment, sex, edu, zw_name, gz_name, pxproj, pxlong, "
                                            "pxplace, pxbook, cz from person_pxn%1 where px_no=?")
                                 .arg(AccountCode),
                             {course});
    ASSERT_TRUE(nextRow(q));
    QStringList got;
    // The bound must match the twelve columns selected above.
    for (int i = 0; i < 12; ++i)
        got << q.value(i).toString().trimmed();
    EXPECT_EQ(got, (QStringList{QStringLiteral("张一"), QStringLiteral("001"), QStringLiteral("生产部"), QStringLiteral("女"),
                                QStringLiteral("大专"), QStringLiteral("组长"), QStringLiteral("车工"),
                                QStringLiteral("消防安全"), QStringLiteral("3"), QStringLiteral("会议室"),
                                QStringLiteral("安全手册"), QStringLiteral("0")}));
    // A second row would mean the person was added twice by one call.
    EXPECT_FALSE(nextRow(q));
}

// A live participant keeps the one row and its result; a removed one (cz 1)
// comes back with a new row.
TEST_F(TrainingTest, AddingAPersonTwiceKeepsOneLiveRow)
{
    addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
    const qint64 course = addCourse(QStringLiteral("消防安全"));
    const qint64 other = addCourse(QStringLiteral("急救"));
    add(course, QStringLiteral("P1"));
    // The result is set before the second add, so a row that was replaced or reset would show up
    // as a bare "P1".
    TrainingStore(db(), AccountCode).setPass(course, issues(course, {QStringLiteral("P1")}), QStringLiteral("合格"));
    add(course, QStringLiteral("P1"));
    EXPECT_EQ(participants(course), QStringList{QStringLiteral("P1 合格")});
    // The one-row rule holds per course: the same person gets a separate row here, without the
    // result from the first course.
    add(other, QStringLiteral("P1"));
    EXPECT_EQ(participants(other), QStringList{QStringLiteral("P1")});

    db().exec(QStringLiteral("update person_pxn%1 set cz=1 where px_no=?").arg(AccountCode), {course});
    // The removed row is no longer found as live, so a fresh one is inserted, and it does not
    // inherit the old result.
    add(course, QStringLiteral("P1"));
    EXPECT_EQ(participants(course), QStringList{QStringLiteral("P1")});
    // An unknown course number is an error, not a call that quietly adds nothing.
    EXPECT_THROW(add(999999, QStringLiteral("P1")), DbError);
}

// The ratio counts the live participants of the course only.
TEST_F(TrainingTest, TheRatioIsPassedOfTheLiveParticipants)
{
    const qint64 course = addCourse(QStringLiteral("消防安全"));
    // P1 takes part in both courses, so a pass or a ratio that leaked over to the other course
    // would move its 0.00.
    const qint64 other = addCourse(QStringLiteral("急救"));
    for (const char *no : {"P1", "P2", "P3", "P4"})
        addPerson(QString::fromUtf8(no), QStringLiteral("某"));
    TrainingStore s(db(), AccountCode);
    s.addParticipants(course, {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")});
    s.addParticipants(other, {QStringLiteral("P1")});
    EXPECT_EQ(ratio(course), QStringLiteral("0.00"));

    s.setPass(course, issues(course, {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}),
              QStringLiteral("合格"));
    EXPECT_EQ(participants(course), (QStringList{QStringLiteral("P1 合格"), QStringLiteral("P2 合格"),
                                                 QStringLiteral("P3 合格"), QStringLiteral("P4")}));
    // 3 of 4 passed; setPass has already stored the new ratio, no separate call is needed.
    EXPECT_EQ(ratio(course), QStringLiteral("75.00"));
    EXPECT_EQ(ratio(other), QStringLiteral("0.00"));

    s.setPass(course, issues(course, {QStringLiteral("P3")}), QStringLiteral("不合格"));
    EXPECT_EQ(ratio(course), QStringLiteral("50.00"));
    // a removed row (cz 1) counts nowhere
    db().exec(QStringLiteral("update person_pxn%1 set cz=1 where px_no=? and emp_no='P4'").arg(AccountCode), {course});
    // The update above went past the store, so the stored ratio is still 50.00 until the procedure
    // counts again: P1 and P2 of the three left, 2 / 3 = 66.67.
    executeProcedure(db(), QStringLiteral("exec At_SetPxRatio :filename,:px_no"), {AccountCode, course});
    EXPECT_EQ(ratio(course), QStringLiteral("66.67"));

    // Removing the two who passed leaves only P3, who failed, so the ratio falls from 66.67 to 0
    // of 1.
    s.removeParticipants(course, issues(course, {QStringLiteral("P1"), QStringLiteral("P2")}));
    EXPECT_EQ(participants(course), QStringList{QStringLiteral("P3 不合格")});
    EXPECT_EQ(ratio(course), QStringLiteral("0.00"));
}

TEST_F(TrainingTest, DeletingACourseKeepsItsParticipants)
{
    addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
    const qint64 course = addCourse(QStringLiteral("消防安全"));
    TrainingStore s(db(), AccountCode);
    s.addParticipants(course, {QStringLiteral("P1")});
    s.removeCourse(course);
    // The test made one course only, so the whole table must be empty.
    EXPECT_FALSE(db().hasRows(QStringLiteral("select 1 from peixun%1").arg(AccountCode)));
    EXPECT_EQ(participants(course), QStringList{QStringLiteral("P1")});
}

TEST_F(TrainingTest, ACourseReadsBackAsSaved)
{
    const qint64 course = addCourse(QStringLiteral("消防安全"));
    TrainingStore s(db(), AccountCode);
    Course c = s.course(course);
    EXPECT_EQ(c.pxNo, course);
    EXPECT_EQ(c.pxproj, QStringLiteral("消防安全"));
    EXPECT_EQ(c.begindate, QDate(2026, 5, 1));
    EXPECT_EQ(c.enddate, QDate(2026, 5, 3));
    EXPECT_EQ(c.endtime, QStringLiteral("12:00"));
    EXPECT_EQ(c.pxexp.toString(2), QStringLiteral("1200.50"));
    c.pxproj = QStringLiteral("急救");
    c.pxlong = 8;
    // With pxNo set, save() changes the existing course and returns the same number.
    EXPECT_EQ(s.save(c), course);
    EXPECT_EQ(s.course(course).pxproj, QStringLiteral("急救"));
    EXPECT_EQ(s.course(course).pxlong, 8);
    // a new course gets a number of its own
    EXPECT_NE(addCourse(QStringLiteral("第二")), course);
}

// Adding for several persons is all or nothing: a call failing on the
// second person leaves the first one out too.
TEST_F(TrainingTest, AddingParticipantsIsOneTransaction)
{
    addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
    addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
    const qint64 course = addCourse(QStringLiteral("消防安全"));
    // The failure is forced inside the database, and the two systems write triggers differently:
    // PostgreSQL needs a separate function, which must return new or the insert of P1 would be
    // skipped silently.
    if (db().kind() == DbKind::SQLite) {
        // In SQLite, abort undoes only the failing statement and keeps earlier ones, so P1
        // disappears only if the store rolls the whole transaction back.
        db().exec(QStringLiteral("create trigger fail_p2 before insert on person_pxn%1 "
                                 "when new.emp_no = 'P2' begin select raise(abort, 'refused'); end")
                      .arg(AccountCode));
    } else {
        db().exec(QStringLiteral("create function fail_p2() returns trigger as $$ begin "
                                 "if new.emp_no = 'P2' then raise exception 'refused'; end if; return new; end "
                                 "$$ language plpgsql"));
        db().exec(QStringLiteral("create trigger fail_p2 before insert on person_pxn%1 "
                                 "for each row execute function fail_p2()")
                      .arg(AccountCode));
    }
    // P1 comes first on purpose: its insert has to succeed before P2 fails, otherwise there would
    // be nothing to roll back.
    EXPECT_THROW(TrainingStore(db(), AccountCode).addParticipants(course, {QStringLiteral("P1"), QStringLiteral("P2")}),
                 DbError);
    EXPECT_TRUE(participants(course).isEmpty());
}

}  // namespace

}  // namespace testfile_personnel_training_dbtest
