/*
 * Writes items and movements through the program's own stores and reads the results back with
 * plain SQL, so a test compares what the tables hold. Amounts come back as normalized text, so 5
 * and 5.00 read the same. The warehouse variant picks the tables, and a test has to pass the same
 * one when writing and when reading. The helpers work on the fixture's own connection; a test that
 * needs a second one builds its stores on that.
 */
#pragma once

// A fresh database with a few warehouse items, and helpers that read the
// balance chain back.

#include "database/database.h"
#include "database/rowread.h"
#include "facilities/rawitemstore.h"
#include "facilities/rawmovementstore.h"
#include "facilities/rawrefused.h"
#include "facilities/warehousevariant.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <QSqlQuery>
#include <functional>

class RawDbTest : public ProgramDbTest {
protected:
    static QString goods(WarehouseTable t) { return Warehouse::table(t, WarehouseVariant::Goods); }

    // An item of the category 01 螺丝 with minimum stock 0.
    RawItem addItem(WarehouseVariant v, const QString &stNo, const QString &name)
    {
        RawItem item;
        item.style_no = QStringLiteral("01");
        item.style = QStringLiteral("螺丝");
        item.st_no = stNo;
        item.stcode = name;
        item.unit = QStringLiteral("个");
        RawItemStore(db(), v).save(item, QString());
        return item;
    }

    // A receipt (positive) or an issue (negative quantity) of the item.
    RawMovement move(WarehouseVariant v, const QString &stNo, int quantity, const QDate &date = QDate(2026, 3, 2))
    {
        // The sign picks the column and the amount is stored positive: 5 gives fin 5 and fout 0,
        // -1 gives fin 0 and fout 1. Zero leaves both at 0.
        RawMovement m;
        m.st_no = stNo;
        m.fdate = date;
        m.fin = quantity > 0 ? Decimal(quantity) : Decimal(0);
        m.fout = quantity < 0 ? Decimal(-quantity) : Decimal(0);
        RawMovementStore(db(), v).save(m);
        return m;
    }

    // The item's movements as "bf>bal" in issue order.
    QStringList chain(WarehouseVariant v, const QString &stNo, WarehouseTable t = WarehouseTable::Movements)
    {
        // In an unbroken chain each row's bf is the bal of the row before: a receipt of 5 and then
        // an issue of 1 read "0>5", "5>4". Order follows the issue number, not fdate.
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("select bf,bal from %1 where st_no=? order by issue").arg(Warehouse::table(t, v)),
                                 {stNo});
        while (nextRow(q))
            out << Decimal::fromVariantOrZero(q.value(0)).normalized().toString() + u'>'
                       + Decimal::fromVariantOrZero(q.value(1)).normalized().toString();
        return out;
    }

    QString itemBalance(WarehouseVariant v, const QString &stNo)
    {
        // A null balance reads as "0" here, so use rows() to tell whether the item has a row at
        // all.
        return Decimal::fromVariantOrZero(
                   db().scalar(QStringLiteral("select bal from %1 where st_no=?").arg(Warehouse::table(WarehouseTable::Items, v)),
                               {stNo}))
            .normalized()
            .toString();
    }

    QString openingBalance(WarehouseVariant v, const QString &stNo)
    {
        // Unlike itemBalance(), this keeps a missing balance apart from a zero one: "none" against
        // "0".
        const QVariant bal = db().scalar(
            QStringLiteral("select bal from %1 where st_no=?").arg(Warehouse::table(WarehouseTable::OpeningBalances, v)),
            {stNo});
        return bal.isValid() ? Decimal::fromVariantOrZero(bal).normalized().toString() : QStringLiteral("none");
    }

    int rows(const QString &table, const QString &stNo)
    {
        return db().scalar(QStringLiteral("select count(*) from %1 where st_no=?").arg(table), {stNo}).toInt();
    }

    // The refusal's message and field ("message@field"), or "" when the
    // action went through.
    static QString refusal(const std::function<void()> &action)
    {
        // Only RawRefused is turned into text; any other exception passes through and fails the
        // test.
        try {
            action();
        } catch (const RawRefused &e) {
            return e.field.isEmpty() ? e.message : e.message + u'@' + e.field;
        }
        return QString();
    }
};
