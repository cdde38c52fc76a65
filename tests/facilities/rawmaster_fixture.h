#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account, and helpers that put warehouse
// rows in place the way the clerks' windows leave them.

#include "database/database.h"
#include "database/dialect.h"
#include "kernel/decimal.h"
#include "facilities/rawcodes.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <QSqlQuery>
#include <functional>

class RawMasterDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
    }

    RawCodeStore categories(WarehouseVariant v = WarehouseVariant::Goods)
    {
        return RawCodeStore(db(), v, RawCodeKind::Category);
    }
    RawCodeStore vendors(WarehouseVariant v = WarehouseVariant::Goods)
    {
        return RawCodeStore(db(), v, RawCodeKind::Vendor);
    }

    // An item row as the item editor leaves a new one (balance 0, cabinet 1).
    void item(const QString &no, const QString &name, const QString &category, const QString &categoryName,
              WarehouseVariant v = WarehouseVariant::Goods, const QString &vendor = QString())
    {
        db().exec(QStringLiteral("insert into %1 (style_no,style,st_no,stcode,ststyle,unit,bal,minbal,place,vend_no)"
                                 " values (?,?,?,?,'','个',0,0,1,?)")
                      .arg(Warehouse::table(WarehouseTable::Items, v)),
                  {category, categoryName, no, name, vendor});
    }
    QString itemValue(const QString &no, const QString &column, WarehouseVariant v = WarehouseVariant::Goods)
    {
        return db()
            .scalar(QStringLiteral("select %1 from %2 where st_no=?").arg(column, Warehouse::table(WarehouseTable::Items, v)),
                    {no})
            .toString()
            .trimmed();
    }
    // A movement as the balance rules leave it: it starts from the item's
    // last balance. Receipts have fin, issues fout.
    void movement(const QString &no, const QDate &day, const QString &fin, const QString &fout,
                  const QString &dept = QString(), WarehouseVariant v = WarehouseVariant::Goods)
    {
        const QString raw = Warehouse::table(WarehouseTable::Movements, v);
        const Decimal bf = Decimal::fromVariantOrZero(
            db().scalar(QStringLiteral("select bal from %1 where st_no=? order by issue desc limit 1").arg(raw), {no}));
        const Decimal bal = bf + *Decimal::parse(fin) - *Decimal::parse(fout);
        db().exec(QStringLiteral("insert into %1 (prefix,fdate,style_no,style,st_no,stcode,unit,bf,fin,fout,bal,"
                                 "deptment) select ?,?,style_no,style,st_no,stcode,unit,?,?,?,?,? from %2 where st_no=?")
                      .arg(raw, Warehouse::table(WarehouseTable::Items, v)),
                  {fin != QStringLiteral("0") ? QStringLiteral("I") : QStringLiteral("O"),
                   Dialect::dateToDb(db().kind(), day), bf.toString(), fin, fout, bal.toString(), dept, no});
        db().exec(QStringLiteral("update %1 set bal=? where st_no=?").arg(Warehouse::table(WarehouseTable::Items, v)),
                  {bal.toString(), no});
    }
    QStringList movementsOf(const QString &no, WarehouseVariant v = WarehouseVariant::Goods)
    {
        QSqlQuery q = db().query(QStringLiteral("select stcode,style_no,bal from %1 where st_no=? order by issue")
                                     .arg(Warehouse::table(WarehouseTable::Movements, v)),
                                 {no});
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed() + u'/' + q.value(1).toString().trimmed() + u'/' +
                       Decimal::fromVariantOrZero(q.value(2)).normalized().toString();
        return out;
    }
    int rowsOf(const QString &table) { return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }

    // A clerk (操作员) with the rights of one window only.
    void clerkWith(const QString &menuName, const QString &caption, bool edit, bool exportRows, bool print)
    {
        dmsys.LoginName = QStringLiteral("clerk");
        dmsys.UserRole = QStringLiteral("操作员");
        db().exec(QStringLiteral("delete from admission where loginname='clerk'"));
        db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                                 "values ('clerk', ?, ?, 1, ?, ?, ?)"),
                  {menuName, caption, int(edit), int(exportRows), int(print)});
    }

    // The message a refused change gave, or "" when it went through.
    static QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const RawCodeRefused &e) {
            return e.message;
        }
        return QString();
    }

    MessageRecorder messages;
};
