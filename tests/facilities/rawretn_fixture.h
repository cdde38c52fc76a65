#pragma once

// A fresh database with the shared data module on it, logged in as the
// administrator on the installed account, and two goods items: S001 工衣
// with 10 in stock from a receipt, S002 安全帽 with 5.

#include "database/database.h"
#include "database/dialect.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "facilities/rawitemstore.h"
#include "facilities/rawmovementstore.h"
#include "facilities/rawretn.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/programdbtest.h"

#include <QDate>
#include <QSqlQuery>
#include <functional>

class RawRetnDbTest : public ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        loginOnInstalledAccount();
        item(QStringLiteral("S001"), QStringLiteral("工衣"), QStringLiteral("件"));
        item(QStringLiteral("S002"), QStringLiteral("安全帽"), QStringLiteral("顶"));
        receipt(QStringLiteral("S001"), QStringLiteral("10"));
        receipt(QStringLiteral("S002"), QStringLiteral("5"));
    }

    void item(const QString &stNo, const QString &stcode, const QString &unit)
    {
        RawItem item;
        item.style_no = QStringLiteral("01");
        item.style = QStringLiteral("劳保");
        item.st_no = stNo;
        item.stcode = stcode;
        item.ststyle = QStringLiteral("标准");
        item.unit = unit;
        RawItemStore(db(), WarehouseVariant::Goods).save(item, QString());
    }
    // A receipt into stock, through the movements' store.
    void receipt(const QString &stNo, const QString &qty)
    {
        RawMovement m;
        m.st_no = stNo;
        m.fdate = QDate(2026, 12, 1);
        m.fin = *Decimal::parse(qty);
        RawMovementStore(db(), WarehouseVariant::Goods).save(m);
    }

    RawRetnRow lending(const QString &empName, const QString &stNo, const QString &barcode, const QString &qty)
    {
        RawRetnRow r;
        r.fdate = QDate(2026, 12, 5);
        r.empNo = QStringLiteral("E001");
        r.empName = empName;
        r.stNo = stNo;
        r.barcode = barcode;
        r.fout = *Decimal::parse(qty);
        return r;
    }
    RawRetnRow returning(const QString &empName, const QString &stNo, const QString &barcode, const QString &qty)
    {
        RawRetnRow r = lending(empName, stNo, barcode, QStringLiteral("0"));
        r.fout = Decimal();
        r.fin = *Decimal::parse(qty);
        r.fdate = QDate(2026, 12, 9);
        return r;
    }

    // The item's balance in the master, normalised ("8", "7.5").
    QString balance(const QString &stNo)
    {
        return Decimal::fromVariantOrZero(db().scalar(QStringLiteral("select bal from rawst where st_no=?"), {stNo}))
            .normalized()
            .toString();
    }
    // The register row's movements: "kind item fin/fout bf->bal", in issue order.
    QStringList movements(qint64 retnIssue)
    {
        QStringList out;
        QSqlQuery q = db().query(
            QStringLiteral("select prefix, st_no, fin, fout, bf, bal from raw where retn_iss=? order by issue"), {retnIssue});
        while (nextRow(q)) {
            auto n = [&](int i) { return Decimal::fromVariantOrZero(q.value(i)).normalized().toString(); };
            out << QStringLiteral("%1 %2 %3/%4 %5->%6")
                       .arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), n(2), n(3), n(4), n(5));
        }
        return out;
    }
    int count(const QString &table)
    {
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }

    // The message a refused change gave, or "" when it went through.
    static QString refusal(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const RawRetnRefused &e) {
            return e.message;
        }
        return QString();
    }

    RawRetnStore store() { return RawRetnStore(db()); }
    MessageRecorder messages;
};
