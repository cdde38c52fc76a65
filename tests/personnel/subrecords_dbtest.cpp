#include "core/loginstate.h"
#include "database/dberror.h"
#include "personnel/personlist.h"
#include "personnel/subrecords.h"
#include "tests/common/secondclerk.h"
#include "tests/personnel/recordrefusal.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QFile>
#include <functional>
#include <QTemporaryDir>

namespace testfile_personnel_subrecords_dbtest {

using namespace Qt::StringLiterals;
using SubRecords::Kind;
using SubRecords::Row;

class SubRecordTest : public PersonnelDbTest {
protected:
    SubRecords::Store store(const QString &code = AccountCode) { return SubRecords::Store(db(), code); }
    QStringList column(Kind kind, qint64 issue, const QString &name, const QString &code = AccountCode)
    {
        QStringList out;
        for (const Row &r : store(code).rows(kind, issue))
            out << r.values.value(name).toString();
        return out;
    }
};

// Every kind: added, shown by its sort column, edited, deleted.
TEST_F(SubRecordTest, AddEditDeleteEachKind)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    for (const SubRecords::KindInfo &k : SubRecords::kinds()) {
        SCOPED_TRACE(k.base.toStdString());
        const QString sortCol = k.sort;
        const QString other = k.columns.last().name;
        const qint64 b = store().add(k.kind, p, {{sortCol, u"2"_s}, {other, u"乙"_s}});
        const qint64 a = store().add(k.kind, p, {{sortCol, u"1"_s}, {other, u"甲"_s}});
        EXPECT_EQ(column(k.kind, p, other), (QStringList{u"甲"_s, u"乙"_s}));
        const Row read = store().rows(k.kind, p).first();
        EXPECT_EQ(read.id, a);
        QVariantMap edited = read.values;
        edited[other] = u"丙"_s;
        store().change(k.kind, read, edited);
        EXPECT_EQ(column(k.kind, p, other), (QStringList{u"丙"_s, u"乙"_s}));
        store().remove(k.kind, b);
        EXPECT_EQ(column(k.kind, p, other), QStringList{u"丙"_s});
    }
}

// Two clerks read the same row of each kind; the second changes or deletes
// it, then the first saves what it typed over what it read. The first's
// save used to write over the second's change, or vanish without a word:
// it is refused in the editors' words and writes nothing.
TEST_F(SubRecordTest, ASaveOverAnotherClerksChangeOrDeletionIsRefused)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    Database other;
    other.open(t.settings());
    SubRecords::Store second(other, AccountCode);
    const struct {
        const char *what;
        std::function<void(Kind, const Row &)> secondClerk;
        QString message;
        QStringList left;  // the column's values afterwards
    } cases[] = {
        {"changed",
         [&](Kind kind, const Row &read) {
             QVariantMap v = read.values;
             v[SubRecords::info(kind).columns.last().name] = u"乙"_s;
             second.change(kind, read, v);
         },
         RecordRefusal::kChanged, {u"乙"_s}},
        {"deleted", [&](Kind kind, const Row &read) { second.remove(kind, read.id); }, RecordRefusal::kDeleted, {}},
    };
    for (const SubRecords::KindInfo &k : SubRecords::kinds())
        for (const auto &c : cases) {
            SCOPED_TRACE(k.base.toStdString() + " " + c.what);
            const QString col = k.columns.last().name;
            db().exec(u"delete from %1"_s.arg(store().tableName(k.kind)));
            store().add(k.kind, p, {{k.sort, u"1"_s}, {col, u"甲"_s}});
            const Row read = store().rows(k.kind, p).first();
            c.secondClerk(k.kind, read);
            QVariantMap typed = read.values;
            typed[col] = u"丙"_s;
            EXPECT_EQ(RecordRefusalOf([&] { store().change(k.kind, read, typed); }), c.message);
            EXPECT_EQ(column(k.kind, p, col), c.left);
        }
    // a new row of a person another clerk deleted meanwhile
    const qint64 gone = addPerson(db(), u"002"_s, u"李四"_s);
    PersonList::deletePersons(other, {gone});
    EXPECT_EQ(RecordRefusalOf([&] { store().add(Kind::Fam, gone, {{u"fname"_s, u"李父"_s}}); }), RecordRefusal::kPersonDeleted);
    EXPECT_EQ(db().scalar(u"select count(*) from %1 where issue=?"_s.arg(store().tableName(Kind::Fam)), {gone}).toInt(), 0);
}

// Two clerks save the same row at once: the second waits for the first's
// lock of the person, then finds the first's change and is refused (on
// PostgreSQL it read the row before the first committed and wrote over it).
TEST_F(SubRecordTest, TwoClerksSavingOneRowAtOnceTakeTurns)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    store().add(Kind::Edu, p, {{u"school"_s, u"一中"_s}});
    const Row read = store().rows(Kind::Edu, p).first();
    Database watcher;
    watcher.open(t.settings());
    Transaction first(db());
    QVariantMap mine = read.values;
    mine[u"school"_s] = u"二中"_s;
    store().change(Kind::Edu, read, mine);
    QString refused;
    SecondClerk second(t.settings(), [&](Database &other) {
        QVariantMap theirs = read.values;
        theirs[u"school"_s] = u"三中"_s;
        refused = RecordRefusalOf([&] { SubRecords::Store(other, AccountCode).change(Kind::Edu, read, theirs); });
    });
    EXPECT_TRUE(second.waitsForLock(watcher));
    first.commit();
    second.finish();
    EXPECT_EQ(second.failure(), QString());
    EXPECT_EQ(refused, RecordRefusal::kChanged);
    EXPECT_EQ(column(Kind::Edu, p, u"school"_s), QStringList{u"二中"_s});
}

// The editors' length limits hold whatever the caller hands in.
TEST_F(SubRecordTest, ValuesAreCutToTheEditLength)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    store().add(Kind::Fam, p, {{u"fname"_s, u"一二三四五六七八九十十一"_s}, {u"tele"_s, u""_s}});
    const Row r = store().rows(Kind::Fam, p).first();
    EXPECT_EQ(r.values.value(u"fname"_s).toString(), u"一二三四五六七八九十"_s);
    EXPECT_TRUE(db().scalar(u"select tele from %1"_s.arg(store().tableName(Kind::Fam))).isNull());
}

// Both books see the same rows.
TEST_F(SubRecordTest, BothBooksShareTheRows)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    const QString a = TableSuffix, b = TableSuffix + u'K';
    store(b).add(Kind::Edu, p, {{u"school"_s, u"北大"_s}});
    EXPECT_EQ(column(Kind::Edu, p, u"school"_s, a), QStringList{u"北大"_s});
    EXPECT_EQ(store(a).tableName(Kind::Edu), store(b).tableName(Kind::Edu));
}

// A new person with a resigned person's number starts empty; deleting a
// person takes its rows along and leaves the namesake's.
TEST_F(SubRecordTest, RowsBelongToThePersonRow)
{
    const qint64 old = addPerson(db(), u"007"_s, u"老王"_s, {{u"cz"_s, 1}});
    store().add(Kind::Exp, old, {{u"corp"_s, u"甲厂"_s}});
    const qint64 fresh = addPerson(db(), u"007"_s, u"小王"_s);
    EXPECT_TRUE(store().rows(Kind::Exp, fresh).isEmpty());
    store().add(Kind::Exp, fresh, {{u"corp"_s, u"乙厂"_s}});
    PersonList::deletePersons(db(), {fresh});
    EXPECT_EQ(db().scalar(u"select count(*) from %1 where issue=?"_s.arg(store().tableName(Kind::Exp)), {fresh}).toInt(), 0);
    EXPECT_EQ(column(Kind::Exp, old, u"corp"_s), QStringList{u"甲厂"_s});
}

// Scans are copied into the scan folder under a name that cannot leave it
// and never replaces another scan.
TEST(ScanFiles, CopiedUnderASafeName)
{
    QTemporaryDir src, scans;
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString a = src.filePath(u"身份证 正面.jpg"_s);
    write(a, "one");
    EXPECT_EQ(SubRecords::copyScan(a, scans.path()), u"身份证_正面.jpg"_s);
    const QString b = src.filePath(u"身份证+正面.jpg"_s);
    write(b, "two");
    EXPECT_EQ(SubRecords::copyScan(b, scans.path()), u"身份证_正面_1.jpg"_s) << "the first scan stays";
    QFile first(scans.filePath(u"身份证_正面.jpg"_s));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("one"));
    // the file already in the folder is not copied onto itself
    EXPECT_EQ(SubRecords::copyScan(scans.filePath(u"身份证_正面.jpg"_s), scans.path()), u"身份证_正面.jpg"_s);
    const QString dots = src.filePath(u"...jpg"_s);
    write(dots, "x");
    EXPECT_THROW(SubRecords::copyScan(dots, scans.path()), DbError);
    EXPECT_THROW(SubRecords::copyScan(a, scans.filePath(u"nosuch"_s)), DbError);
    EXPECT_THROW(SubRecords::copyScan(src.filePath(u"nosuch.jpg"_s), scans.path()), DbError);
}

}  // namespace testfile_personnel_subrecords_dbtest
