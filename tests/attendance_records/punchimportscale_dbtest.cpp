// A day's punch file of a large factory: the persons are read a fixed few
// times whatever the headcount (counted where they are read, never timed),
// and the file is written a chunk of persons at a time, so a clerk's save
// that comes while a chunk is written goes in before the next one.

#include "attendance_records/gatherformat.h"
#include "attendance_records/punchimport.h"
#include "attendance_records/punchowners.h"
#include "attendance_records/punchstore.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/dialect.h"
#include "database/writeturn.h"
#include "tests/attendance_records/support/cardcolumns.h"
#include "tests/common/procedurespy.h"
#include "tests/common/secondclerk.h"
#include "tests/common/testdb.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace testfile_attendance_records_punchimportscale_dbtest {

namespace {

const QString kCode = QStringLiteral("202612");

QString empNo(int i)
{
    return QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'));
}

QString card(int i)
{
    return QString::number(100000 + i);
}

// The reads of the persons (what each read), while it lives.
struct CountingReads {
    explicit CountingReads(QStringList &reads)
    {
        PunchOwners::setScopeReadHook([&reads](const char *what) { reads << QString::fromLatin1(what); });
    }
    ~CountingReads() { PunchOwners::setScopeReadHook({}); }
    CountingReads(const CountingReads &) = delete;
    CountingReads &operator=(const CountingReads &) = delete;
};

class PunchImportScale : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // a leaver of the month (resigned on 12-10), and nobody's card below
        db().exec(QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,cz,cz_date,invisible,"
                                 "uncalatt) values ('L001','离职','101','101部','3333',1,?,0,'否')")
                      .arg(kCode),
                  {Dialect::dateToDb(db().kind(), QDate(2026, 12, 10))});
    }

    Database &db() { return t.db(); }

    // Live persons [from, to) with their cards.
    void addPersons(int from, int to)
    {
        Transaction tx(db());
        for (int i = from; i < to; ++i)
            db().exec(QStringLiteral("insert into person%1 (emp_no,emp_name,dept_no,deptment,card_no,cz,invisible,"
                                     "uncalatt) values (?,?,'101','101部',?,0,0,'否')")
                          .arg(kCode),
                      {empNo(i), QStringLiteral("员工%1").arg(i), card(i)});
        tx.commit();
    }

    // A day's file: each of the persons [0, persons) at 08:00 and 17:30,
    // then the leaver's card and a card nobody holds.
    QString dayFile(int persons, const QDate &day)
    {
        const QString at = day.toString(QStringLiteral("yyyy-MM-dd"));
        QByteArray text;
        for (const char *time : {"08:00", "17:30"})
            for (int i = 0; i < persons; ++i)
                text += QStringLiteral("%1 1  %2 %3\n").arg(card(i), 10).arg(at, QString::fromLatin1(time)).toLatin1();
        text += QStringLiteral("%1 1  %2 09:00\n").arg(QStringLiteral("3333"), 10).arg(at).toLatin1();
        text += QStringLiteral("%1 1  %2 09:00\n").arg(QStringLiteral("88888"), 10).arg(at).toLatin1();
        const QString path = dir.filePath(QStringLiteral("day%1.txt").arg(persons));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }

    PunchImport importer(Database &on)
    {
        PunchImport p(on, kCode, PersonScope::Hidden::Listed);
        p.setClock([] { return QDateTime(QDate(2026, 12, 2), QTime(9, 30)); });
        return p;
    }

    int punchesOf(const QString &person)
    {
        return db().scalar(QStringLiteral("select count(*) from gatherrec%1 where emp_no=?").arg(kCode), {person}).toInt();
    }

    // The import of a day's file of the first `persons` persons (added up
    // to there), `between` run after each chunk but the last: the reads of
    // the persons it made, and how often `between` ran.
    struct Counted {
        QStringList reads;
        int between = 0;
    };
    Counted importCounted(int persons, const QDate &day, int chunkPersons, const std::function<void(int)> &between = {})
    {
        addPersons(added, persons);
        added = persons;
        Counted out;
        const CountingReads counting(out.reads);
        PunchImport p = importer(db());
        p.setChunkPersons(chunkPersons);
        p.betweenChunks([&](int chunks) {
            if (between)
                between(chunks);
            ++out.between;
        });
        const PunchImport::FileResult r = p.importFile(dayFile(persons, day), CardColumns());
        EXPECT_TRUE(r.ok) << r.failure.toStdString();
        EXPECT_EQ(r.stored, 2 * persons + 1) << persons;  // the leaver's punch with them
        EXPECT_EQ(r.unknown, 1);
        return out;
    }

    TestDatabase t;
    QTemporaryDir dir;
    int added = 0;  // the persons added so far
};

// Asked person by person whether each was employed that day, the import
// read every live person with their stints once per number: a file's cost
// grew with the square of its persons. The reads of the persons are now the
// same few for 100 persons as for 2,000, whose file goes in several chunks.
TEST_F(PunchImportScale, TheScopeIsReadAsOftenForTwoThousandPersonsAsForAHundred)
{
    const Counted small = importCounted(100, QDate(2026, 12, 1), PunchImport::kChunkPersons);
    const Counted large = importCounted(2000, QDate(2026, 12, 2), PunchImport::kChunkPersons);
    EXPECT_EQ(small.between, 0);
    EXPECT_GT(large.between, 0) << "the larger file went in one chunk";
    EXPECT_EQ(large.reads, small.reads);
    // each read once: the live persons, their register and stints, the
    // leavers (asked by the leaver's card), the resigned (for the refusal)
    EXPECT_EQ(small.reads.size(), 7) << small.reads.join(u',').toStdString();
    EXPECT_EQ(punchesOf(QStringLiteral("L001")), 2);
    EXPECT_EQ(punchesOf(empNo(1999)), 2);
}

// A clerk saving a punch between every two chunks, on a workstation of its
// own: the import reads the persons as often as when alone, the same few
// times for 100 persons in 2 chunks as for 1,000 in 11 (it used to read
// them all again after each such save: a cost growing with the square of
// the headcount). Each chunk reads again only its own persons' rows.
TEST_F(PunchImportScale, AClerksSavesBetweenChunksCostTheImportNoReadOfThePersons)
{
    const auto clerkSaving = [this](int persons, const QDate &day) {
        return [this, persons, day](int chunks) {
            SecondClerk clerk(t.settings(), [&](Database &other) {
                PunchStore::PunchEdit edit;
                edit.empNo = empNo(persons - 1);
                edit.day = day;
                edit.time = QStringLiteral("12:%1").arg(chunks, 2, 10, QChar(u'0'));
                edit.reason = QStringLiteral("忘记打卡");
                PunchStore(other, kCode).savePunch(edit, false);
            });
            clerk.finish();
            EXPECT_EQ(clerk.failure(), QString());
        };
    };
    const QDate first(2026, 12, 1), second(2026, 12, 2);
    // the persons and the leaver, 100 a chunk
    const Counted small = importCounted(100, first, 100, clerkSaving(100, first));
    const Counted large = importCounted(1000, second, 100, clerkSaving(1000, second));
    EXPECT_EQ(small.between, 1);
    EXPECT_EQ(large.between, 10);
    EXPECT_EQ(large.reads, small.reads);
    EXPECT_EQ(small.reads.size(), 7) << small.reads.join(u',').toStdString();
    EXPECT_EQ(punchesOf(empNo(999)), 2 + 10);
}

// A clerk saves a punch of a person of a later chunk while the import
// writes a chunk. On SQLite the clerk waits for the write lock and is in
// before the import writes again (the chunk's end lets go of the lock, and
// the next waits for the clerk's turn); on PostgreSQL the clerk does not
// wait at all, as the chunk holds only its own persons.
TEST_F(PunchImportScale, AClerksSaveDuringADayFilesImportGoesInWithinAChunk)
{
    addPersons(0, 2000);
    const QString file = dayFile(2000, QDate(2026, 12, 1));
    Database &run = db();
    const QString databaseFile = run.kind() == DbKind::SQLite ? run.handle().databaseName() : QString();

    int chunks = 0;
    bool inSecondChunk = false;
    std::optional<SecondClerk> clerk;
    int clerksPunchAfterTheNextChunk = -1;
    PunchImport p = importer(run);
    p.betweenChunks([&](int done) {
        chunks = done;
        if (done == 3 && clerk)
            clerksPunchAfterTheNextChunk = punchesOf(empNo(1999));
    });
    p.onProgress([&](int, int) {
        if (chunks != 1 || inSecondChunk)
            return;
        // the first line of the second chunk, its transaction open
        inSecondChunk = true;
        clerk.emplace(t.settings(), [](Database &other) {
            PunchStore::PunchEdit edit;
            edit.empNo = empNo(1999);
            edit.day = QDate(2026, 12, 1);
            edit.time = QStringLiteral("12:00");
            edit.reason = QStringLiteral("忘记打卡");
            PunchStore(other, kCode).savePunch(edit, false);
        });
        if (run.kind() == DbKind::PostgreSQL) {
            clerk->finish();
            return;
        }
        // the clerk is seen waiting for the write lock (polled, never a
        // fixed sleep; the bound only ends a hung test)
        const QDeadlineTimer bound(120000);
        while (!WriteTurn::isTaken(databaseFile) && !bound.hasExpired())
            QThread::msleep(5);
        EXPECT_TRUE(WriteTurn::isTaken(databaseFile)) << "the clerk never waited for the write lock";
    });
    const PunchImport::FileResult r = p.importFile(file, CardColumns());
    ASSERT_TRUE(clerk.has_value()) << "the file went in one chunk";
    clerk->finish();
    EXPECT_EQ(clerk->failure(), QString());
    ASSERT_TRUE(r.ok) << r.failure.toStdString();
    EXPECT_EQ(r.stored, 2 * 2000 + 1);
    // the clerk's punch was in before the third chunk was written
    EXPECT_EQ(clerksPunchAfterTheNextChunk, 1);
    EXPECT_EQ(punchesOf(empNo(1999)), 3);
}

// A database error in a later chunk takes back that chunk only: the file
// fails with the reason and says how many punches the chunks before it
// stored, and the same file imported again stores only the rest.
TEST_F(PunchImportScale, AFailureKeepsTheChunksBeforeItAndTheFileAgainStoresTheRest)
{
    addPersons(0, 600);
    const QString file = dayFile(600, QDate(2026, 12, 1));
    const QString recompute = QStringLiteral("At_RecalcChanges");
    const ProcFunction real = ProcedureRegistry::instance().find(recompute)->run;
    int calls = 0;
    PunchImport::FileResult broken;
    {
        ProcedureSpy failing(recompute, [&](ProcContext &ctx) {
            if (++calls == 2)
                throw DbError(QStringLiteral("磁盘已满"));
            real(ctx);
        });
        broken = importer(db()).importFile(file, CardColumns());
    }
    // the first chunk: the leaver L001 and P0000-P0498 (500 owners by number)
    const int firstChunk = 1 + 2 * 499;
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.failure, QStringLiteral("磁盘已满"));
    // every line of the file was read, those of the failed chunk too
    EXPECT_EQ(broken.read, 2 * 600 + 2);
    EXPECT_TRUE(broken.lines.contains(QStringLiteral("状态: 1202条记录被读取")));
    EXPECT_EQ(broken.stored, firstChunk);
    EXPECT_TRUE(broken.lines.contains(
        QStringLiteral("状态: 失败前已存入%1条记录 (再次导入这个文件时, 已存入的不会重复存入)").arg(firstChunk)));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from gatherrec%1").arg(kCode)).toInt(), firstChunk);
    EXPECT_EQ(punchesOf(empNo(499)), 0);

    const PunchImport::FileResult again = importer(db()).importFile(file, CardColumns());
    ASSERT_TRUE(again.ok) << again.failure.toStdString();
    EXPECT_EQ(again.stored, 2 * 600 + 1 - firstChunk);
    EXPECT_EQ(again.repeats, firstChunk);
    EXPECT_EQ(punchesOf(empNo(499)), 2);
}

}  // namespace

}  // namespace testfile_attendance_records_punchimportscale_dbtest
