// The vehicle reminders: which insurance and inspection rows are due by the
// server's date and the settings' day counts, and marking rows handled.

#include "database/dberror.h"
#include "database/rowread.h"
#include "tests/facilities/car_fixture.h"

namespace testfile_facilities_carreminders_dbtest {

namespace {

class CarRemindersTest : public CarDbTest {
protected:
    void SetUp() override
    {
        CarDbTest::SetUp();
        vehicle(QStringLiteral("粤A1"));
        vehicle(QStringLiteral("粤A2"));
    }
    // The issues a list query gives, in order.
    QList<qint64> listed(const SqlPart &q)
    {
        QList<qint64> out;
        QSqlQuery r = db().query(q.sql + QStringLiteral(" order by car_no,issue"), q.params);
        while (nextRow(r))
            out << r.value(QStringLiteral("issue")).toLongLong();
        return out;
    }
};

TEST_F(CarRemindersTest, TheSettingsAreReadFromTheSystemSettings)
{
    CarReminders r(db());
    // a new installation has both switches off
    EXPECT_FALSE(r.settings().anyOn());
    setReminders(false, 12, true, 45);
    const CarReminderSettings s = r.settings();
    EXPECT_FALSE(s.insurance);
    EXPECT_TRUE(s.inspection);
    EXPECT_TRUE(s.anyOn());
    EXPECT_EQ(s.insuranceDays, 12);
    EXPECT_EQ(s.inspectionDays, 45);
}

// With 30 days: an end 30 days after the server's date is listed, 31 days
// after is not; what ended (last year too) stays listed until handled; a
// row without an end date never is.
TEST_F(CarRemindersTest, DueWithinTheDaysOfTheServersDate)
{
    setReminders(true, 30, false, 30);
    const QDate d = today();
    struct Case {
        const char *what;
        QVariant end;
        QVariant ok;
        bool listed;
    };
    const QList<Case> cases{
        {"in 30 days", d.addDays(30), QVariant(), true},
        {"in 31 days", d.addDays(31), QVariant(), false},
        {"today", d, QVariant(), true},
        {"ended last year", d.addYears(-1), QVariant(), true},
        {"ended, handled", d.addDays(-3), true, false},
        {"ended, ok 0", d.addDays(-3), false, true},
        {"no end date", QVariant(), QVariant(), false},
    };
    CarReminders r(db());
    for (const CarReminderList list : {CarReminderList::Insurance, CarReminderList::Inspection}) {
        QList<qint64> expected;
        QList<qint64> all;
        for (const Case &c : cases) {
            const qint64 issue = list == CarReminderList::Insurance ? insurance(QStringLiteral("粤A1"), c.end, c.ok)
                                                                     : inspection(QStringLiteral("粤A1"), c.end, c.ok);
            all << issue;
            if (c.listed)
                expected << issue;
        }
        EXPECT_EQ(listed(r.query(list, 30, d)), expected);
        // the window's query takes the list's own day count and the server's date
        EXPECT_EQ(listed(r.query(list)), expected);
        // a count of 0 lists what ends today or has ended
        EXPECT_EQ(listed(r.query(list, 0, d)).size(), 3);
    }
}

// The inspection list follows its own day count while the insurance switch
// alone is on, and the other way round.
TEST_F(CarRemindersTest, EachListHasItsOwnDayCount)
{
    const QDate d = today();
    const qint64 ins = insurance(QStringLiteral("粤A1"), d.addDays(20));
    const qint64 ns = inspection(QStringLiteral("粤A1"), d.addDays(20));
    CarReminders r(db());
    setReminders(false, 10, true, 25);
    EXPECT_TRUE(listed(r.query(CarReminderList::Insurance)).isEmpty());
    EXPECT_EQ(listed(r.query(CarReminderList::Inspection)), QList<qint64>{ns});
    setReminders(true, 25, false, 10);
    EXPECT_EQ(listed(r.query(CarReminderList::Insurance)), QList<qint64>{ins});
    EXPECT_TRUE(listed(r.query(CarReminderList::Inspection)).isEmpty());
}

TEST_F(CarRemindersTest, MarkingSelectedRowsHandled)
{
    const QDate d = today();
    const qint64 a = inspection(QStringLiteral("粤A1"), d);
    const qint64 b = inspection(QStringLiteral("粤A2"), d.addDays(-1));
    const qint64 c = inspection(QStringLiteral("粤A2"), d.addDays(-2));
    CarReminders r(db());
    EXPECT_EQ(r.markHandled(CarReminderList::Inspection, {a, c}), 2);
    EXPECT_EQ(listed(r.query(CarReminderList::Inspection, 30, d)), QList<qint64>{b});
    EXPECT_EQ(okOf(QStringLiteral("CarNs"), a), 1);
    EXPECT_EQ(okOf(QStringLiteral("CarNs"), c), 1);
    // a row already handled (another workstation was first) is passed over
    EXPECT_EQ(r.markHandled(CarReminderList::Inspection, {a, b}), 1);
    EXPECT_TRUE(listed(r.query(CarReminderList::Inspection, 30, d)).isEmpty());
}

// The rows chosen are marked all together: one held by another workstation
// makes the whole mark fail, and none of them is handled.
TEST_F(CarRemindersTest, MarkingIsAllOrNothingWhenAnotherConnectionHoldsARow)
{
    const QDate d = today();
    const qint64 a = insurance(QStringLiteral("粤A1"), d);
    const qint64 b = insurance(QStringLiteral("粤A2"), d);
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update carins set result='x' where issue=?"), {b});
    db().setLockTimeout(300);

    CarReminders r(db());
    EXPECT_THROW(r.markHandled(CarReminderList::Insurance, {a, b}), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(okOf(QStringLiteral("carins"), a), 0);
    EXPECT_EQ(okOf(QStringLiteral("carins"), b), 0);
    EXPECT_EQ(r.markHandled(CarReminderList::Insurance, {a, b}), 2);
}

TEST_F(CarRemindersTest, AViolationIsHandledWithItsResult)
{
    const qint64 a = violation(QStringLiteral("粤A1"), QStringLiteral("张三"));
    const qint64 b = violation(QStringLiteral("粤A2"), QStringLiteral("李四"));
    violation(QStringLiteral("粤A2"), QStringLiteral("王五"), true);
    CarReminders r(db());
    EXPECT_EQ(listed(r.query(CarReminderList::Violations)), (QList<qint64>{a, b}));
    EXPECT_TRUE(r.handleViolation(a, QStringLiteral(" 已缴罚款 ")));
    EXPECT_EQ(listed(r.query(CarReminderList::Violations)), QList<qint64>{b});
    EXPECT_EQ(db().scalar(QStringLiteral("select result from Carwz where issue=?"), {a}).toString(),
              QStringLiteral("已缴罚款"));
    EXPECT_EQ(refusal([&] { r.handleViolation(b, QString(101, u'字')); }), QStringLiteral("处理结果不能超过100个字符!"));
    EXPECT_EQ(okOf(QStringLiteral("Carwz"), b), 0);
    EXPECT_FALSE(r.handleViolation(999999, QStringLiteral("x")));
}

}  // namespace

}  // namespace testfile_facilities_carreminders_dbtest
