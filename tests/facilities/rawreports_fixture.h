/*
 * Writes stock rows straight into the warehouse tables with SQL, so no balance is calculated: a
 * test that needs bal or bf passes it in. item() and movement() each build a map of columns, merge
 * the caller's extra columns into it and hand it to insert(), while the variant and the purged
 * flag choose the table. Items have to be put in before their movements, because movement() reads
 * the name from the item master. clerkWith() replaces the administrator's login for the rest of a
 * test, and messages records what the program tells the user.
 */
#pragma once

// A fresh database logged in as the administrator, with helpers that put
// stock items and movements in the warehouse tables of either variant the
// way the warehouse windows leave them.

#include "database/dialect.h"
#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <QVariantMap>

class RawReportsDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base class has to come first, since the login needs the database it sets up.
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    QString table(WarehouseTable t, WarehouseVariant v = WarehouseVariant::Goods)
    {
        return Warehouse::table(t, v);
    }

    // An item of the master; extra columns (vender, weight, deptment ...) as given.
    void item(const QString &no, const QString &name, const QString &balance, const QString &minimum = QStringLiteral("0"),
              const QVariantMap &extra = {}, WarehouseVariant v = WarehouseVariant::Goods)
    {
        QVariantMap values{{QStringLiteral("style_no"), QStringLiteral("01")}, {QStringLiteral("style"), QStringLiteral("五金")},
                           {QStringLiteral("st_no"), no},           {QStringLiteral("stcode"), name},
                           {QStringLiteral("unit"), QStringLiteral("个")}, {QStringLiteral("bal"), balance},
                           {QStringLiteral("minbal"), minimum}};
        // Merged after the defaults, so an extra column with the same name replaces the default
        // instead of adding a second one.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            values.insert(it.key(), it.value());
        insert(table(WarehouseTable::Items, v), values);
    }

    // A receipt (fin) or an issue (fout) of an item, current or purged.
    void movement(const QString &no, const QDate &day, const QString &fin, const QString &fout, const QVariantMap &extra = {},
                  WarehouseVariant v = WarehouseVariant::Goods, bool purged = false)
    {
        const QString name = db().scalar(QStringLiteral("select stcode from %1 where st_no=?").arg(table(WarehouseTable::Items, v)),
                                         {no})
                                 .toString();
        // The kind follows from the receipt quantity alone: "12.25" gives I, "0" gives O. The
        // parse result is used unchecked, so fin must be a valid number.
        QVariantMap values{{QStringLiteral("prefix"), Decimal::parse(fin)->isZero() ? QStringLiteral("O") : QStringLiteral("I")},
                           {QStringLiteral("fdate"), Dialect::dateToDb(db().kind(), day)},
                           {QStringLiteral("style_no"), QStringLiteral("01")},
                           {QStringLiteral("style"), QStringLiteral("五金")},
                           {QStringLiteral("st_no"), no},
                           {QStringLiteral("stcode"), name},
                           {QStringLiteral("unit"), QStringLiteral("个")},
                           {QStringLiteral("fin"), fin},
                           {QStringLiteral("fout"), fout}};
        // Rows for the history table get their number here, counting from 1 in each test; rows for
        // the current movements are inserted without one.
        if (purged)
            values.insert(QStringLiteral("issue"), ++m_purgedIssue);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            values.insert(it.key(), it.value());
        insert(table(purged ? WarehouseTable::History : WarehouseTable::Movements, v), values);
    }

    void insert(const QString &tableName, const QVariantMap &values)
    {
        // One placeholder per column. keys() and values() of the map both follow key order, so
        // each value meets its own column. Table and column names cannot be bound and are
        // formatted into the statement.
        QStringList marks(values.size(), QStringLiteral("?"));
        db().exec(QStringLiteral("insert into %1 (%2) values (%3)").arg(tableName, values.keys().join(u','), marks.join(u',')),
                  values.values());
    }

    // A clerk with the rights of one menu item (by its caption) only.
    void clerkWith(const QString &caption, bool enable, bool exportRows, bool print)
    {
        // The login name has to equal the loginname of the row inserted below, since that row
        // carries the clerk's rights. The edit right is fixed at 0.
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', 'X', ?, ?, 0, ?, ?)"),
                  {caption, int(enable), int(exportRows), int(print)});
    }

    MessageRecorder messages;

private:
    int m_purgedIssue = 0;
};
