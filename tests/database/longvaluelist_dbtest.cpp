// A statement of many values (a chunk's persons in an IN list) reads what
// its values say, whichever way the connection hands them to the database:
// on SQLite its whole numbers and texts are written into the statement as
// literals (Qt's names for the markers cost the square of their number),
// the other values still bound.

#include "database/database.h"
#include "database/dberror.h"
#include "database/rowread.h"
#include "tests/common/testdb.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <limits>

namespace testfile_database_longvaluelist_dbtest {

using namespace Qt::StringLiterals;

namespace {

constexpr int kMany = 40;  // past the count from which SQLite takes literals

QString marks(qsizetype n)
{
    return QStringList(n, u"?"_s).join(u',');
}

class LongValueListTest : public ::testing::Test {
protected:
    Database &db() { return t.db(); }
    TestDatabase t;
};

// Each value comes back as itself: texts with quotes, markers, comment
// signs and backslashes; numbers at their ends; NULLs, reals and dates.
TEST_F(LongValueListTest, EveryValueReadsBackAsItself)
{
    const QList<std::pair<QVariant, QString>> values = {
        {u"O'Brien"_s, u"O'Brien"_s},
        {u"''"_s, u"''"_s},
        {u"a -- b"_s, u"a -- b"_s},
        {u"? :name ?1 $1"_s, u"? :name ?1 $1"_s},
        {u"\\ \\' \""_s, u"\\ \\' \""_s},
        {u"张三"_s, u"张三"_s},
        {u""_s, u""_s},
        {-5, u"-5"_s},
        {std::numeric_limits<qint64>::max(), u"9223372036854775807"_s},
        {std::numeric_limits<qint64>::min(), u"-9223372036854775808"_s},
        {true, u"1"_s},
    };
    QVariantList params;
    QStringList selects;
    for (int i = 0; i < kMany; ++i) {
        const auto &v = values.at(i % values.size());
        params << v.first;
        // a subtraction of a negative number stays one
        selects << (v.first.typeId() == QMetaType::Int ? u"0-(0-?)"_s : u"?"_s);
    }
    params << QVariant() << QString() << 1.25 << QDate(2026, 12, 1);
    selects << u"?"_s << u"?"_s << u"?"_s << u"?"_s;
    QSqlQuery q = db().query(u"select "_s + selects.join(u','), params);
    ASSERT_TRUE(nextRow(q));
    for (int i = 0; i < kMany; ++i)
        EXPECT_EQ(q.value(i).toString(), values.at(i % values.size()).second) << i;
    EXPECT_TRUE(q.value(kMany).isNull());
    EXPECT_TRUE(q.value(kMany + 1).isNull()) << "a null text is NULL";
    EXPECT_DOUBLE_EQ(q.value(kMany + 2).toDouble(), 1.25);
    EXPECT_TRUE(q.value(kMany + 3).toString().startsWith(u"2026-12-01"_s)) << q.value(kMany + 3).toString().toStdString();
}

// An IN list of numbers and one of texts pick the rows they name, as the
// same list bound would, and a text in it is compared as a text.
TEST_F(LongValueListTest, AnInListPicksTheRowsItNames)
{
    db().exec(u"create table lv (k integer not null, emp_no varchar(20) not null)"_s);
    Transaction tx(db());
    for (int i = 0; i < 200; ++i)
        db().exec(u"insert into lv (k, emp_no) values (?, ?)"_s, {i, u"%1"_s.arg(i, 4, 10, QChar(u'0'))});
    tx.commit();
    QVariantList numbers, texts;
    for (int i = 0; i < 200; i += 3) {
        numbers << i;
        texts << u"%1"_s.arg(i, 4, 10, QChar(u'0'));
    }
    texts << u"0001' or '1'='1"_s;
    const int expected = int(numbers.size());
    EXPECT_EQ(db().scalar(u"select count(*) from lv where k in (%1)"_s.arg(marks(numbers.size())), numbers).toInt(),
              expected);
    EXPECT_EQ(db().scalar(u"select count(*) from lv where emp_no in (%1)"_s.arg(marks(texts.size())), texts).toInt(),
              expected);
    // "0003" is not "3"
    QVariantList unpadded;
    for (const QVariant &n : std::as_const(numbers))
        unpadded << n.toString();
    EXPECT_EQ(db().scalar(u"select count(*) from lv where emp_no in (%1)"_s.arg(marks(unpadded.size())), unpadded)
                  .toInt(),
              0);
}

// More values than markers is the driver's error still, on every length.
TEST_F(LongValueListTest, ValuesThatDoNotPairWithTheMarkersAreRefused)
{
    const QVariantList values(kMany + 1, 1);
    EXPECT_THROW(db().query(u"select "_s + marks(kMany), values), DbError);
}

}  // namespace

}  // namespace testfile_database_longvaluelist_dbtest
