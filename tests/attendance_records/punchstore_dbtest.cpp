// The punch store on both databases: the sign-card batch through At_QianKa,
// the date window, the single editor, the deletes, the person-days each
// change recomputes, and what another workstation can do meanwhile.

#include "attendance_records/punchstore.h"
#include "core/tablechanges.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "kernel/daynumber.h"
#include "tests/attendance_records/support/punchfixture.h"
#include "tests/common/testdb.h"

#include <QObject>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace testfile_attendance_records_punchstore_dbtest {

namespace {

const QString kCode = QStringLiteral("202612");  // PunchFixture::kCode
// The trailing K selects the B book. A store built on this code works on gatherrec202612K but
// still reads its persons from person202612, so both books share one set of persons.
const QString kCodeB = QStringLiteral("202612K");

// GoogleTest builds a new fixture object for each TEST_F, so every test starts from its own
// TestDatabase and freshly installed punches. Row counts such as 3 or 5 in the tests below rest on
// that starting set, and adding a punch to PunchFixture shifts them.
class PunchStoreTest : public ::testing::Test {
protected:
    void SetUp() override { data.install(); }
    Database &db() { return t.db(); }

    // Builds a request with the same reason for everybody and no random minutes. Fields not set
    // here, such as the weekend switches, nextDay and counts, keep the defaults of
    // SignCards::Request, and a test changes them on the returned value.
    SignCards::Request request(const QStringList &empNos, const QDate &from, const QDate &to,
                               const QStringList &times)
    {
        SignCards::Request r;
        r.empNos = empNos;
        r.from = from;
        r.to = to;
        // QStringList::value() gives an empty string past the end of the list, so a test names
        // only its first times and the remaining slots stay empty. The position matters: to fill
        // the second slot alone, the first entry must be an empty string.
        for (int i = 0; i < SignCards::kSlotCount; ++i)
            r.punchSlots[i].time = times.value(i);
        r.reasonText = QStringLiteral("01 忘记打卡");
        r.random = false;
        return r;
    }

    // The refusal's message, or "" when it went through.
    template <typename F>
    QString refusal(F &&f)
    {
        // Only PunchRefused is turned into text. A DbError passes through and fails the test,
        // which keeps a refusal by the store's own rules apart from a failure in the database.
        try {
            f();
        } catch (const PunchRefused &r) {
            return r.message;
        }
        return QString();
    }

    // The order is by punch time and then by issue, not by insertion. The callers that take last()
    // therefore need their new punch to be the latest in time of that person, which holds because
    // they date it after the installed punches of 2026-12-10.
    QList<qint64> issuesOf(const QString &empNo, const QString &code = kCode)
    {
        QList<qint64> out;
        QSqlQuery q = db().query(
            QStringLiteral("select issue from gatherrec%1 where emp_no=? order by attdatetime, issue").arg(code),
            {empNo});
        while (nextRow(q))
            out << q.value(0).toLongLong();
        return out;
    }

    // A random source that draws 0 each time. It keeps the batches repeatable, and the requests
    // passed with it have random switched off anyway.
    static SignCards::RandomBelow none()
    {
        return [](int) { return 0; };
    }

    // The order of these two members matters: members are constructed in declaration order, and
    // data takes its connection from t. Swapping them would hand PunchFixture a database that does
    // not exist yet.
    TestDatabase t;
    PunchFixture data{t.db()};
};

// ------------------------------------------------------------ the batch ---

TEST_F(PunchStoreTest, BatchStoresSignCardsWithThePersonsColumns)
{
    // Two persons, two days and two filled slots make 2 x 2 x 2 = 8 punches. P002 has one
    // installed punch, which explains the five lines expected further down: its own with a
    // trailing 0 and the four stored ones with a trailing 1.
    PunchStore store(db(), kCode);
    SignCards::Request r = request({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(14), Dec26(15),
                                   {QStringLiteral("08:00"), QStringLiteral("17:00")});
    // Only the second slot is taken out of the count, so the two punches of one day must differ in
    // calqk: 是 for 08:00 and 否 for 17:00. This shows that the setting belongs to the slot and not
    // to the request.
    r.punchSlots[1].counts = false;
    r.itemNo = 7;
    QList<std::pair<int, int>> steps;
    const int before = data.count();
    EXPECT_EQ(store.storeSignCards(r, false, none(), [&](int done, int total) { steps << std::pair{done, total}; }),
              8);
    EXPECT_EQ(data.count(), before + 8);
    // Eight punches are stored but only two steps are reported, so progress is not counted per
    // punch, and the last step has done equal to total.
    EXPECT_EQ(steps, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(data.punchLines(QStringLiteral("P002")),
              (QStringList{"2026-12-10 08:03 0", "2026-12-14 08:00 1", "2026-12-14 17:00 1", "2026-12-15 08:00 1",
                           "2026-12-15 17:00 1"}));

    // P001 starts with two punches on 12-10, 07:58 and 17:31, and gets four more. In time order
    // the installed ones take positions 0 and 1, so the first batch day begins at position 2. The
    // size is asserted first because at() on a shorter list would abort the whole run.
    const QList<qint64> p001 = issuesOf(QStringLiteral("P001"));
    ASSERT_EQ(p001.size(), 6);
    const qint64 go = p001.at(2), dn = p001.at(3);  // 12-14 08:00 and 17:00
    // One full row as the batch writes it. Name, department, finger and card number are not in the
    // request, so they must come from the person's record. att_timem is the time in minutes since
    // midnight: 08:00 is 8 x 60 = 480.
    const QList<std::pair<const char *, QVariant>> expected = {
        {"emp_no", QStringLiteral("P001")},     {"emp_name", QStringLiteral("张三")},
        {"dept_no", QStringLiteral("0101")},    {"deptment", QStringLiteral("装配组")},
        {"FINGER_NO", QStringLiteral("F001")},  {"card_no", QStringLiteral("C001")},
        {"att_date", Dec26(14)},                {"att_time", QStringLiteral("08:00")},
        {"attdatetime", QDateTime(Dec26(14), QTime(8, 0))},
        {"att_timem", 480},                     {"mac_no", 0},
        {"flag", 1},                            {"cz", 0},
        {"lhide", 0},                           {"qk_no", QStringLiteral("01")},
        {"reason", QStringLiteral("忘记打卡")}, {"item_no", 7},
        {"calqk", QStringLiteral("是")},
    };
    // Integer columns are compared through toInt(), so it does not matter which integer type a
    // database driver returns. The other columns are compared as variants.
    for (const auto &[column, value] : expected) {
        const QVariant v = data.value(go, QString::fromLatin1(column));
        if (value.typeId() == QMetaType::Int)
            EXPECT_EQ(v.toInt(), value.toInt()) << column;
        else
            EXPECT_EQ(v, value) << column;
    }
    // The request made here carries no entry time, so there is no exact value to expect and only
    // its validity is checked.
    EXPECT_TRUE(data.value(go, QStringLiteral("incept_time")).toDateTime().isValid());
    EXPECT_EQ(data.value(dn, QStringLiteral("calqk")), QVariant(QStringLiteral("否")));
    EXPECT_EQ(data.value(dn, QStringLiteral("att_timem")).toInt(), 1020);
}

// The reason is split only when it begins with a code. "01 忘记打卡" gives qk_no 01 and the text after
// it, while "出差" has no code, so qk_no stays empty and the whole text goes to reason. Reading
// qk_no through toString() lets NULL and an empty string both pass.
TEST_F(PunchStoreTest, AReasonWithoutCodeStoresAllAsReason)
{
    PunchStore store(db(), kCode);
    SignCards::Request r = request({QStringLiteral("P001")}, Dec26(14), Dec26(14), {QStringLiteral("08:00")});
    r.reasonText = QStringLiteral("出差");
    store.storeSignCards(r, false, none());
    const qint64 issue = issuesOf(QStringLiteral("P001")).last();
    EXPECT_EQ(data.value(issue, QStringLiteral("qk_no")).toString(), QString());
    EXPECT_EQ(data.value(issue, QStringLiteral("reason")).toString(), QStringLiteral("出差"));
}

TEST_F(PunchStoreTest, NextDaySlotsAndRandomTimesStoreTheirOwnDay)
{
    PunchStore store(db(), kCode);
    // the last day of the term: its night ends on the day after, which is accepted
    SignCards::Request r = request({QStringLiteral("P002")}, Dec26(31), Dec26(31),
                                   {QStringLiteral("20:00"), QStringLiteral("02:00")});
    // The slot's time belongs to the day after the requested one: asked for on 12-31, 02:00 is
    // stored on 2027-01-01. Without the flag it would be a punch in the early morning of 12-31.
    r.punchSlots[1].nextDay = true;
    store.storeSignCards(r, false, none());
    // an on-duty time of 00:03 drawn 4 minutes earlier lands on the day before
    SignCards::Request early = request({QStringLiteral("P002")}, Dec26(21), Dec26(21), {QStringLiteral("00:03")});
    early.random = true;
    store.storeSignCards(early, false, [](int bound) { return bound - 1; });  // ahead 5: 4 minutes
    // The empty first entry puts 23:55 into the second slot, because the slot decides the
    // direction of the random shift: the first slot moves earlier and the second moves later. In
    // the first slot this time could never cross midnight forwards.
    SignCards::Request late = request({QStringLiteral("P002")}, Dec26(22), Dec26(22),
                                      {QString(), QStringLiteral("23:55")});
    late.random = true;
    // 23:55 plus 12 minutes is 00:07 on 12-23, although the request names 12-22. The generator
    // returns bound - 1, the largest draw, so both shifts are tested at their far end.
    store.storeSignCards(late, false, [](int bound) { return bound - 1; });  // 12 minutes later
    EXPECT_EQ(data.punchLines(QStringLiteral("P002")),
              (QStringList{"2026-12-10 08:03 0", "2026-12-20 23:59 1", "2026-12-23 00:07 1", "2026-12-31 20:00 1",
                           "2027-01-01 02:00 1"}));
    // The latest punch of P002 is the one at 02:00. Its att_date must be the day it falls on,
    // 2027-01-01, and not the requested 12-31, since searches and recomputes go by that column.
    const qint64 next = issuesOf(QStringLiteral("P002")).last();
    EXPECT_EQ(data.value(next, QStringLiteral("att_date")), QVariant(QDate(2027, 1, 1)));
    // random minutes do not make a clerk's batch a generated punch, which
    // the calendar generator of the B books would replace
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1 where autoqk<>0").arg(kCode)).toInt(), 0);
}

// Punches are accepted from the first day of the term up to one day after its last, because a
// night shift of the last day ends on the following morning. For 202612 that is 2026-12-01 to
// 2027-01-01, both included, and the whole range asked for must lie within it.
TEST_F(PunchStoreTest, TheDateWindowIsTheTermAndTheMorningAfter)
{
    PunchStore store(db(), kCode);
    EXPECT_EQ(store.termFrom(), Dec26(1));
    EXPECT_EQ(store.termTo(), Dec26(31));
    const QString out = QStringLiteral("日期超出本月帐套范围!");
    const QString toBeforeFrom = QStringLiteral("到日期不能小於从日期!");
    struct Case {
        QDate from;
        QDate to;
        bool accepted;
        QString message;  // of a refusal: the date window's unless given
    };
    // The cases stand on both sides of each limit: 12-01 passes and 11-30 does not, 2027-01-01
    // passes and 01-02 does not. A reversed range inside the window has its own message, while an
    // empty date counts as outside the window. The third case asks again for the 08:00 punch of
    // 2027-01-01 that the second already stored, and it is not refused.
    const Case cases[] = {
        {Dec26(1), Dec26(1), true, {}},
        {Dec26(31), QDate(2027, 1, 1), true, {}},
        {QDate(2027, 1, 1), QDate(2027, 1, 1), true, {}},
        {QDate(2026, 11, 30), Dec26(1), false, {}},
        {Dec26(31), QDate(2027, 1, 2), false, {}},
        {QDate(2027, 1, 2), QDate(2027, 1, 2), false, {}},
        {Dec26(10), Dec26(9), false, toBeforeFrom},
        {QDate(), Dec26(9), false, {}},
    };
    for (const Case &c : cases) {
        // Counted anew for each case, because the accepted cases leave their punches behind and a
        // count taken once before the loop would soon be out of date.
        const int before = data.count();
        const QString message = refusal([&] {
            store.storeSignCards(request({QStringLiteral("P001")}, c.from, c.to, {QStringLiteral("08:00")}), false,
                                 none());
        });
        // An accepted case expects no message. A refused one expects its own message if the table
        // gives one, otherwise that of the date window.
        EXPECT_EQ(message, c.accepted ? QString() : c.message.isEmpty() ? out : c.message) << c.from.toString(Qt::ISODate).toStdString() << " "
                                                         << c.to.toString(Qt::ISODate).toStdString();
        if (!c.accepted) {
            EXPECT_EQ(data.count(), before);
        }
    }
}

TEST_F(PunchStoreTest, TheBatchRefusesBeforeWritingAnything)
{
    PunchStore store(db(), kCode);
    RecomputeSpy spy;
    const int before = data.count();
    struct Case {
        QStringList empNos;
        QStringList times;
        QString message;
    };
    // A list holding only a blank employee number counts as an empty selection. The bad time 25:00
    // stands behind a valid 08:00, so one wrong slot refuses the whole request rather than being
    // skipped. An hour needs two digits, so 8:00 is refused as well.
    const QList<Case> cases = {
        {{}, {QStringLiteral("08:00")}, QStringLiteral("请选择人员!")},
        {{QStringLiteral("  ")}, {QStringLiteral("08:00")}, QStringLiteral("请选择人员!")},
        {{QStringLiteral("P001")}, {QStringLiteral("08:00"), QStringLiteral("25:00")},
         QStringLiteral("时间格式不正确: 25:00")},
        {{QStringLiteral("P001")}, {QStringLiteral("8:00")}, QStringLiteral("时间格式不正确: 8:00")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(refusal([&] { store.storeSignCards(request(c.empNos, Dec26(14), Dec26(14), c.times), false, none()); }),
                  c.message);
    }
    EXPECT_EQ(data.count(), before);
    // A refusal must come before any recompute too, otherwise results would be rewritten for a
    // batch that stored nothing.
    EXPECT_EQ(spy.calls(), 0);

    // empty masked edits are empty slots, not bad times
    EXPECT_EQ(store.storeSignCards(request({QStringLiteral("P001")}, Dec26(14), Dec26(14),
                                           {QStringLiteral(" :  "), QStringLiteral("17:00"), QStringLiteral(":")}),
                                   false, none()),
              1);
}

// P001 is valid and listed first, so a batch that kept what it had done so far would leave two
// punches behind. The unchanged count shows that it is all or nothing. The failure is a DbError
// and not a PunchRefused, and its message must name the person so that the clerk can find the
// entry.
TEST_F(PunchStoreTest, AnUnknownPersonFailsTheWholeBatch)
{
    PunchStore store(db(), kCode);
    const int before = data.count();
    try {
        store.storeSignCards(request({QStringLiteral("P001"), QStringLiteral("X999")}, Dec26(14), Dec26(15),
                                     {QStringLiteral("08:00")}),
                             false, none());
        ADD_FAILURE() << "an unknown person was stored";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("X999"))) << e.message().toStdString();
    }
    EXPECT_EQ(data.count(), before);
    // Depth 0 means that the failed batch closed its transaction. One left open would hold its
    // locks and swallow the work of the next call on this connection.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(PunchStoreTest, TheBatchRecomputesPunchedDaysAndTheirNeighbours)
{
    PunchStore store(db(), kCode);
    RecomputeSpy spy;
    // Friday to Monday without weekend days: Friday and Monday are punched
    SignCards::Request r = request({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(4), Dec26(7),
                                   {QStringLiteral("08:00")});
    // Clearing saturday is enough for this request to leave out both the 5th and the 6th.
    r.saturday = false;
    store.storeSignCards(r, true, none());
    // changed() holds the person-days that received a punch, days() what is recomputed because of
    // them. Friday the 4th brings the 3rd to the 5th and Monday the 7th brings the 6th to the 8th,
    // so the weekend is computed without having been punched.
    EXPECT_EQ(DayLines(spy.changed()), (QStringList{"P001 2026-12-04", "P001 2026-12-07", "P002 2026-12-04",
                                                    "P002 2026-12-07"}));
    // each punched day with the day before and after: one recompute in the batch's transaction
    EXPECT_EQ(DayLines(spy.days()),
              (QStringList{"P001 2026-12-03", "P001 2026-12-04", "P001 2026-12-05", "P001 2026-12-06",
                           "P001 2026-12-07", "P001 2026-12-08", "P002 2026-12-03", "P002 2026-12-04",
                           "P002 2026-12-05", "P002 2026-12-06", "P002 2026-12-07", "P002 2026-12-08"}));
    EXPECT_EQ(spy.calls(), 1);

    // a night slot on the next day: the punch of Saturday reaches Sunday
    spy.clear();
    SignCards::Request night = request({QStringLiteral("P001")}, Dec26(11), Dec26(11),
                                       {QStringLiteral("20:00"), QStringLiteral("02:00")});
    // The punches fall on the 11th at 20:00 and the 12th at 02:00. Their neighbours reach from the
    // 10th to the 13th; going by the requested day alone, the recompute would stop at the 12th.
    night.punchSlots[1].nextDay = true;
    store.storeSignCards(night, false, none());
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P001 2026-12-10", "P001 2026-12-11", "P001 2026-12-12",
                                                 "P001 2026-12-13"}));
}

TEST_F(PunchStoreTest, TheBatchResultIsComputed)
{
    // a real recompute: the day gets its result row from the stored punches
    PunchStore store(db(), kCode);
    store.storeSignCards(request({QStringLiteral("P002")}, Dec26(14), Dec26(14),
                                 {QStringLiteral("08:00"), QStringLiteral("12:00"), QStringLiteral("13:00"),
                                  QStringLiteral("17:00")}),
                         false, none());
    // The date goes through Dialect::dateToDb because the two databases do not take it in the same
    // form. A plain QDate in the binding could miss the row on one of them.
    EXPECT_TRUE(db().hasRows(QStringLiteral("select emp_no from attendrec%1 where emp_no=? and fdate=?").arg(kCode),
                             {QStringLiteral("P002"), Dialect::dateToDb(db().kind(), Dec26(14))}));
}

// The same store object answers 5, then 9, then 0 as the table changes under it, so the value is
// read at each call and must not be cached. With no rules row at all the answer is 0 and not an
// error.
TEST_F(PunchStoreTest, ReadAheadTakesTheNewestRulesRow)
{
    PunchStore store(db(), kCode);
    EXPECT_EQ(store.readAhead(), 5);  // the installed rules
    db().exec(QStringLiteral("insert into AttRules (ahead) values (9)"));
    EXPECT_EQ(store.readAhead(), 9);
    db().exec(QStringLiteral("delete from AttRules"));
    EXPECT_EQ(store.readAhead(), 0);
}

TEST_F(PunchStoreTest, ShiftTimesOfTheAccount)
{
    PunchStore store(db(), kCode);
    // The blanks around the code are ignored. The array always has kSlotCount entries: times after
    // midnight carry a leading T, and slots the shift does not use are empty strings.
    const auto night = store.shiftTimes(QStringLiteral(" n1 "));
    ASSERT_TRUE(night);
    EXPECT_EQ(*night, (std::array<QString, SignCards::kSlotCount>{"20:00", "T02:00", "T03:00", "T06:00", "", ""}));
    // An unknown shift gives an empty result rather than six empty times, so a caller can tell it
    // from a shift that has no times.
    EXPECT_FALSE(store.shiftTimes(QStringLiteral("Z9")));
}

// ------------------------------------------------------- At_QianKa alone ---

TEST_F(PunchStoreTest, AtQianKaTakesADayNumberOrADateInEitherBook)
{
    // The values are given in the order of the placeholders, eleven of them, so adding or moving
    // one here means changing each call below. :filename takes the account code, and this code
    // decides which book receives the punch.
    const QString call = QStringLiteral("execute At_QianKa :filename,:emp_no,:att_date,:att_time,:attdatetime,"
                                        ":incept_time,:qk_no,:reason,:item_no,:qk,:autoqk");
    const QDateTime now(Dec26(15), QTime(9, 30));
    // The day comes as a DayNumber and the date-time is given in full. The row must still hold the
    // proper date 12-16 in att_date, just as if a date had been passed.
    executeProcedure(db(), call,
                     {kCodeB, QStringLiteral("P003"), DayNumber(Dec26(16)), QStringLiteral("07:45"),
                      QDateTime(Dec26(16), QTime(7, 45)), now, QStringLiteral("03"), QStringLiteral("机器故障"), 3,
                      QStringLiteral("否"), true});
    // The other form: the day as a QDate and a null date-time, which the procedure has to put
    // together from 12-17 and 07:46. This call goes to the A book and passes autoqk as false.
    executeProcedure(db(), call,
                     {kCode, QStringLiteral("P003"), Dec26(17), QStringLiteral("07:46"), QVariant(), now, QString(),
                      QString(), 0, QStringLiteral("是"), false});
    const qint64 b = issuesOf(QStringLiteral("P003"), kCodeB).last();
    EXPECT_EQ(data.value(b, QStringLiteral("att_date"), kCodeB), QVariant(Dec26(16)));
    EXPECT_EQ(data.value(b, QStringLiteral("emp_name"), kCodeB), QVariant(QStringLiteral("王五")));
    EXPECT_EQ(data.value(b, QStringLiteral("card_no"), kCodeB), QVariant(QStringLiteral("C003")));
    EXPECT_EQ(data.value(b, QStringLiteral("incept_time"), kCodeB), QVariant(now));
    EXPECT_EQ(data.value(b, QStringLiteral("qk_no"), kCodeB), QVariant(QStringLiteral("03")));
    EXPECT_EQ(data.value(b, QStringLiteral("calqk"), kCodeB), QVariant(QStringLiteral("否")));
    // :autoqk marks a generated punch
    EXPECT_EQ(data.value(b, QStringLiteral("autoqk"), kCodeB).toInt(), 1);
    const qint64 a = issuesOf(QStringLiteral("P003")).last();
    EXPECT_EQ(data.value(a, QStringLiteral("autoqk")).toInt(), 0);
    // no date-time given: day and time make it
    EXPECT_EQ(data.value(a, QStringLiteral("attdatetime")), QVariant(QDateTime(Dec26(17), QTime(7, 46))));
    // 07:46 is 7 x 60 + 46 = 466 minutes.
    EXPECT_EQ(data.value(a, QStringLiteral("att_timem")).toInt(), 466);

    // Called directly, the procedure reports an unknown person and, below, a day that cannot be
    // read as a DbError. PunchRefused belongs to the checks in PunchStore, which this call goes
    // around.
    EXPECT_THROW(executeProcedure(db(), call,
                                  {kCode, QStringLiteral("X999"), Dec26(17), QStringLiteral("07:46"), QVariant(), now,
                                   QString(), QString(), 0, QStringLiteral("是"), false}),
                 DbError);
    EXPECT_THROW(executeProcedure(db(), call,
                                  {kCode, QStringLiteral("P001"), QStringLiteral("no day"), QStringLiteral("07:46"),
                                   QVariant(), now, QString(), QString(), 0, QStringLiteral("是"), false}),
                 DbError);
}

// ------------------------------------------------------ the single editor ---

TEST_F(PunchStoreTest, TheEditorAddsASignCardAndRecomputesItsNeighbours)
{
    PunchStore store(db(), kCode);
    RecomputeSpy spy;
    PunchStore::PunchEdit e;
    e.empNo = QStringLiteral("P001");
    e.day = Dec26(11);
    e.time = QStringLiteral("09:05");
    e.reason = QStringLiteral("01 忘记打卡");
    e.itemNo = 12;
    e.counts = false;
    // The issue is left unset in the edit, which makes this a new punch. savePunch returns the
    // number of the new row, and the checks below read the stored columns through it.
    const qint64 issue = store.savePunch(e, true);
    EXPECT_EQ(data.value(issue, QStringLiteral("flag")).toInt(), 1);
    EXPECT_EQ(data.value(issue, QStringLiteral("mac_no")).toInt(), 0);
    EXPECT_EQ(data.value(issue, QStringLiteral("cz")).toInt(), 0);
    EXPECT_EQ(data.value(issue, QStringLiteral("card_no")), QVariant(QStringLiteral("C001")));
    EXPECT_EQ(data.value(issue, QStringLiteral("deptment")), QVariant(QStringLiteral("装配组")));
    EXPECT_EQ(data.value(issue, QStringLiteral("attdatetime")), QVariant(QDateTime(Dec26(11), QTime(9, 5))));
    EXPECT_EQ(data.value(issue, QStringLiteral("att_timem")).toInt(), 545);
    // stored as the batch stores it: the code apart
    EXPECT_EQ(data.value(issue, QStringLiteral("qk_no")), QVariant(QStringLiteral("01")));
    EXPECT_EQ(data.value(issue, QStringLiteral("reason")), QVariant(QStringLiteral("忘记打卡")));
    // read() joins the code and the text again, so the editor shows "01 忘记打卡" as it was typed and
    // saving it unchanged splits it the same way.
    EXPECT_EQ(store.read(issue)->reason, QStringLiteral("01 忘记打卡"));
    EXPECT_EQ(data.value(issue, QStringLiteral("item_no")).toInt(), 12);
    EXPECT_EQ(data.value(issue, QStringLiteral("calqk")), QVariant(QStringLiteral("否")));
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P001 2026-12-10", "P001 2026-12-11", "P001 2026-12-12"}));

    // A punch on 2027-01-01 would touch 12-31, 01-01 and 01-02. Only 12-31 lies in the term, so
    // even the punched day itself is not computed. On 12-01 it is the day before, 11-30, that
    // drops out.
    struct Case {
        QDate day;
        QStringList recomputed;
    };
    // days outside the term are not computed: the neighbours are cut off
    const Case cases[] = {
        {Dec26(1), {"P001 2026-12-01", "P001 2026-12-02"}},
        {QDate(2027, 1, 1), {"P001 2026-12-31"}},
    };
    for (const Case &c : cases) {
        spy.clear();
        e.day = c.day;
        store.savePunch(e, false);
        EXPECT_EQ(DayLines(spy.days()), c.recomputed) << c.day.toString(Qt::ISODate).toStdString();
    }
}

TEST_F(PunchStoreTest, TheEditorChangesASignCardAndRecomputesBothDays)
{
    PunchStore store(db(), kCode);
    // The person gets a new card after the punch was stored. The edit must pick it up, which shows
    // that the person's columns are read again on each save and not kept from the old row.
    db().exec(QStringLiteral("update person202612 set card_no=? where emp_no=?"),
              {QStringLiteral("C001-new"), QStringLiteral("P001")});
    RecomputeSpy spy;
    PunchStore::PunchEdit e;
    e.issue = data.a.signCard;
    e.empNo = QStringLiteral("P002");  // ignored: the row keeps its person
    e.day = Dec26(13);
    e.time = QStringLiteral("18:00");
    e.reason = QStringLiteral("02 卡片遗失");
    EXPECT_EQ(store.savePunch(e, false), data.a.signCard);
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("qk_no")), QVariant(QStringLiteral("02")));
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("reason")), QVariant(QStringLiteral("卡片遗失")));
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("emp_no")), QVariant(QStringLiteral("P001")));
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("att_date")), QVariant(Dec26(13)));
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("attdatetime")), QVariant(QDateTime(Dec26(13), QTime(18, 0))));
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("att_timem")).toInt(), 1080);
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("card_no")), QVariant(QStringLiteral("C001-new")));
    // Moving the punch from the 10th to the 13th changes both days. The old one brings the 9th to
    // the 11th, the new one the 12th to the 14th. Without the old day its result would still count
    // a punch that is no longer there. No day of P002 appears, since the person in the edit is
    // ignored.
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P001 2026-12-09", "P001 2026-12-10", "P001 2026-12-11",
                                                 "P001 2026-12-12", "P001 2026-12-13", "P001 2026-12-14"}));
}

TEST_F(PunchStoreTest, TheEditorsRefusalsWriteNothing)
{
    PunchStore store(db(), kCode);
    // Two ways for a row to be gone: this one is really deleted, so its number was valid once, and
    // the next one still exists but has cz set to 1. The editor answers both with the same
    // message.
    const qint64 gone = data.signCardPunch(QStringLiteral("P002"), Dec26(12), QStringLiteral("09:00"));
    db().exec(QStringLiteral("delete from gatherrec%1 where issue=?").arg(kCode), {gone});
    const qint64 dead = data.signCardPunch(QStringLiteral("P002"), Dec26(12), QStringLiteral("10:00"));
    db().exec(QStringLiteral("update gatherrec%1 set cz=1 where issue=?").arg(kCode), {dead});
    RecomputeSpy spy;
    struct Case {
        qint64 issue;
        QDate day;
        const char *time;
        const char *message;
    };
    // Issue 0 stands for a new punch, so the first five cases test the entered values alone. The
    // last three have a valid day and time, so only the state of the row can be the reason for the
    // refusal.
    const Case cases[] = {
        {0, Dec26(11), "", "刷卡时间不能为空!"},
        {0, Dec26(11), " :  ", "刷卡时间不能为空!"},
        {0, Dec26(11), "24:10", "时间格式不正确: 24:10"},
        {0, QDate(2027, 1, 2), "08:00", "日期超出本月帐套范围!"},
        {0, QDate(2026, 11, 30), "08:00", "日期超出本月帐套范围!"},
        {data.a.terminal, Dec26(11), "08:00", "原始记录不可以修改!"},
        {gone, Dec26(11), "08:00", "该刷卡记录已被其他用户删除!"},
        {dead, Dec26(11), "08:00", "该刷卡记录已被其他用户删除!"},
    };
    // Taken after the two rows above were prepared, so the comparison covers only what the refused
    // saves do.
    const int before = data.count();
    for (const Case &c : cases) {
        PunchStore::PunchEdit e;
        e.issue = c.issue;
        e.empNo = QStringLiteral("P001");
        e.day = c.day;
        e.time = QString::fromUtf8(c.time);
        EXPECT_EQ(refusal([&] { store.savePunch(e, false); }), QString::fromUtf8(c.message)) << c.message;
    }
    EXPECT_EQ(data.count(), before);
    EXPECT_EQ(data.value(data.a.terminal, QStringLiteral("att_time")), QVariant(QStringLiteral("07:58")));
    EXPECT_EQ(spy.calls(), 0);
}

// ----------------------------------------------------------- the deletes ---

TEST_F(PunchStoreTest, DeletingOneSignCardRecomputesItsDayAndItsNeighbours)
{
    PunchStore store(db(), kCode);
    RecomputeSpy spy;
    // A terminal punch is an original record, and the single delete refuses it. The list delete,
    // in contrast, takes such rows as well.
    EXPECT_EQ(refusal([&] { store.deleteSignCard(data.a.terminal, false); }), QStringLiteral("原始记录不可以删除!"));
    EXPECT_TRUE(data.exists(data.a.terminal));
    EXPECT_EQ(spy.calls(), 0);

    store.deleteSignCard(data.a.signCard, false);
    EXPECT_FALSE(data.exists(data.a.signCard));
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P001 2026-12-09", "P001 2026-12-10", "P001 2026-12-11"}));

    // on the term's first day no day before the term is computed
    spy.clear();
    const qint64 first = data.signCardPunch(QStringLiteral("P002"), Dec26(1), QStringLiteral("08:00"));
    store.deleteSignCard(first, false);
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P002 2026-12-01", "P002 2026-12-02"}));

    spy.clear();
    // A second delete of the same row is refused instead of passing silently, because the user
    // acted on a row that is no longer there. deleteRows handles this differently and just does
    // not count the missing row.
    EXPECT_EQ(refusal([&] { store.deleteSignCard(first, false); }), QStringLiteral("该刷卡记录已被其他用户删除!"));
    EXPECT_EQ(spy.calls(), 0);
}

// The daily results' punch panel hides a terminal punch from the
// computation and shows it again, recomputing its day each time.
TEST_F(PunchStoreTest, HidingAPunchTwiceRestoresItAndRecomputesEachTime)
{
    PunchStore store(db(), kCode);
    RecomputeSpy spy;
    // Reads the column itself, so the stored state is checked apart from the value toggleHidden
    // returns. That value is the new state: true once the punch is hidden, false once it is shown
    // again.
    auto hidden = [&] {
        return db().scalar(QStringLiteral("select lhide from gatherrec%1 where issue=?").arg(kCode), {data.a.terminal})
            .toInt();
    };
    EXPECT_TRUE(store.toggleHidden(data.a.terminal, false));
    EXPECT_EQ(hidden(), 1);
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P001 2026-12-09", "P001 2026-12-10", "P001 2026-12-11"}));
    spy.clear();
    EXPECT_FALSE(store.toggleHidden(data.a.terminal, false));
    EXPECT_EQ(hidden(), 0);
    EXPECT_EQ(spy.calls(), 1);

    db().exec(QStringLiteral("delete from gatherrec%1 where issue=?").arg(kCode), {data.a.terminal});
    spy.clear();
    EXPECT_EQ(refusal([&] { store.toggleHidden(data.a.terminal, false); }), QStringLiteral("该刷卡记录已被其他用户删除!"));
    EXPECT_EQ(spy.calls(), 0);
}

TEST_F(PunchStoreTest, ListDeletesRemoveExactlyTheNamedRows)
{
    PunchStore store(db(), kCode);
    // With this punch the A book has four rows. The list below removes three of them, which leaves
    // the sign card of P001 as the one row counted afterwards.
    const qint64 later = data.terminalPunch(QStringLiteral("P001"), Dec26(20), QStringLiteral("08:00"));
    const int bBefore = data.count(kCodeB);
    RecomputeSpy spy;
    // terminal rows included; a row nobody has counts nothing
    EXPECT_EQ(store.deleteRows({data.a.terminal, data.a.other, later, later, 999999}, false), 3);
    EXPECT_TRUE(data.exists(data.a.signCard));
    EXPECT_EQ(data.count(), 1);
    // The rows of the B book must stay, even though the delete names rows by issue number alone:
    // the table is fixed by the account code of the store.
    EXPECT_EQ(data.count(kCodeB), bBefore);
    // Three deleted punches on three separate person-days, each with its two neighbours, give nine
    // days. The repeated issue adds nothing, and all nine go into a single recompute.
    EXPECT_EQ(DayLines(spy.days()),
              (QStringList{"P001 2026-12-09", "P001 2026-12-10", "P001 2026-12-11", "P001 2026-12-19",
                           "P001 2026-12-20", "P001 2026-12-21", "P002 2026-12-09", "P002 2026-12-10",
                           "P002 2026-12-11"}));
    EXPECT_EQ(spy.calls(), 1);

    spy.clear();
    // These rows are already gone, so the result is 0 and no refusal. Where nothing was deleted,
    // no recompute may start either, and the same holds for an empty list.
    EXPECT_EQ(store.deleteRows({data.a.terminal}, false), 0);
    EXPECT_EQ(store.deleteRows({}, false), 0);
    EXPECT_EQ(spy.calls(), 0);
}

// More issues than one statement binds: every row goes, and each person-day once.
TEST_F(PunchStoreTest, ListDeletesOfManyRows)
{
    QList<qint64> issues;
    // The punches alternate between the 15th and 16th and advance by one minute from 06:00, so no
    // two are alike. For example i = 61 gives the 16th at 07:01, and the last, i = 449, the 16th
    // at 13:29.
    for (int i = 0; i < 450; ++i)
        issues << data.terminalPunch(QStringLiteral("P002"), Dec26(15 + i % 2), QStringLiteral("%1:%2")
                                         .arg(6 + i / 60, 2, 10, QLatin1Char('0'))
                                         .arg(i % 60, 2, 10, QLatin1Char('0')));
    RecomputeSpy spy;
    // The return value must be the total over all statements, not the count of the last one.
    EXPECT_EQ(PunchStore(db(), kCode).deleteRows(issues, false), 450);
    EXPECT_EQ(data.count(QStringLiteral("P002"), Dec26(15)), 0);
    EXPECT_EQ(data.count(QStringLiteral("P002"), Dec26(16)), 0);
    EXPECT_EQ(data.count(), 3);
    // 450 rows lie on only two person-days, the 15th and 16th, so together with the neighbours
    // just four days are computed. Collecting the days per statement would compute the same ones
    // several times.
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P002 2026-12-14", "P002 2026-12-15", "P002 2026-12-16",
                                                 "P002 2026-12-17"}));
    EXPECT_EQ(spy.calls(), 1);
}

TEST_F(PunchStoreTest, BBookBulkDeletesTakeTheirKindOfLiveRows)
{
    PunchStore store(db(), kCodeB);
    EXPECT_TRUE(store.isBBook());
    EXPECT_EQ(store.table(), QStringLiteral("gatherrec202612K"));
    EXPECT_EQ(store.personTable(), QStringLiteral("person202612"));
    // A terminal punch on the 11th, marked with cz 1 below. The bulk deletes take live rows only,
    // so this one has to survive both of them.
    const qint64 dead = data.terminalPunch(QStringLiteral("P002"), Dec26(11), QStringLiteral("08:00"), 3, kCodeB);
    db().exec(QStringLiteral("update gatherrec%1 set cz=1 where issue=?").arg(kCodeB), {dead});
    const int aBefore = data.count();
    RecomputeSpy spy;

    EXPECT_EQ(store.deleteTerminalPunches(), 2);
    EXPECT_FALSE(data.exists(data.b.terminal, kCodeB));
    EXPECT_FALSE(data.exists(data.b.other, kCodeB));
    EXPECT_TRUE(data.exists(data.b.signCard, kCodeB));
    EXPECT_TRUE(data.exists(dead, kCodeB));
    // Both deleted punches are of the 10th. Had the dead row of P002 on the 11th been taken along,
    // the 12th would appear here too.
    EXPECT_EQ(DayLines(spy.days()), (QStringList{"P001 2026-12-09", "P001 2026-12-10", "P001 2026-12-11",
                                                 "P002 2026-12-09", "P002 2026-12-10", "P002 2026-12-11"}));

    EXPECT_EQ(store.deleteSignCardPunches(), 1);
    EXPECT_FALSE(data.exists(data.b.signCard, kCodeB));
    EXPECT_TRUE(data.exists(dead, kCodeB));
    EXPECT_EQ(data.count(), aBefore);
}

// Windows that show punches or daily results hear of a change once it is
// committed; a refused change tells nobody.
TEST_F(PunchStoreTest, ChangesAreAnnouncedAfterTheCommit)
{
    QObject window;
    QStringList heard;
    // The subscription names the tables of the A book exactly. The callback checks the transaction
    // depth because a window that reloads during an open transaction could show rows that are
    // later rolled back.
    TableChanges::subscribe(&window, {QStringLiteral("gatherrec202612"), QStringLiteral("attendrec202612")},
                            [&](const QStringList &tables) {
                                EXPECT_EQ(db().transactionDepth(), 0);
                                heard << tables;
                            });
    PunchStore store(db(), kCode);
    store.deleteRows({data.a.other}, false);
    // Sorted because the order in which the tables are announced is not part of what is tested.
    // The list is read right after deleteRows, so the announcement must arrive before that call
    // returns.
    heard.sort(Qt::CaseInsensitive);
    EXPECT_EQ(heard, (QStringList{"attendrec202612", "gatherrec202612"}));

    heard.clear();
    // The message does not matter here; the helper only catches the PunchRefused so that the test
    // can go on and check that nothing was announced.
    refusal([&] { store.deleteSignCard(data.a.terminal, false); });
    PunchStore(db(), kCodeB).deleteTerminalPunches();  // the other book's tables
    EXPECT_TRUE(heard.isEmpty()) << heard.join(u' ').toStdString();
}

// ---------------------------------------------------------- the queries ---

TEST_F(PunchStoreTest, QueriesOfTheWindows)
{
    PunchStore store(db(), kCode);
    data.signCardPunch(QStringLiteral("P003"), Dec26(11), QStringLiteral("08:00"));
    const qint64 dead = data.terminalPunch(QStringLiteral("P001"), Dec26(10), QStringLiteral("12:00"));
    db().exec(QStringLiteral("update gatherrec%1 set cz=1 where issue=?").arg(kCode), {dead});
    // Runs a query of the store and returns one column in the order of the rows. Where the order
    // is not part of the expectation, the result goes through sorted() first.
    auto rows = [&](const SqlPart &q, const QString &column) {
        QStringList out;
        QSqlQuery r = db().query(q.sql, q.params);
        while (nextRow(r))
            out << r.value(column).toString().trimmed();
        return out;
    };
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    using R = PunchStore::Restriction;
    // a leaver's punch (cz 1) is listed too, marked
    EXPECT_EQ(sorted(rows(store.listQuery(R::All), QStringLiteral("att_time"))),
              (QStringList{"07:58", "08:00", "08:03", "12:00", "17:31"}));
    // A condition can be appended because the SQL of listQuery ends inside its where clause, and
    // the new value then belongs at the end of the parameters. An order by at the end of listQuery
    // would break this.
    const SqlPart leaver{store.listQuery(R::All).sql + QStringLiteral(" and issue=?"),
                         store.listQuery(R::All).params + QVariantList{dead}};
    EXPECT_EQ(rows(leaver, QStringLiteral("lzstate")), QStringList{"已离职"});
    // a department takes its sub-departments; a person only its own rows
    EXPECT_EQ(sorted(rows(store.listQuery(R::Department, QStringLiteral("01")), QStringLiteral("emp_no"))),
              (QStringList{"P001", "P001", "P001", "P002"}));
    // The three rows of P001, including the one with cz 1. Asking for 01 above returned these and
    // the one of P002, who belongs to 01 directly.
    EXPECT_EQ(rows(store.listQuery(R::Department, QStringLiteral("0101")), QStringLiteral("emp_no")).size(), 3);
    EXPECT_EQ(rows(store.listQuery(R::Person, QStringLiteral("P003")), QStringLiteral("emp_no")),
              QStringList{"P003"});

    // exactly the department, computed and live persons; the hidden rule
    EXPECT_EQ(rows(store.departmentPersonsQuery(QStringLiteral("0101"), PersonScope::Hidden::Listed),
                   QStringLiteral("emp_no")),
              QStringList{"P001"});
    // P002 alone: P001 sits in the sub-department 0101 and is not included, unlike in the list
    // query, where 01 covers both.
    EXPECT_EQ(rows(store.departmentPersonsQuery(QStringLiteral("01"), PersonScope::Hidden::Listed),
                   QStringLiteral("emp_no")),
              QStringList{"P002"});
    EXPECT_EQ(rows(store.departmentPersonsQuery(QStringLiteral("02"), PersonScope::Hidden::Listed),
                   QStringLiteral("emp_name")),
              QStringList{"王五"});
    EXPECT_TRUE(rows(store.departmentPersonsQuery(QStringLiteral("02"), PersonScope::Hidden::LeftOut),
                     QStringLiteral("emp_no"))
                    .isEmpty());

    // The 12:00 punch of the same day was marked with cz 1 above and is missing here. The day
    // query shows live punches only, while the list query shows such rows as well.
    EXPECT_EQ(rows(store.dayQuery(QStringLiteral("P001"), PunchFixture::kDay), QStringLiteral("att_time")),
              (QStringList{"07:58", "17:31"}));
    // Both ends of the range count: the punch of P002 is on the 10th, that of P003 on the 11th.
    // The rows come back as P002, P003 although the persons were passed the other way round.
    EXPECT_EQ(rows(store.rangeQuery({QStringLiteral("P003"), QStringLiteral("P002")}, Dec26(10), Dec26(11)),
                   QStringLiteral("emp_no")),
              (QStringList{"P002", "P003"}));
    EXPECT_TRUE(rows(store.rangeQuery({QStringLiteral("P002")}, Dec26(11), Dec26(12)), QStringLiteral("emp_no"))
                    .isEmpty());
    // An empty list of persons must give no rows. Leaving out the condition instead would return
    // the punches of everybody.
    EXPECT_TRUE(rows(store.rangeQuery({}, Dec26(1), Dec26(31)), QStringLiteral("emp_no")).isEmpty());
}

// One rule for exempt persons on every path: the editor and F4 compute
// their days alike (their rows show on the person node).
TEST_F(PunchStoreTest, AnExemptPersonIsComputedAlikeByTheEditorAndByTheListDelete)
{
    PunchStore store(db(), kCode);
    // Lists each result day of P004 with its uncalatt mark, so the two paths can be compared by
    // one expected list.
    auto resultDays = [&] {
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select fdate, uncalatt from attendrec%1 where emp_no='P004' order by fdate")
                                     .arg(kCode));
        while (nextRow(q))
            out << Dialect::dateFromDb(q.value(0)).toString(Qt::ISODate) + u' ' + q.value(1).toString().trimmed();
        return out;
    };
    const QStringList days{"2026-12-07 是", "2026-12-08 是", "2026-12-09 是"};
    PunchStore::PunchEdit e;
    e.empNo = QStringLiteral("P004");
    e.day = Dec26(8);
    e.time = QStringLiteral("08:00");
    const qint64 issue = store.savePunch(e, false);
    EXPECT_EQ(resultDays(), days);

    // The results are removed first. Otherwise the rows left by savePunch would satisfy the second
    // comparison even if deleteRows computed nothing.
    db().exec(QStringLiteral("delete from attendrec%1").arg(kCode));
    EXPECT_EQ(store.deleteRows({issue}, false), 1);
    EXPECT_EQ(resultDays(), days);
}

// An approved day keeps what a clerk vouched for; the change says how many
// such days it left alone.
TEST_F(PunchStoreTest, ApprovedDaysAreLeftAloneAndCounted)
{
    PunchStore store(db(), kCode);
    // The approved row gets 99 late_times, a value that a recompute would be expected to replace.
    // If it is still there afterwards, the day was left alone.
    db().exec(QStringLiteral("insert into attendrec%1 (emp_no, fdate, cz, approved, late_times) values ('P001', ?, 0, 1, 99)")
                  .arg(kCode),
              {Dialect::dateToDb(db().kind(), Dec26(9))});
    PunchStore::PunchEdit e;
    e.empNo = QStringLiteral("P001");
    e.day = Dec26(10);
    e.time = QStringLiteral("12:00");
    store.savePunch(e, false);
    // The punch on the 10th reaches the 9th to the 11th. The 9th is approved and kept, so one day
    // is counted and the other two are computed, which with the kept row makes the three rows
    // counted below.
    EXPECT_EQ(store.approvedKept(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select late_times from attendrec%1 where emp_no='P001' and fdate=?").arg(kCode),
                          {Dialect::dateToDb(db().kind(), Dec26(9))})
                  .toInt(),
              99);
    // the days around it were computed
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from attendrec%1 where emp_no='P001'").arg(kCode)).toInt(), 3);

    // a change that reaches no approved day says none
    e.day = Dec26(20);
    // approvedKept() speaks of the latest change only. The 1 from the save before must not remain,
    // or the user would be told of kept days that this change never touched.
    store.savePunch(e, false);
    EXPECT_EQ(store.approvedKept(), 0);
    EXPECT_EQ(ChangedDays::ApprovedKeptText(0), QString());
    EXPECT_EQ(ChangedDays::ApprovedKeptText(1), QStringLiteral("已核准的记录不重新计算: 1 天"));
}

// ------------------------------------------------- other workstations ---

TEST_F(PunchStoreTest, ARowAnotherUserDeletedIsRefused)
{
    // A second connection to the same database plays the other workstation. It deletes outside any
    // Transaction, so the row is already gone for db() when the store is asked.
    Database other;
    other.open(t.settings());
    other.exec(QStringLiteral("delete from gatherrec%1 where issue=?").arg(kCode), {data.a.signCard});

    PunchStore store(db(), kCode);
    const int before = data.count();
    PunchStore::PunchEdit e;
    e.issue = data.a.signCard;
    e.day = Dec26(12);
    e.time = QStringLiteral("08:00");
    EXPECT_EQ(refusal([&] { store.savePunch(e, false); }), QStringLiteral("该刷卡记录已被其他用户删除!"));
    EXPECT_EQ(refusal([&] { store.deleteSignCard(data.a.signCard, false); }),
              QStringLiteral("该刷卡记录已被其他用户删除!"));
    // The list delete does not refuse a missing row; it reports how many rows it really removed,
    // here 0.
    EXPECT_EQ(store.deleteRows({data.a.signCard}, false), 0);
    EXPECT_EQ(data.count(), before);
}

// Another workstation holding the result table (PostgreSQL) or the database
// (SQLite): the batch fails as a whole and keeps none of its punches.
TEST_F(PunchStoreTest, ALockHeldElsewhereFailsTheBatchWithoutHalfOfIt)
{
    Database other;
    other.open(t.settings());
    // Held through a pointer so that the lock can be released in the middle of the test, before
    // the batch is tried again.
    auto held = std::make_unique<Transaction>(other);
    // On PostgreSQL the punches can be inserted, and the batch only stops when it writes the
    // results, so the inserted punches have to be rolled back. SQLite has one write lock for the
    // whole database, and an update that changes no value is enough to take it.
    if (other.kind() == DbKind::PostgreSQL)
        other.exec(QStringLiteral("lock table attendrec%1 in exclusive mode").arg(kCode));
    else
        other.exec(QStringLiteral("update attsyssetup set usefuzzy=usefuzzy"));
    // Shortens the wait for the lock, so the batch gives up while the other connection still holds
    // it.
    db().setLockTimeout(300);

    PunchStore store(db(), kCode);
    const int before = data.count();
    const SignCards::Request r = request({QStringLiteral("P001"), QStringLiteral("P002")}, Dec26(14), Dec26(15),
                                         {QStringLiteral("08:00"), QStringLiteral("17:00")});
    EXPECT_THROW(store.storeSignCards(r, false, none()), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.reset();
    EXPECT_EQ(data.count(), before);
    // The same store and the same request succeed once the lock is gone. The failure left neither
    // an open transaction nor punches behind, so a clerk can simply repeat the batch.
    EXPECT_EQ(store.storeSignCards(r, false, none()), 8);
}

TEST_F(PunchStoreTest, ALockedRowFailsTheEditorWithoutChangingIt)
{
    Database other;
    other.open(t.settings());
    Transaction held(other);
    // Sets the column to its own value: the row is locked for others but its content stays the
    // same, so the later comparison shows only what the editor did.
    other.exec(QStringLiteral("update gatherrec%1 set reason=reason where issue=?").arg(kCode), {data.a.signCard});
    db().setLockTimeout(300);

    PunchStore store(db(), kCode);
    PunchStore::PunchEdit e;
    e.issue = data.a.signCard;
    e.day = Dec26(12);
    e.time = QStringLiteral("08:00");
    // A locked row must come out as a DbError. A PunchRefused would tell the user that somebody
    // had deleted the punch, although it is still there.
    EXPECT_THROW(store.savePunch(e, false), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    // The lock is given up before the row is read again. The date must still be that of the
    // installed punch and not the 12th from the failed save.
    held.rollback();
    EXPECT_EQ(data.value(data.a.signCard, QStringLiteral("att_date")), QVariant(PunchFixture::kDay));
}

}  // namespace

}  // namespace testfile_attendance_records_punchstore_dbtest
