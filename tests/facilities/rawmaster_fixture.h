#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account, and helpers that put warehouse
// rows in place the way the clerks' windows leave them.

#include "database/database.h"
#include "database/rowread.h"
#include "kernel/decimal.h"
#include "facilities/rawcodes.h"
#include "facilities/rawitemstore.h"
#include "facilities/rawmovementstore.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include "core/grid/gridmodel.h"

#include <QDate>
#include <QLineEdit>
#include <QTest>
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

    // An item as the item editor saves a new one (balance 0, cabinet 1).
    void item(const QString &no, const QString &name, const QString &category, const QString &categoryName,
              WarehouseVariant v = WarehouseVariant::Goods, const QString &vendor = QString())
    {
        RawItem it;
        it.style_no = category;
        it.style = categoryName;
        it.st_no = no;
        it.stcode = name;
        it.unit = QStringLiteral("个");
        it.vend_no = vendor;
        RawItemStore(db(), v).save(it, QString());
    }
    QString itemValue(const QString &no, const QString &column, WarehouseVariant v = WarehouseVariant::Goods)
    {
        return db()
            .scalar(QStringLiteral("select %1 from %2 where st_no=?").arg(column, Warehouse::table(WarehouseTable::Items, v)),
                    {no})
            .toString()
            .trimmed();
    }
    // A receipt (fin) or an issue (fout) of the item, saved as the movement
    // editor saves it.
    void movement(const QString &no, const QDate &day, const QString &fin, const QString &fout,
                  const QString &dept = QString(), WarehouseVariant v = WarehouseVariant::Goods)
    {
        RawMovement m;
        // the item's columns, as the editor's picker copies them
        if (const std::optional<RawItem> it = RawItemStore(db(), v).item(no)) {
            m.style_no = it->style_no;
            m.style = it->style;
            m.stcode = it->stcode;
            m.ststyle = it->ststyle;
            m.unit = it->unit;
        }
        m.st_no = no;
        m.fdate = day;
        m.fin = *Decimal::parse(fin);
        m.fout = *Decimal::parse(fout);
        m.deptment = dept;
        RawMovementStore(db(), v).save(m);
    }
    QStringList movementsOf(const QString &no, WarehouseVariant v = WarehouseVariant::Goods)
    {
        QSqlQuery q = db().query(QStringLiteral("select stcode,style_no,bal from %1 where st_no=? order by issue")
                                     .arg(Warehouse::table(WarehouseTable::Movements, v)),
                                 {no});
        QStringList out;
        while (nextRow(q))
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

    // A field of every row of a window's grid, trimmed.
    static QStringList column(GridModel *m, const QString &field)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->value(r, field).toString().trimmed();
        return out;
    }
    // Typed key by key where the test keys reach (ASCII), else set.
    static void type(QLineEdit *e, const QString &text)
    {
        e->clear();
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(e, text);
        else
            e->setText(text);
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
