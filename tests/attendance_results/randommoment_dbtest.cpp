// 考勤计算 and 考勤汇总 over a few persons in chunks of two, while a second
// workstation makes one change of each kind at a moment drawn at random
// (the seed is printed; ATTEND_RANDOM_SEED repeats a run): the change starts
// at a progress step of the run and goes on beside it, on a connection of
// its own. Afterwards every stored day and month figure equals what a fresh
// serial run computes, and the clerk got no error. The changes that reach
// the days meet 考勤计算 and have committed before 考勤汇总 begins; the
// transfer row, which the month figures take in at once, meets 考勤汇总.

#include "attendance_records/leaverecstore.h"
#include "attendance_records/punchstore.h"
#include "attendance_results/calcrange.h"
#include "attendance_results/dailyapproval.h"
#include "attendance_results/monthtotals.h"
#include "attendance_results/transferstore.h"
#include "core/personlock.h"
#include "core/personscope.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "database/schema_tables.h"
#include "personnel/personeditor.h"
#include "personnel/transfers.h"
#include "scheduling/holidays.h"
#include "scheduling/schedulestore.h"
#include "scheduling/shiftstore.h"
#include "tests/attendance_results/support/daystorefixture.h"
#include "tests/common/loginaccount.h"
#include "tests/common/secondclerk.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <memory>

namespace testfile_attendance_results_randommoment_dbtest {

namespace {

// Prepares six persons with punches in early December, computes them once, then takes the kinds of
// change one after another on the same data. For each kind a person and a progress step are drawn,
// and a progress callback starts the second clerk when the run reaches that step. Once the clerk
// has finished, stored() copies the results, both calculations run again undisturbed, and the two
// copies must be equal. Nothing is undone between kinds, so a later kind works on data that the
// earlier ones have changed. Chunks of two split the six persons into three chunks.
constexpr int kChunk = 2;
const int kFirstDay = 3;
// Punches exist for days 3 to 7 only, so the last two days are computed without any.
const int kLastDay = 9;

// Decides which run's progress callback may start the change, and so the range its step is drawn
// from: 42 steps for the computation, 6 for the totals.
enum class Meets { Computation, Totals };

struct Kind {
    const char *name;
    Meets meets;
    // Gets the second clerk's connection, not the fixture's. Some kinds ignore empNo because they
    // touch everybody: the shift edit, the holiday and the daily approval.
    std::function<void(Database &, const QString &empNo)> change;
};

// A refusal of the logic's own kind is a clerk's error too.
void asClerk(Database &db, const std::function<void(Database &)> &change)
{
    // The refusal types caught here leave as DbError with the prefix "refused: " and their own
    // message; a type not listed leaves as it was thrown.
    try {
        change(db);
    } catch (const DbError &) {
        throw;
    } catch (const ShiftRefused &r) {
        throw DbError(QStringLiteral("refused: ") + r.failure.message);
    } catch (const ScheduleRefused &r) {
        throw DbError(QStringLiteral("refused: ") + r.message);
    } catch (const HolidayRefused &r) {
        throw DbError(QStringLiteral("refused: ") + r.message);
    } catch (const PersonEditor::SaveRefused &r) {
        throw DbError(QStringLiteral("refused: ") + r.problem.message);
    } catch (const Attendance::TransferRefused &r) {
        throw DbError(QStringLiteral("refused: ") + r.message);
    }
}

class RandomMoment : public DayStoreFixture {
protected:
    void SetUp() override
    {
        DayStoreFixture::SetUp();
        // the departments of the persons and of 人事调动
        db().exec(QStringLiteral("insert into perdet%1 (parent, dept_no, deptment) values (1, '01', '生产部'), "
                                 "(1, '02', '二车间')")
                      .arg(kCode));
        Transaction tx(db());
        for (int i = 1; i <= 6; ++i) {
            persons << QStringLiteral("R%1").arg(i);
            addPerson(persons.last());
        }
        // Take gets the complete list, so the loop above must have filled it first. Persons, lock
        // and punches share one transaction.
        PersonLock::Take(db(), AcctCode(kCode), persons);
        for (int i = 1; i <= 6; ++i) {
            const QString &e = persons.at(i - 1);
            // The sum picks the person who misses the two noon punches: R3 on day 3, R2 on day 4,
            // R1 on day 5, R6 on day 6 and R5 on day 7. R4 would come on day 8, so R4 has all four
            // punches every day.
            for (int day = kFirstDay; day <= 7; ++day) {
                // one person a day forgets the noon punch
                if ((day + i) % 6 == 0)
                    punches(e, Dec(day), {QStringLiteral("07:55"), QStringLiteral("17:35")});
                else
                    punches(e, Dec(day), {QStringLiteral("07:55"), QStringLiteral("12:01"), QStringLiteral("13:25"),
                                          QStringLiteral("17:35")});
            }
        }
        tx.commit();
    }

    // Without a callback this is the undisturbed run, with one the run that the change meets.
    // Range and chunk size are the same for both, so a difference in the results cannot come from
    // them.
    void computation(const Attendance::RangeProgressFn &progress = {})
    {
        Attendance::CalcAttendanceRangeInChunks(db(), kCode, persons, Dec(kFirstDay), Dec(kLastDay), false,
                                                progress, {}, kChunk);
    }
    void totals(const Attendance::TotalsProgressFn &progress = {})
    {
        // The totals span the whole month, although only days 3 to 9 are computed here.
        Attendance::MonthTotals(db(), kCode).totalRange(persons, Dec(1), Dec(31), false, progress, {}, kChunk);
    }

    // The persons' stored days (every column but the row number) and month
    // figures, as texts.
    QList<QStringList> stored()
    {
        QList<QStringList> out;
        // The fixed order lets two copies be compared row by row.
        QSqlQuery days = db().query(
            QStringLiteral("select * from attendrec%1 where cz = 0 order by emp_no, fdate").arg(kCode));
        while (nextRow(days)) {
            QStringList r;
            for (int c = 0; c < days.record().count(); ++c) {
                // The row number may differ between runs that store equal figures. Ignoring case
                // keeps the skip independent of how the database spells the column name.
                if (days.record().fieldName(c).compare(QStringLiteral("issue"), Qt::CaseInsensitive) != 0)
                    r << days.value(c).toString();
            }
            out << r;
        }
        QStringList month;
        // The columns come from the schema tables, so one added there is compared without a change
        // here.
        for (const ColumnDef &c : SchemaTables::personMonthColumns())
            month << c.name;
        QSqlQuery figures = db().query(
            QStringLiteral("select emp_no, %1 from person%2 where cz = 0 order by emp_no").arg(month.join(u','), kCode));
        while (nextRow(figures)) {
            QStringList r;
            for (int c = 0; c < figures.record().count(); ++c)
                r << figures.value(c).toString();
            out << r;
        }
        return out;
    }

    // R1 to R6, filled once in SetUp: both the range of each calculation and the pool from which a
    // change draws its person.
    QStringList persons;
};

// Each change builds its store on the connection it is given. The dated ones fall on days 3 to 7,
// inside the computed range, so the run and the change can meet on the same rows.
QList<Kind> kinds()
{
    const auto leave = [](Database &db, const QString &e) {
        LeaveRecStore(db, DayStoreFixture::kCode)
            .add({e}, LeaveRecs::Entry{QString(), QDateTime(Dec(4), QTime(13, 30)), QDateTime(Dec(4), QTime(17, 30)),
                                       QStringLiteral("事假"), QString()});
    };
    const auto typedPunch = [](Database &db, const QString &e) {
        PunchStore::PunchEdit edit;
        edit.empNo = e;
        edit.day = Dec(5);
        edit.time = QStringLiteral("12:02");
        edit.reason = QStringLiteral("忘记打卡");
        PunchStore(db, DayStoreFixture::kCode).savePunch(edit, false);
    };
    const auto scheduleCell = [](Database &db, const QString &e) {
        // One entry for each day of the month, at the index day minus one; the other thirty stay
        // empty.
        QStringList days(31);
        days[5] = QStringLiteral("D1");  // 12-06
        ScheduleStore(db, DayStoreFixture::kCode).append({e}, days, std::nullopt, false);
    };
    const auto shiftEdit = [](Database &db, const QString &) {
        ShiftStore store(db, DayStoreFixture::kCode);
        // The result is dereferenced at once, so the fixture must hold a shift D1.
        ShiftRecord d1 = *store.find(QStringLiteral("D1"));
        // The earlier end goes with new figures for the period and the total, both 700. The edit
        // stays in place for the kinds that follow.
        d1.ends[0] = QStringLiteral("16:00");
        d1.periodHours[0] = 700;
        d1.totalHours = 700;
        store.save(d1, QStringLiteral("D1"));
    };
    const auto holiday = [](Database &db, const QString &) {
        HolidayStore(db, DayStoreFixture::kCode).add(Dec(7), Dec(7), QStringLiteral("临时"), false);
    };
    const auto personEditor = [](Database &db, const QString &e) {
        const qint64 issue =
            db.scalar(QStringLiteral("select issue from person%1 where emp_no = ? and cz = 0").arg(DayStoreFixture::kCode),
                      {e})
                .toLongLong();
        // save() takes the row as read beside the edited copy, so the original must stay
        // untouched; team_no is the only field set in the copy.
        const QVariantMap original = PersonEditor::readPerson(db, issue);
        QVariantMap row = original;
        row.insert(QStringLiteral("team_no"), QStringLiteral("D1"));
        PersonEditor::save(db, row, original, false, Dec(20));
    };
    const auto personnelTransfer = [](Database &db, const QString &e) {
        Transfers::Request r;
        r.empNos = {e};
        r.deptNo = QStringLiteral("02");
        r.deptment = QStringLiteral("二车间");
        r.keepZw = r.keepGz = r.keepNo = true;
        r.date = Dec(6);
        Transfers::Store(db, DayStoreFixture::kCode).transfer(r);
    };
    const auto transferRow = [](Database &db, const QString &e) {
        Attendance::TransferRow row;
        row.empNo = e;
        row.empName = QStringLiteral("员工") + e;
        row.deptNo = QStringLiteral("01");
        row.deptment = QStringLiteral("生产部");
        row.figures.insert(QStringLiteral("rwork_days"), Decimal(2));
        Attendance::TransferStore(db, DayStoreFixture::kCode, PersonScope::Hidden::Listed).add(row);
    };
    const auto dailyApproval = [](Database &db, const QString &) {
        ApprovalScope scope;
        // The whole company is approved for days 3 and 4, whoever was drawn. This kind stands last
        // in the list, so no other change has to work on days it approved.
        scope.kind = ApprovalScope::Kind::Company;
        scope.from = Dec(3);
        scope.to = Dec(4);
        DailyApproval(db, DayStoreFixture::kCode).setApproved(scope, true);
    };
    return {
        {"leave", Meets::Computation, leave},
        {"typed punch", Meets::Computation, typedPunch},
        {"schedule cell", Meets::Computation, scheduleCell},
        {"shift edit", Meets::Computation, shiftEdit},
        {"holiday", Meets::Computation, holiday},
        {"person editor", Meets::Computation, personEditor},
        {"人事调动", Meets::Computation, personnelTransfer},
        {"transfer row", Meets::Totals, transferRow},
        {"daily approval", Meets::Computation, dailyApproval},
    };
}

}  // namespace

TEST_F(RandomMoment, EveryChangeAtARandomMomentEndsAsAFreshSerialRun)
{
    // the person editor and 人事调动 work in the login's account
    const LoginAccount login(kCode);
    bool fromEnvironment = false;
    const quint32 seed = quint32(qEnvironmentVariableIntValue("ATTEND_RANDOM_SEED", &fromEnvironment));
    const quint32 used = fromEnvironment ? seed : QRandomGenerator::global()->generate();
    std::printf("random-moment seed: %u (ATTEND_RANDOM_SEED=%u repeats it)\n", used, used);
    RecordProperty("seed", std::to_string(used));
    // One generator serves all kinds in turn, first the person, then the step, so adding or
    // reordering kinds changes what a given seed draws.
    QRandomGenerator random(used);

    // A first full run, so that the changes meet stored days and month figures from the start.
    computation();
    totals();
    // Six persons times seven days gives 42, which counts on one progress call for each person and
    // day.
    const int computationSteps = int(persons.size()) * (kLastDay - kFirstDay + 1);
    for (const Kind &kind : kinds()) {
        const QString empNo = persons.at(random.bounded(int(persons.size())));
        // bounded(n) yields 0 to n - 1, so the drawn step lies within the expected number of
        // calls.
        const int moment = random.bounded(kind.meets == Meets::Computation ? computationSteps : int(persons.size()));
        SCOPED_TRACE(QStringLiteral("%1 of %2 at step %3, seed %4")
                         .arg(QString::fromUtf8(kind.name), empNo)
                         .arg(moment)
                         .arg(used)
                         .toStdString());
        std::unique_ptr<SecondClerk> clerk;
        int step = 0;
        const auto atStep = [&] {
            // The counter moves only while no clerk exists, so a kind starts one clerk at most.
            // With moment 2 the calls see 0, 1 and 2, and the third one starts it. empNo is copied
            // into the clerk's function, while kind is referenced and outlives it in the loop's
            // list.
            if (!clerk && step++ == moment)
                clerk = std::make_unique<SecondClerk>(t.settings(), [&kind, empNo](Database &db) {
                    asClerk(db, [&](Database &d) { kind.change(d, empNo); });
                });
        };
        // Both callbacks are passed for every kind, and the test on meets keeps the steps of the
        // other run out of the count.
        const Attendance::RangeProgressFn inComputation = [&](const Attendance::RangeProgress &) {
            if (kind.meets == Meets::Computation)
                atStep();
        };
        const Attendance::TotalsProgressFn inTotals = [&](const Attendance::TotalsProgress &) {
            if (kind.meets == Meets::Totals)
                atStep();
        };
        computation(inComputation);
        // The clerk is still null if the step was not reached; the check then leaves the report to
        // the assertion after the totals.
        if (kind.meets == Meets::Computation && clerk)
            clerk->finish();
        totals(inTotals);
        // Must be an ASSERT, since the next lines dereference the clerk.
        ASSERT_TRUE(clerk) << "the moment was never reached";
        // For the transfer row this is where the change is waited for; for the other kinds it is a
        // second call. The failure text is read only afterwards.
        clerk->finish();
        EXPECT_EQ(clerk->failure().toStdString(), "");

        // Copied before the repeat run, which writes the same days and figures again.
        const QList<QStringList> afterRun = stored();
        computation();
        totals();
        // An EXPECT, so a difference in one kind still lets the remaining kinds run.
        EXPECT_EQ(stored(), afterRun);
    }
}

}  // namespace testfile_attendance_results_randommoment_dbtest
