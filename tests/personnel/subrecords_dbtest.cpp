#include "core/loginstate.h"
#include "database/dberror.h"
#include "personnel/personlist.h"
#include "personnel/subrecords.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using SubRecords::Kind;
using SubRecords::Row;

class SubRecordTest : public PersonnelDbTest {
protected:
    SubRecords::Store store(const QString &code = AccountCode) { return SubRecords::Store(db(), code); }
    static Row row(qint64 issue, QVariantMap values)
    {
        Row r;
        r.issue = issue;
        r.values = values;
        return r;
    }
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
        const qint64 b = store().save(k.kind, row(p, {{sortCol, u"2"_s}, {other, u"乙"_s}}));
        const qint64 a = store().save(k.kind, row(p, {{sortCol, u"1"_s}, {other, u"甲"_s}}));
        EXPECT_EQ(column(k.kind, p, other), (QStringList{u"甲"_s, u"乙"_s}));
        Row edited = store().rows(k.kind, p).first();
        EXPECT_EQ(edited.id, a);
        edited.values[other] = u"丙"_s;
        store().save(k.kind, edited);
        EXPECT_EQ(column(k.kind, p, other), (QStringList{u"丙"_s, u"乙"_s}));
        store().remove(k.kind, b);
        EXPECT_EQ(column(k.kind, p, other), QStringList{u"丙"_s});
    }
}

// The editors' length limits hold whatever the caller hands in.
TEST_F(SubRecordTest, ValuesAreCutToTheEditLength)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    store().save(Kind::Fam, row(p, {{u"fname"_s, u"一二三四五六七八九十十一"_s}, {u"tele"_s, u""_s}}));
    const Row r = store().rows(Kind::Fam, p).first();
    EXPECT_EQ(r.values.value(u"fname"_s).toString(), u"一二三四五六七八九十"_s);
    EXPECT_TRUE(db().scalar(u"select tele from %1"_s.arg(store().tableName(Kind::Fam))).isNull());
}

// Both books see the same rows.
TEST_F(SubRecordTest, BothBooksShareTheRows)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    const QString a = TableSuffix, b = TableSuffix + u'K';
    store(b).save(Kind::Edu, row(p, {{u"school"_s, u"北大"_s}}));
    EXPECT_EQ(column(Kind::Edu, p, u"school"_s, a), QStringList{u"北大"_s});
    EXPECT_EQ(store(a).tableName(Kind::Edu), store(b).tableName(Kind::Edu));
}

// A new person with a resigned person's number starts empty; deleting a
// person takes its rows along and leaves the namesake's.
TEST_F(SubRecordTest, RowsBelongToThePersonRow)
{
    const qint64 old = addPerson(db(), u"007"_s, u"老王"_s, {{u"cz"_s, 1}});
    store().save(Kind::Exp, row(old, {{u"corp"_s, u"甲厂"_s}}));
    const qint64 fresh = addPerson(db(), u"007"_s, u"小王"_s);
    EXPECT_TRUE(store().rows(Kind::Exp, fresh).isEmpty());
    store().save(Kind::Exp, row(fresh, {{u"corp"_s, u"乙厂"_s}}));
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
