// Fuzzy-shift candidates: the procedure at_appendperteam, the store's adds
// for several persons (all or nothing), changes and deletes, the recompute
// that fuzzy matching asks for, the check-list lines, and the persons
// without candidates in the pinyin order of their names.

#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "scheduling/perteamstore.h"
#include "scheduling/schedulerecompute.h"
#include "tests/common/testdb.h"
#include "tests/scheduling/support/shiftfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_scheduling_perteamstore_dbtest {

namespace {

// The installed account: December 2026, term 12-01..12-31, both books.
// 2026-12-07 is a Monday.
const QString kCode = QStringLiteral("202612");
const QString kCodeB = QStringLiteral("202612K");
const QString kAppend = QStringLiteral("exec at_appendperteam :filename,:team_no,:team_name,:emp_no,:emp_name,:dept_no,:deptment");

class PerTeamDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &code : {kCode, kCodeB}) {
            addShift(code, QStringLiteral("A01"), QStringLiteral("早班"));
            addShift(code, QStringLiteral("B02"), QStringLiteral("中班"));
        }
        addPerson(QStringLiteral("P1"), QStringLiteral("张一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        addPerson(QStringLiteral("P3"), QStringLiteral("王三"));
    }

    Database &db() { return t.db(); }

    void addShift(const QString &code, const QString &no, const QString &name, const QString &start = QStringLiteral("08:00"),
                  const QString &end = QStringLiteral("17:00"))
    {
        const auto clock = [](const QString &t, int shift) {
            return QTime::fromString(t, QStringLiteral("HH:mm")).addSecs(shift).toString(QStringLiteral("HH:mm"));
        };
        // punches count from two hours before the start until ninety minutes after the end
        AddDayShift(db(), code, no, name, {start, end, clock(start, -7200), clock(end, 5400), 60});
    }
    void addPerson(const QString &no, const QString &name, int cz = 0, int invisible = 0)
    {
        db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, dept_no, deptment, cz, invisible) "
                                 "values (?, ?, '01', '生产部', ?, ?)")
                      .arg(kCode),
                  {no, name, cz, invisible});
    }
    void addCandidate(const QString &no, const QString &team, int cz = 0, const QString &code = kCode)
    {
        db().exec(QStringLiteral("insert into PerTeam%1 (emp_no, emp_name, team_no, team_name, cz) values (?, '', ?, '', ?)")
                      .arg(code),
                  {no, team, cz});
    }
    void punch(const QString &no, const QDate &day, const QString &time)
    {
        const QTime clock = QTime::fromString(time, QStringLiteral("HH:mm"));
        db().exec(QStringLiteral("insert into gatherrec%1 (emp_no, att_date, att_time, att_timem, attdatetime, flag, calqk, cz) "
                                 "values (?, ?, ?, ?, ?, 0, '否', 0)")
                      .arg(kCode),
                  {no, Dialect::dateToDb(db().kind(), day), time, clock.hour() * 60 + clock.minute(),
                   Dialect::dateTimeToDb(db().kind(), QDateTime(day, clock))});
    }
    void setUseFuzzy(bool on)
    {
        db().exec(QStringLiteral("update attsyssetup set usefuzzy=?"), {on ? 1 : 0});
        ASSERT_EQ(ReadUseFuzzySetting(db()), on);
    }
    // "emp_no team_no team_name emp_name dept_no deptment" of the live
    // candidates, in the order they were added.
    QStringList candidates(const QString &code = kCode)
    {
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select emp_no, team_no, team_name, emp_name, dept_no, deptment from PerTeam%1 "
                           "where cz=0 order by issue")
                .arg(code));
        while (nextRow(q)) {
            QStringList parts;
            for (int i = 0; i < 6; ++i)
                parts << q.value(i).toString().trimmed();
            out << parts.join(u' ');
        }
        return out;
    }
    qint64 issueOf(const QString &no, const QString &team)
    {
        return db().scalar(QStringLiteral("select issue from PerTeam%1 where emp_no=? and team_no=? and cz=0").arg(kCode),
                           {no, team})
            .toLongLong();
    }
    // day of month -> the shift of the person's stored result.
    QMap<int, QString> results(const QString &no)
    {
        QMap<int, QString> out;
        QSqlQuery q = db().query(QStringLiteral("select fdate, team_no from attendrec%1 where emp_no=?").arg(kCode), {no});
        while (nextRow(q))
            out.insert(Dialect::dateFromDb(q.value(0)).day(), q.value(1).toString().trimmed());
        return out;
    }
    QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const PerTeamRefused &r) {
            return r.message;
        }
        return QString();
    }
    // The persons without candidates as the lower list shows them.
    QStringList withoutCandidates(PersonScope::Hidden hidden, const QString &field = QStringLiteral("emp_no"))
    {
        const SqlPart q = PerTeamStore(db(), kCode).personsWithoutQuery(hidden);
        GridModel model(db());
        model.setUniqueKey(PerTeamStore::personsWithoutKey());
        model.setPageSize(2);  // the order holds across pages
        model.open(q.sql, q.params);
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.value(r, field).toString().trimmed();
        return out;
    }

    TestDatabase t;
};

TEST_F(PerTeamDbTest, TheProcedureAddsALiveCandidateOncePerPersonAndShift)
{
    executeProcedure(db(), kAppend,
                     {kCode, QStringLiteral("A01"), QStringLiteral("早班"), QStringLiteral("P1"), QStringLiteral("张一"),
                      QStringLiteral("01"), QStringLiteral("生产部")});
    EXPECT_EQ(candidates(), QStringList{QStringLiteral("P1 A01 早班 张一 01 生产部")});

    // the same pair again (any case of the code): still one row, with the values given
    executeProcedure(db(), kAppend,
                     {kCode, QStringLiteral("a01"), QStringLiteral("早班2"), QStringLiteral(" P1 "), QStringLiteral("张一"),
                      QStringLiteral("02"), QStringLiteral("品管部")});
    EXPECT_EQ(candidates(), QStringList{QStringLiteral("P1 A01 早班2 张一 02 品管部")});

    // another shift is a second candidate; an empty name takes the shift's own
    executeProcedure(db(), kAppend,
                     {kCode, QStringLiteral("B02"), QString(), QStringLiteral("P1"), QStringLiteral("张一"),
                      QStringLiteral("02"), QStringLiteral("品管部")});
    // a deleted row (cz 1) of the pair does not stand for a live one
    addCandidate(QStringLiteral("P2"), QStringLiteral("A01"), 1);
    executeProcedure(db(), kAppend,
                     {kCode, QStringLiteral("A01"), QStringLiteral("早班"), QStringLiteral("P2"), QString(), QString(),
                      QString()});
    EXPECT_EQ(candidates(), (QStringList{QStringLiteral("P1 A01 早班2 张一 02 品管部"),
                                         QStringLiteral("P1 B02 中班 张一 02 品管部"), QStringLiteral("P2 A01 早班   ")}));

    // an unknown shift or a missing person writes nothing
    for (const QVariantList &args :
         {QVariantList{kCode, QStringLiteral("X9"), QStringLiteral("X"), QStringLiteral("P3"), QString(), QString(), QString()},
          QVariantList{kCode, QStringLiteral("A01"), QStringLiteral("早班"), QStringLiteral(" "), QString(), QString(),
                       QString()}}) {
        EXPECT_THROW(executeProcedure(db(), kAppend, args), DbError) << args.at(1).toString().toStdString();
    }
    EXPECT_EQ(candidates().size(), 3);
    // the B books keep their own candidates
    EXPECT_TRUE(candidates(kCodeB).isEmpty());
    executeProcedure(db(), kAppend,
                     {kCodeB, QStringLiteral("B02"), QStringLiteral("中班"), QStringLiteral("P3"), QStringLiteral("王三"),
                      QString(), QString()});
    EXPECT_EQ(candidates(kCodeB), QStringList{QStringLiteral("P3 B02 中班 王三  ")});
    EXPECT_EQ(candidates().size(), 3);
}

// With fuzzy matching on, a candidate competes with the person's shift for
// the day's punches: each change computes the person's term again. With it
// off the computation never reads candidates, and nothing is computed.
TEST_F(PerTeamDbTest, ChangesRecomputeThePersonsTermWhenFuzzyMatchingIsOn)
{
    // P2 works A01 (08:00-17:00) by default and punched a late shift on Monday the 7th
    addShift(kCode, QStringLiteral("C03"), QStringLiteral("晚班"), QStringLiteral("14:00"), QStringLiteral("22:00"));
    db().exec(QStringLiteral("update person%1 set team_no='A01', team_name='早班'").arg(kCode));
    punch(QStringLiteral("P2"), QDate(2026, 12, 7), QStringLiteral("13:55"));
    punch(QStringLiteral("P2"), QDate(2026, 12, 7), QStringLiteral("22:05"));

    setUseFuzzy(false);
    executeProcedure(db(), kAppend,
                     {kCode, QStringLiteral("C03"), QStringLiteral("晚班"), QStringLiteral("P1"), QString(), QString(),
                      QString()});
    EXPECT_TRUE(results(QStringLiteral("P1")).isEmpty());

    setUseFuzzy(true);
    executeProcedure(db(), kAppend,
                     {kCode, QStringLiteral("C03"), QStringLiteral("晚班"), QStringLiteral("P2"), QString(), QString(),
                      QString()});
    const QMap<int, QString> days = results(QStringLiteral("P2"));
    EXPECT_EQ(days.size(), 31);
    EXPECT_EQ(days.value(7), QStringLiteral("C03"));  // the candidate fits the punches
    EXPECT_EQ(days.value(8), QStringLiteral("A01"));
    EXPECT_TRUE(results(QStringLiteral("P3")).isEmpty());

    PerTeamStore store(db(), kCode);
    store.remove({issueOf(QStringLiteral("P2"), QStringLiteral("C03"))}, true);
    EXPECT_EQ(results(QStringLiteral("P2")).value(7), QStringLiteral("A01"));

    store.add(QStringList{QStringLiteral("P3"), QStringLiteral("P2")}, {{QStringLiteral("B02"), QString()}},
              PersonScope::Hidden::Listed, true);
    EXPECT_EQ(results(QStringLiteral("P2")).value(7), QStringLiteral("A01"));
    EXPECT_EQ(results(QStringLiteral("P3")).size(), 31);
    store.change(issueOf(QStringLiteral("P2"), QStringLiteral("B02")), {QStringLiteral("C03"), QString()}, true);
    EXPECT_EQ(results(QStringLiteral("P2")).value(7), QStringLiteral("C03"));

    // without fuzzy matching the store computes nothing
    store.remove({issueOf(QStringLiteral("P2"), QStringLiteral("C03"))}, false);
    EXPECT_EQ(results(QStringLiteral("P2")).value(7), QStringLiteral("C03"));
}

TEST_F(PerTeamDbTest, AddingGoesPersonByPersonAndShiftByShift)
{
    addPerson(QStringLiteral("H1"), QStringLiteral("隐藏"), 0, 1);
    addPerson(QStringLiteral("R1"), QStringLiteral("离职"), 1);
    PerTeamStore store(db(), kCode);
    const QList<PerTeamStore::Shift> both{{QStringLiteral("B02"), QStringLiteral("中班")},
                                          {QStringLiteral("A01"), QStringLiteral("早班")}};

    EXPECT_EQ(refusal([&] { store.add(QStringList{}, both, PersonScope::Hidden::Listed, false); }),
              QStringLiteral("请选择人员!"));
    EXPECT_EQ(refusal([&] { store.add(QStringList{QStringLiteral(" ")}, both, PersonScope::Hidden::Listed, false); }),
              QStringLiteral("请选择人员!"));
    EXPECT_EQ(refusal([&] {
                  store.add(QStringList{QStringLiteral("P1")}, {both[0], {QStringLiteral("Z9"), QString()}},
                            PersonScope::Hidden::Listed, false);
              }),
              QStringLiteral("没有这样的班次"));
    EXPECT_TRUE(candidates().isEmpty());
    // no shift: nothing is added
    EXPECT_EQ(store.add(QStringList{QStringLiteral("P1")}, {}, PersonScope::Hidden::Listed, false), 0);
    EXPECT_TRUE(candidates().isEmpty());

    // three persons, two shifts: six rows, each person's in list order; a
    // person without a live row (or hidden by the rule) gets empty values
    EXPECT_EQ(store.add(QStringList{QStringLiteral("P3"), QStringLiteral("R1"), QStringLiteral("H1"), QStringLiteral("P3")},
                        both, PersonScope::Hidden::LeftOut, false),
              6);
    EXPECT_EQ(candidates(), (QStringList{QStringLiteral("P3 B02 中班 王三 01 生产部"), QStringLiteral("P3 A01 早班 王三 01 生产部"),
                                         QStringLiteral("R1 B02 中班   "), QStringLiteral("R1 A01 早班   "),
                                         QStringLiteral("H1 B02 中班   "), QStringLiteral("H1 A01 早班   ")}));
    // the A books' rule copies the hidden person
    store.add(QStringList{QStringLiteral("H1")}, {both[1]}, PersonScope::Hidden::Listed, false);
    EXPECT_EQ(candidates().at(5), QStringLiteral("H1 A01 早班 隐藏 01 生产部"));
    EXPECT_EQ(candidates().size(), 6);
}

// The persons of one save are written all or none: another workstation
// holding P2's candidate (PostgreSQL) or the database (SQLite) makes the
// save fail without keeping P1's rows.
TEST_F(PerTeamDbTest, AddingForSeveralPersonsIsAllOrNothing)
{
    addCandidate(QStringLiteral("P2"), QStringLiteral("A01"));
    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(QStringLiteral("update PerTeam%1 set emp_name=emp_name where emp_no=?").arg(kCode), {QStringLiteral("P2")});
    db().setLockTimeout(300);

    PerTeamStore store(db(), kCode);
    EXPECT_THROW(store.add(QStringList{QStringLiteral("P1"), QStringLiteral("P2")}, {{QStringLiteral("A01"), QString()}},
                           PersonScope::Hidden::Listed, false),
                 DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(candidates(), QStringList{QStringLiteral("P2 A01    ")});

    store.add(QStringList{QStringLiteral("P1"), QStringLiteral("P2")}, {{QStringLiteral("A01"), QString()}},
              PersonScope::Hidden::Listed, false);
    EXPECT_EQ(candidates(), (QStringList{QStringLiteral("P2 A01 早班 李二 01 生产部"),
                                         QStringLiteral("P1 A01 早班 张一 01 生产部")}));
}

TEST_F(PerTeamDbTest, AChangeRefusesAShiftThePersonHasLive)
{
    addCandidate(QStringLiteral("P1"), QStringLiteral("A01"));
    addCandidate(QStringLiteral("P1"), QStringLiteral("B02"));
    addCandidate(QStringLiteral("P2"), QStringLiteral("B02"), 1);  // deleted
    addCandidate(QStringLiteral("P2"), QStringLiteral("A01"));
    addShift(kCode, QStringLiteral("C03"), QStringLiteral("晚班"));
    PerTeamStore store(db(), kCode);
    const qint64 p1 = issueOf(QStringLiteral("P1"), QStringLiteral("A01"));
    const qint64 p2 = issueOf(QStringLiteral("P2"), QStringLiteral("A01"));

    struct Case {
        qint64 issue;
        const char *code;
        const char *refusal;
    };
    const Case cases[] = {
        {p1, "A01", "班次已经存在!"},  // the row's own shift
        {p1, "b02", "班次已经存在!"},  // another live one, any case
        {p1, "X9", "没有这样的班次"},
        {p2, "B02", ""},               // the deleted row does not count
        {p1, "C03", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { store.change(c.issue, {QString::fromLatin1(c.code), QString()}, false); }),
                  QString::fromUtf8(c.refusal))
            << c.code;
    EXPECT_EQ(candidates(),
              (QStringList{QStringLiteral("P1 C03 晚班   "), QStringLiteral("P1 B02    "), QStringLiteral("P2 B02 中班   ")}));
}

TEST_F(PerTeamDbTest, DeletesRemoveTheRowsGiven)
{
    addCandidate(QStringLiteral("P1"), QStringLiteral("A01"));
    addCandidate(QStringLiteral("P1"), QStringLiteral("B02"));
    addCandidate(QStringLiteral("P2"), QStringLiteral("A01"));
    PerTeamStore store(db(), kCode);
    store.remove({issueOf(QStringLiteral("P1"), QStringLiteral("B02")), issueOf(QStringLiteral("P2"), QStringLiteral("A01")),
                  987654},
                 false);
    EXPECT_EQ(candidates(), QStringList{QStringLiteral("P1 A01    ")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from PerTeam%1").arg(kCode)).toInt(), 1);
}

// The lower list: live persons (hidden ones by the rule) without any
// candidate row, whatever its cz and the case of its number, in the pinyin
// order of the name: initials first, then the name, then the number.
TEST_F(PerTeamDbTest, PersonsWithoutCandidatesComeInPinyinOrder)
{
    addPerson(QStringLiteral("P4"), QStringLiteral("阿四"));
    addPerson(QStringLiteral("P5"), QStringLiteral("赵五"));
    addPerson(QStringLiteral("P6"), QStringLiteral("张一"));  // the same name as P1
    addPerson(QStringLiteral("P7"), QStringLiteral("陈七"));
    addPerson(QStringLiteral("H1"), QStringLiteral("白隐"), 0, 1);
    addPerson(QStringLiteral("R1"), QStringLiteral("安离"), 1);
    EXPECT_EQ(withoutCandidates(PersonScope::Hidden::Listed, QStringLiteral("emp_name")),
              (QStringList{QStringLiteral("阿四"), QStringLiteral("白隐"), QStringLiteral("陈七"), QStringLiteral("李二"),
                           QStringLiteral("王三"), QStringLiteral("张一"), QStringLiteral("张一"), QStringLiteral("赵五")}));
    EXPECT_EQ(withoutCandidates(PersonScope::Hidden::Listed).mid(5, 2), (QStringList{QStringLiteral("P1"), QStringLiteral("P6")}));
    EXPECT_EQ(withoutCandidates(PersonScope::Hidden::LeftOut),
              (QStringList{QStringLiteral("P4"), QStringLiteral("P7"), QStringLiteral("P2"), QStringLiteral("P3"),
                           QStringLiteral("P1"), QStringLiteral("P6"), QStringLiteral("P5")}));

    addCandidate(QStringLiteral("P4"), QStringLiteral("A01"));
    addCandidate(QStringLiteral("p5"), QStringLiteral("A01"));     // the number in another case
    addCandidate(QStringLiteral("P1"), QStringLiteral("A01"), 1);  // a deleted row counts too
    addCandidate(QStringLiteral("P2"), QStringLiteral("A01"), 0, kCodeB);  // the other book's
    EXPECT_EQ(withoutCandidates(PersonScope::Hidden::LeftOut),
              (QStringList{QStringLiteral("P7"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P6")}));
}

TEST_F(PerTeamDbTest, CheckListLinesHoldCodeNameAndTimesInGbkColumns)
{
    addShift(kCode, QStringLiteral("C3"), QStringLiteral("一二三四五六七八九十"));  // 20 bytes
    const QList<PerTeamStore::ShiftLine> lines = PerTeamStore(db(), kCode).shiftLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].code, QStringLiteral("A01"));
    EXPECT_EQ(lines[0].name, QStringLiteral("早班"));
    EXPECT_TRUE(lines[0].text.startsWith(QStringLiteral("A01     早班") + QString(15, u' ') + QStringLiteral("08:00   17:00")))
        << lines[0].text.toStdString();
    // the name column holds 19 bytes: the tenth character does not fit whole
    EXPECT_EQ(lines[2].name, QStringLiteral("一二三四五六七八九"));
    EXPECT_TRUE(lines[2].text.startsWith(QStringLiteral("C3      一二三四五六七八九 08:00"))) << lines[2].text.toStdString();

    struct Case {
        const char *text;
        int width;
        const char *cut;
    };
    const Case cases[] = {
        {"abc", 19, "abc"},
        {"早班ab", 5, "早班a"},
        {"早班ab", 3, "早"},
        {"a早", 2, "a"},
        {"", 19, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PerTeamStore::cutToGbkBytes(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.cut)) << c.text;
}

}  // namespace

}  // namespace testfile_scheduling_perteamstore_dbtest
