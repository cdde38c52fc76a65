/*
 * Builds a small goods warehouse in a test database and gives the tests short helpers to write
 * movements and read figures back. SetUp prepares the database and the login; a test then calls
 * buildWarehouse before move, because move copies the item's columns from its row. Movements go
 * through RawMovementStore, so the balances come from its saves, while categories and items are
 * plain inserts.
 */
#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account, and a small goods warehouse:
// categories 01 文具 and 011 文具(新), 02 劳保; items A01 铅笔 and A02 橡皮
// (01), B01 手套 (011), C01 口罩 (02). Movements are made through the
// movement store, as the editor makes them.

#include "core/loginstate.h"
#include "database/database.h"
#include "database/rowread.h"

#include <QSqlQuery>
#include "facilities/rawmovementstore.h"
#include "facilities/warehousevariant.h"
#include "kernel/decimal.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>

class RawMoveDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    QString table(WarehouseTable t, WarehouseVariant v = WarehouseVariant::Goods) const
    {
        return Warehouse::table(t, v);
    }

    void category(const QString &code, const QString &name, WarehouseVariant v = WarehouseVariant::Goods)
    {
        db().exec(QStringLiteral("insert into %1 (style_no,style) values (?,?)").arg(table(WarehouseTable::Categories, v)),
                  {code, name});
    }
    void item(const QString &no, const QString &name, const QString &categoryCode, const QString &categoryName,
              WarehouseVariant v = WarehouseVariant::Goods)
    {
        // The item starts with a balance of 0. Its category code and name are stored as passed,
        // without a lookup, so the caller has to keep them in step with the rows made by category.
        db().exec(QStringLiteral("insert into %1 (style_no,style,st_no,stcode,ststyle,unit,bal,minbal,place) "
                                 "values (?,?,?,?,?,?,0,0,1)")
                      .arg(table(WarehouseTable::Items, v)),
                  {categoryCode, categoryName, no, name, QStringLiteral("标准"), QStringLiteral("个")});
    }
    void buildWarehouse()
    {
        category(QStringLiteral("01"), QStringLiteral("文具"));
        category(QStringLiteral("011"), QStringLiteral("文具(新)"));
        category(QStringLiteral("02"), QStringLiteral("劳保"));
        item(QStringLiteral("A01"), QStringLiteral("铅笔"), QStringLiteral("01"), QStringLiteral("文具"));
        item(QStringLiteral("A02"), QStringLiteral("橡皮"), QStringLiteral("01"), QStringLiteral("文具"));
        item(QStringLiteral("B01"), QStringLiteral("手套"), QStringLiteral("011"), QStringLiteral("文具(新)"));
        item(QStringLiteral("C01"), QStringLiteral("口罩"), QStringLiteral("02"), QStringLiteral("劳保"));
    }

    // A receipt (fin > 0) or an issue (fout > 0) of the item; its issue.
    qint64 move(const QString &itemNo, int fin, int fout, const QString &empName = QString(),
                const QString &deptment = QString(), const QDate &date = QDate(2026, 12, 1),
                WarehouseVariant v = WarehouseVariant::Goods)
    {
        RawMovement m;
        m.st_no = itemNo;
        m.fdate = date;
        m.fin = Decimal(fin);
        m.fout = Decimal(fout);
        m.price = Decimal(2);
        m.emp_name = empName;
        m.deptment = deptment;
        // Takes the name, category and unit from the item's row in the same variant. For an
        // unknown number no row comes back, those fields stay empty and the save is still tried.
        QSqlQuery q = db().query(QStringLiteral("select stcode,style_no,style,unit from %1 where st_no=?")
                                     .arg(table(WarehouseTable::Items, v)),
                                 {itemNo});
        if (nextRow(q)) {
            m.stcode = q.value(0).toString();
            m.style_no = q.value(1).toString();
            m.style = q.value(2).toString();
            m.unit = q.value(3).toString();
        }
        m.prefix = fin > 0 ? QStringLiteral("I") : QStringLiteral("O");
        // The save puts the new movement's number into m.issue, which the tests use as the handle
        // for later lookups.
        RawMovementStore(db(), v).save(m);
        return m.issue;
    }

    QString valueOf(qint64 issue, const QString &column, WarehouseTable t = WarehouseTable::Movements)
    {
        // Column and table names cannot be bound as parameters, so they are set into the text; the
        // issue is bound. The table is the goods one, as table is called without a variant.
        const QVariant v = db().scalar(QStringLiteral("select %1 from %2 where issue=?").arg(column, table(t)), {issue});
        // NULL gives an empty string and so stays distinct from a stored zero, which gives "0".
        // Trailing zeros are dropped, so 7.00 compares as "7".
        return v.isNull() ? QString() : Decimal::fromVariantOrZero(v).normalized().toString();
    }
    QString itemBalance(const QString &itemNo)
    {
        return Decimal::fromVariantOrZero(
                   db().scalar(QStringLiteral("select bal from %1 where st_no=?").arg(table(WarehouseTable::Items)),
                               {itemNo}))
            .normalized()
            .toString();
    }

    // GoogleTest makes a new fixture object for each test, so one test's messages do not reach the
    // next.
    MessageRecorder messages;
};
