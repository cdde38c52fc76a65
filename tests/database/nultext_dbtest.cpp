// A text holding a NUL character is refused alike on both databases, on
// every way values are bound, and nothing of it is stored: PostgreSQL keeps
// no NUL in a text, and SQLite would keep it but cut the text at it in
// length(), like and the other text functions ("张\0三" not found by 包含 "三").

#include "database/bulkupsert.h"
#include "database/bulkwrite.h"
#include "database/database.h"
#include "database/dberror.h"
#include "tests/common/testdb.h"

#include <gtest/gtest.h>

#include <functional>

namespace testfile_database_nultext_dbtest {

using namespace Qt::StringLiterals;

namespace {

const QString kNul = u"张"_s + QChar(0) + u"三"_s;
const QString kReason = u"输入的文字含有空字符(NUL),数据库不能接受"_s;

class NulTextTest : public ::testing::Test {
protected:
    void SetUp() override { db().exec(u"create table nt (k varchar(10) not null, txt varchar(20))"_s); }
    Database &db() { return t.db(); }
    int rows() { return db().scalar(u"select count(*) from nt"_s).toInt(); }

    TestDatabase t;
};

TEST_F(NulTextTest, IsRefusedOnEveryBindingAndNothingIsStored)
{
    const struct {
        const char *what;
        std::function<void()> write;
    } cases[] = {
        {"a statement", [&] { db().exec(u"insert into nt (k, txt) values (?, ?)"_s, {u"1"_s, kNul}); }},
        {"a prepared statement",
         [&] {
             PreparedStatement insert(db(), u"insert into nt (k, txt) values (:k, :txt)"_s);
             insert.exec({u"1"_s, u"李四"_s});
             insert.exec({u"2"_s, kNul});
         }},
        {"a batch of rows",
         [&] {
             BatchInsert rows(db(), u"nt"_s, {u"k"_s, u"txt"_s}, 10);
             rows.add({u"1"_s, u"李四"_s});
             rows.add({u"2"_s, kNul});
             rows.finish();
         }},
        {"a bulk upsert",
         [&] {
             BulkUpsert::Target target;
             target.table = u"nt"_s;
             target.columns = {u"k"_s, u"txt"_s};
             BulkUpsert rows(db(), target);
             rows.text(u"1"_s);
             rows.text(u"李四"_s);
             rows.endRow();
             rows.text(u"2"_s);
             rows.text(kNul);
             rows.endRow();
             rows.flush();
         }},
        {"a search", [&] { db().query(u"select k from nt where txt like ?"_s, {u"%"_s + kNul + u"%"_s}); }},
        {"a long list of values",
         [&] {
             QVariantList values(40, u"李四"_s);
             values << kNul;
             db().query(u"select k from nt where txt in (%1)"_s.arg(QStringList(values.size(), u"?"_s).join(u',')),
                        values);
         }},
    };
    for (const auto &c : cases) {
        QString reason;
        try {
            Transaction tx(db());
            c.write();
            tx.commit();
        } catch (const DbError &e) {
            reason = e.reason();
        }
        EXPECT_EQ(reason, kReason) << c.what << ": " << reason.toStdString();
        EXPECT_EQ(rows(), 0) << c.what;
    }
    // the same text without the NUL goes in
    db().exec(u"insert into nt (k, txt) values (?, ?)"_s, {u"1"_s, u"张三"_s});
    EXPECT_EQ(db().scalar(u"select txt from nt where txt like ?"_s, {u"%三%"_s}).toString(), u"张三"_s);
}

}  // namespace

}  // namespace testfile_database_nultext_dbtest
