/*
 * Fills the table gridcase anew before each test, opens it in a GridModel the test supplies, and
 * reads back which rows the model shows and in what order. Rows are told apart by id, so a query
 * passed to openModel has to select that column for ids to work.
 */
#pragma once

// A small table of person-like rows for the grid tests, on the database of
// the run, with values that trouble LIKE patterns and quoting.

#include "core/grid/gridmodel.h"
#include "database/database.h"
#include "database/dialect.h"
#include "tests/common/testdb.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

class GridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = t.db();
        db.exec("create table gridcase (id integer, emp_no varchar(20), emp_name varchar(20), note varchar(50), "
                "pay numeric(18,2), born date, cz smallint, flag smallint)");
        // A pattern a_b with its underscore left unescaped matches row 3 and also row 5, whose
        // note is a, backslash, b. Zhao and zhao differ only in case, and row 4 has neither pay
        // nor birth date.
        struct Row {
            int id;
            const char *no, *name, *note;
            QVariant pay;
            QDate born;
            int cz, flag;
        } rows[] = {
            {1, "0001", "张三", "it's", QVariant("100.50"), QDate(1990, 1, 1), 0, 1},
            {2, "0002", "李四", "50% off", QVariant("200"), QDate(1985, 6, 15), 0, 0},
            {3, "0003", "王五", "a_b", QVariant("300.25"), QDate(2000, 12, 31), 1, 1},
            {4, "0004", "Zhao", "AbC", QVariant(), QDate(), 0, 0},
            {5, "0005", "zhao", "a\\b", QVariant("50"), QDate(1995, 3, 3), 0, 1},
            {6, "0006", "赵六", "ab", QVariant("75"), QDate(1970, 7, 7), 0, 0},
        };
        for (const Row &r : rows) {
            // An invalid pay or date is bound as null, not as zero or an empty string; dates go in
            // the form the database kind stores.
            db.exec("insert into gridcase (id, emp_no, emp_name, note, pay, born, cz, flag) values (?,?,?,?,?,?,?,?)",
                    {r.id, QString::fromUtf8(r.no), QString::fromUtf8(r.name), QString::fromUtf8(r.note),
                     r.pay.isValid() ? QVariant(r.pay.toString().toDouble()) : QVariant(),
                     r.born.isValid() ? Dialect::dateToDb(db.kind(), r.born) : QVariant(), r.cz, r.flag});
        }
    }

    // Opens the table in a model with the kinds a window would know.
    void openModel(GridModel &m, const QString &sql = "select * from gridcase order by id")
    {
        m.open(sql);
        m.setFieldKind("pay", FieldKind::Number);
        m.setFieldKind("born", FieldKind::Date);
        m.setFieldKind("flag", FieldKind::Bool);
        m.setFieldKind("id", FieldKind::Number);
    }

    // ids of the rows in display order
    static QList<int> ids(const GridModel &m)
    {
        QList<int> out;
        // Looked up by name, since a query may put id in another position.
        const int f = m.fieldIndex("id");
        m.forEachRow([&](int, const QVariantList &values) {
            out << values.value(f).toInt();
            return true;
        });
        return out;
    }

    TestDatabase t;
};
