// Two workstations storing punches of the same persons at once: a file
// import or 读卡 on one, a typed punch or a batch on the other. Each takes
// its persons' locks in number order before it reads a punch, and no table
// lock: a clerk's punch of a person in the file waits for the file and is
// then stored, one of a person not in it goes ahead, and no order of the
// two ends in a deadlock or a refusal. On SQLite the second waits for the
// database's write lock.

#include "attendance_records/gatherformat.h"
#include "attendance_records/leaverecstore.h"
#include "attendance_records/punchimport.h"
#include "attendance_records/punchstore.h"
#include "attendance_records/terminalcards.h"
#include "core/personlock.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "personnel/stintrecord.h"
#include "tests/common/heldrecords.h"
#include "database/database.h"
#include "kernel/gbk.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace testfile_attendance_records_punchimporttwoclerks_dbtest {

namespace {

const QString kCode = QStringLiteral("202612");

using Work = std::function<void(Database &)>;


class PunchImportTwoClerks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const auto &[no, card] : {std::pair{"a01", "5678"}, {"B02", "000123"}, {"003", "9999"}})
            db().exec(QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,cz,invisible,"
                                     "uncalatt) values (?,?,'101','101部',?,0,0,'否')")
                          .arg(kCode),
                      {QString::fromLatin1(no), QStringLiteral("员工") + QString::fromLatin1(no), QString::fromLatin1(card)});
        // a01 and B02 on the morning of 12-01 (numbers whose order differs
        // between the code points and a language's collation)
        file = dir.filePath(QStringLiteral("gather1.txt"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(QStringLiteral("001005678 2026-12-01 08:05\r\n001000123 2026-12-01 08:06\r\n")));
    }

    Database &db() { return t.db(); }

    // The file import; false with the reason when it failed.
    void importFile(Database &on, PunchImport::FileResult &out)
    {
        out = PunchImport(on, kCode, PersonScope::Hidden::Listed).importFile(file, GatherFormat());
    }
    static void typedPunch(Database &on, const QString &empNo)
    {
        PunchStore::PunchEdit edit;
        edit.empNo = empNo;
        edit.day = QDate(2026, 12, 1);
        edit.time = QStringLiteral("12:00");
        edit.reason = QStringLiteral("忘记打卡");
        PunchStore(on, kCode).savePunch(edit, false);
    }
    // 读卡 of the terminal's punches of a01, then B02: against the locks' order
    static void readTerminal(Database &on, TerminalCards::Result &out)
    {
        HeldRecords terminal({QStringLiteral("000005678,2026,12,01,17,31,00,0,0,0,0,0,0"),
                              QStringLiteral("000000123,2026,12,01,17,30,00,0,0,0,0,0,0")});
        out = TerminalCards(terminal).read(on, kCode, PersonScope::Hidden::Listed, true);
    }
    // a leave entered for a01 and B02 at once: their locks in the one order
    static void leaveBatch(Database &on)
    {
        LeaveRecStore(on, kCode)
            .add({QStringLiteral("a01"), QStringLiteral("B02")},
                 LeaveRecs::Entry{QString(), QDateTime(QDate(2026, 12, 2), QTime(8, 0)),
                                  QDateTime(QDate(2026, 12, 2), QTime(12, 0)), QStringLiteral("事假"), QString()});
    }

    // first's work done but not committed on a connection of its own, the
    // second's started: it waits; then the first commits and the second ends
    // without a failure.
    void meet(const Work &first, const Work &second)
    {
        Database one;
        one.open(t.settings());
        Transaction held(one);
        first(one);
        SecondClerk clerk(t.settings(), second);
        EXPECT_TRUE(clerk.waitsForLock(db())) << "the second clerk did not wait for the first";
        held.commit();
        clerk.finish();
        EXPECT_EQ(clerk.failure(), QString());
    }

    // 离职 of the live person of the number, the last day given, as the
    // person list's 离职 does it
    static void resign(Database &on, const QString &empNo, const QDate &lastDay)
    {
        Transaction tx(on);
        PersonLock::Take(on, AcctCode(kCode), {empNo});
        const qint64 issue =
            on.scalar(QStringLiteral("select issue from person%1 where emp_no=? and cz=0").arg(kCode), {empNo}).toLongLong();
        executeProcedure(on,
                         QStringLiteral("execute At_Resign :filename,:emp_no,:emp_name,:cz_date,:reason,:resigntype,:issue"),
                         {kCode, empNo, QString(), Dialect::dateToDb(on.kind(), lastDay), QStringLiteral("个人原因"),
                          QStringLiteral("辞职"), issue});
        tx.commit();
    }
    // A new person given the card, hired on the day
    static void hire(Database &on, const QString &empNo, const QString &card, const QDate &from)
    {
        Transaction tx(on);
        PersonLock::TakeCard(on, card);
        const qint64 issue = on.insertReturningKey(
            QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,cz,invisible,uncalatt,rz_date) "
                           "values (?,?,'101','101部',?,0,0,'否',?)")
                .arg(kCode),
            {empNo, QStringLiteral("员工") + empNo, card, Dialect::dateToDb(on.kind(), from)}, QStringLiteral("issue"));
        StintRecord::hire(on, AcctCode(kCode), issue, from);
        PersonLock::Take(on, AcctCode(kCode), {empNo});
        tx.commit();
    }
    // "yyyy-MM-dd hh:mm" of the number's punches stored with that cz
    QStringList punchTimes(const QString &empNo, int cz)
    {
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select attdatetime from gatherrec%1 where emp_no=? and cz=? order by attdatetime").arg(kCode),
            {empNo, cz});
        while (nextRow(q))
            out << Dialect::dateTimeFromDb(q.value(0)).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        return out;
    }

    int punchesOf(const QString &empNo)
    {
        return db().scalar(QStringLiteral("select count(*) from gatherrec%1 where emp_no=?").arg(kCode), {empNo}).toInt();
    }

    TestDatabase t;
    QTemporaryDir dir;
    QString file;
};

// Either order of a file import and a typed punch of a person in the file.
TEST_F(PunchImportTwoClerks, ATypedPunchAndAnImportOfOnePersonWaitForEachOther)
{
    for (const bool importFirst : {true, false}) {
        SCOPED_TRACE(importFirst ? "import first" : "typed punch first");
        db().exec(QStringLiteral("delete from gatherrec%1").arg(kCode));
        PunchImport::FileResult imported;
        const Work import = [&](Database &on) { importFile(on, imported); };
        const Work typed = [](Database &on) { typedPunch(on, QStringLiteral("a01")); };
        meet(importFirst ? import : typed, importFirst ? typed : import);
        EXPECT_TRUE(imported.ok) << imported.failure.toStdString();
        EXPECT_EQ(imported.stored, 2);
        EXPECT_EQ(punchesOf(QStringLiteral("a01")), 2);
        EXPECT_EQ(punchesOf(QStringLiteral("B02")), 1);
    }
}

// A typed punch of a person the file does not name does not wait for the
// file on PostgreSQL: it is stored while the import's transaction is open.
TEST_F(PunchImportTwoClerks, ATypedPunchOfAnotherPersonGoesAheadOfTheImport)
{
    Database one;
    one.open(t.settings());
    Transaction held(one);
    PunchImport::FileResult imported;
    importFile(one, imported);
    ASSERT_TRUE(imported.ok) << imported.failure.toStdString();
    SecondClerk clerk(t.settings(), [](Database &on) { typedPunch(on, QStringLiteral("003")); });
    if (db().kind() == DbKind::PostgreSQL) {
        clerk.finish();
        EXPECT_EQ(clerk.failure(), QString());
        EXPECT_EQ(punchesOf(QStringLiteral("003")), 1);
        EXPECT_EQ(punchesOf(QStringLiteral("a01")), 0);  // the file not yet committed
    }
    held.commit();
    clerk.finish();
    EXPECT_EQ(clerk.failure(), QString());
    EXPECT_EQ(punchesOf(QStringLiteral("003")), 1);
    EXPECT_EQ(punchesOf(QStringLiteral("a01")), 1);
}

// 读卡 stores lines of a01 and B02 in that order; a batch takes the two in
// the one order (binary: B02 first). Either one first: the other waits and
// both complete.
TEST_F(PunchImportTwoClerks, TerminalReadAndABatchMeetInTheOneOrder)
{
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "读卡 first" : "batch first");
        db().exec(QStringLiteral("delete from gatherrec%1").arg(kCode));
        db().exec(QStringLiteral("delete from leaverec%1").arg(kCode));
        TerminalCards::Result read;
        const Work terminal = [&](Database &on) { readTerminal(on, read); };
        const Work batch = [](Database &on) { leaveBatch(on); };
        meet(readFirst ? terminal : batch, readFirst ? batch : terminal);
        EXPECT_TRUE(read.messages.isEmpty()) << read.messages.value(0).text.toStdString();
        EXPECT_EQ(read.stored, 2);
        EXPECT_EQ(punchesOf(QStringLiteral("a01")), 1);
        EXPECT_EQ(punchesOf(QStringLiteral("B02")), 1);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from leaverec%1").arg(kCode)).toInt(), 2);
    }
}

// A file of three persons written a person a chunk (003, B02, a01 in that
// order); between the first chunk and the next another clerk commits a01's
// 离职 after the 4th, and in the second case gives his card to C04, hired
// on the 5th. The chunk that holds a01's lines finds their owners again
// under its locks: the punches of the 4th are the leaver's (cz 1), the one
// of the 6th is C04's, or refused naming the leaver while nobody holds the
// card; nothing is stored as a live punch of a number nobody holds.
class PunchImportChunksTwoClerks : public PunchImportTwoClerks {
protected:
    PunchImport::FileResult importAroundAClerk(bool handedOver)
    {
        db().exec(QStringLiteral("update person%1 set rz_date=? where emp_no='a01'").arg(kCode),
                  {Dialect::dateToDb(db().kind(), QDate(2026, 1, 5))});
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toGbk(QStringLiteral("001009999 2026-12-01 08:00\r\n001000123 2026-12-01 08:00\r\n"
                                     "001005678 2026-12-04 08:00\r\n001005678 2026-12-04 17:00\r\n"
                                     "001005678 2026-12-06 08:00\r\n")));
        f.close();
        PunchImport p(db(), kCode, PersonScope::Hidden::Listed);
        p.setChunkPersons(1);
        p.betweenChunks([&](int chunks) {
            if (chunks != 1)
                return;
            SecondClerk clerk(t.settings(), [&](Database &other) {
                resign(other, QStringLiteral("a01"), QDate(2026, 12, 4));
                if (handedOver)
                    hire(other, QStringLiteral("C04"), QStringLiteral("5678"), QDate(2026, 12, 5));
            });
            clerk.finish();
            EXPECT_EQ(clerk.failure(), QString());
        });
        return p.importFile(file, GatherFormat());
    }
    // a01's punches of the 4th his as the leaver's, none as a live punch;
    // C04's the new hire's
    void expectOutcome(const PunchImport::FileResult &r, int stored, int unknown, const QStringList &newHire)
    {
        ASSERT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, stored);
        EXPECT_EQ(r.unknown, unknown);
        EXPECT_EQ(punchTimes(QStringLiteral("a01"), 1),
                  (QStringList{QStringLiteral("2026-12-04 08:00"), QStringLiteral("2026-12-04 17:00")}));
        EXPECT_EQ(punchTimes(QStringLiteral("a01"), 0), QStringList());
        EXPECT_EQ(punchTimes(QStringLiteral("C04"), 0), newHire);
    }
};

TEST_F(PunchImportChunksTwoClerks, ALeaversPunchesAfterHisLastDayAreRefused)
{
    const PunchImport::FileResult r = importAroundAClerk(false);
    expectOutcome(r, 4, 1, {});
    EXPECT_TRUE(r.lines.contains(QStringLiteral("    跳过: 这个卡号属于已离职人员 a01 员工a01: 005678")))
        << r.lines.join(u'\n').toStdString();
}

TEST_F(PunchImportChunksTwoClerks, ACardHandedOverGoesToTheNewHireFromHisFirstDay)
{
    expectOutcome(importAroundAClerk(true), 5, 0, {QStringLiteral("2026-12-06 08:00")});
}

}  // namespace

}  // namespace testfile_attendance_records_punchimporttwoclerks_dbtest
