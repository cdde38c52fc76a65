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
#include "tests/common/heldrecords.h"
#include "database/database.h"
#include "kernel/gbk.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
