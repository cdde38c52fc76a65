/*
 * Fills a test database with persons, code lists and one priced production notice, and hands out
 * piece work entries that match it. The steps in prepare build on each other: the account comes
 * first, then persons and codes, then the notice with its product and processes, which refer to
 * those codes. Codes go through PieceCodeStore and the notice through JobFormStore, while persons
 * are inserted with plain SQL. Entry only builds a record in memory and leaves the database alone.
 */
#pragma once

// Account 200712 in both books with a few persons, the code lists of the
// piece wage and one production notice: J001 of customer C01 ordering the
// product P01, whose processes E01, E02 and E03 carry piece prices.

#include "database/database.h"
#include "database/dberror.h"
#include "payroll/jobformstore.h"
#include "payroll/piececodes.h"
#include "payroll/pieceworkstore.h"
#include "tests/common/testdb.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QDate>
#include <QString>

#include <gtest/gtest.h>

namespace PieceSetup {

// AddPerson spells this month out in its table name and Entry in its date, so all three have to
// change together.
inline const QString kMonth = QStringLiteral("200712");

inline void AddPerson(Database &db, const QString &empNo, const QString &name, const QString &deptNo,
                      const QString &deptment, int cz = 0)
{
    db.exec(QStringLiteral("insert into person200712 (emp_no, emp_name, dept_no, deptment, zw_name, gz_name, cz) "
                           "values (?,?,?,?,?,?,?)"),
            {empNo, name, deptNo, deptment, QStringLiteral("组长"), QStringLiteral("车工"), cz});
}

// The kind supplies the column names, so one helper serves customers, products and processes. It
// fills only code and name; a row that needs more columns is built by hand, as P01 is.
inline void AddCode(Database &db, const PieceCodeKind &kind, const QString &code, const QString &name)
{
    PieceCodeRow row;
    row.insert(kind.codeColumn, code);
    row.insert(kind.nameColumn, name);
    PieceCodeStore(db, kind, kMonth).save(row, QString());
}

// The message of a refusal, or "" when the call went through.
template <typename Fn>
QString Refusal(Fn &&fn)
{
    // Only PieceRefused becomes a message. Other exceptions pass through, so a database error
    // can't be mistaken for a refusal.
    try {
        fn();
    } catch (const PieceRefused &r) {
        return r.message;
    }
    return QString();
}

}  // namespace PieceSetup

// GoogleTest makes a new fixture object for each test, so the database member is set up anew each
// time.
class PieceFixture : public ::testing::Test {
public:
    void SetUp() override {}

    // What every test starts from, prepared once and copied for each test.
    static void prepare(Database &db)
    {
        using namespace PieceSetup;
        // Must come first, since the persons below are inserted into the account's person table.
        PayItemSetup::AddAttendanceAccount(db, kMonth);
        AddPerson(db, QStringLiteral("0001"), QStringLiteral("张三"), QStringLiteral("01"), QStringLiteral("车间"));
        AddPerson(db, QStringLiteral("0002"), QStringLiteral("李四"), QStringLiteral("01"), QStringLiteral("车间"));
        // Department 0101 begins with 01: a match by prefix on 01 takes 王五 along, an exact match
        // doesn't.
        AddPerson(db, QStringLiteral("0003"), QStringLiteral("王五"), QStringLiteral("0101"), QStringLiteral("一组"));
        AddPerson(db, QStringLiteral("0004"), QStringLiteral("赵六"), QStringLiteral("02"), QStringLiteral("包装"));
        AddPerson(db, QStringLiteral("0005"), QStringLiteral("钱七"), QStringLiteral("02"), QStringLiteral("包装"));
        // The one person with cz set to 1; the others keep the default 0.
        AddPerson(db, QStringLiteral("0009"), QStringLiteral("孙九"), QStringLiteral("01"), QStringLiteral("车间"), 1);

        AddCode(db, PieceCodeKind::customers(), QStringLiteral("C01"), QStringLiteral("华南贸易"));
        PieceCodeRow prd;
        prd.insert(QStringLiteral("prd_no"), QStringLiteral("P01"));
        prd.insert(QStringLiteral("prd_name"), QStringLiteral("衬衫"));
        prd.insert(QStringLiteral("unit"), QStringLiteral("PCS"));
        prd.insert(QStringLiteral("style"), QStringLiteral("L码"));
        PieceCodeStore(db, PieceCodeKind::products(), kMonth).save(prd, QString());
        // P02 has a code and a name but no unit or style, and the notice doesn't order it.
        AddCode(db, PieceCodeKind::products(), QStringLiteral("P02"), QStringLiteral("长裤"));
        AddCode(db, PieceCodeKind::processes(), QStringLiteral("E01"), QStringLiteral("裁剪"));
        AddCode(db, PieceCodeKind::processes(), QStringLiteral("E02"), QStringLiteral("车缝"));
        AddCode(db, PieceCodeKind::processes(), QStringLiteral("E03"), QStringLiteral("包装"));

        // Notice, product and processes are saved in this order because each call names the one
        // before: the product needs J001, and a process needs both J001 and P01.
        JobFormStore jobs(db);
        jobs.saveNotice({QStringLiteral("J001"), QStringLiteral("PO-1"), QStringLiteral("C01")}, QString());
        jobs.saveProduct(QStringLiteral("J001"), {QStringLiteral("P01"), QStringLiteral("1000")}, QString());
        jobs.saveProcess(QStringLiteral("J001"), QStringLiteral("P01"),
                         {QStringLiteral("E01"), QStringLiteral("件"), QStringLiteral("前片"), QStringLiteral("0.1")},
                         QString());
        // The prices of E02 and E03 have three decimals, which brings rounding into play: one
        // piece at 0.035 or 0.125 lies exactly halfway between two amounts of two decimals.
        jobs.saveProcess(QStringLiteral("J001"), QStringLiteral("P01"),
                         {QStringLiteral("E02"), QStringLiteral("件"), QString(), QStringLiteral("0.035")}, QString());
        jobs.saveProcess(QStringLiteral("J001"), QStringLiteral("P01"),
                         {QStringLiteral("E03"), QStringLiteral("件"), QString(), QStringLiteral("0.125")}, QString());
    }

    Database &db() { return t.db(); }

    // An entry of the notice J001, product P01 on a day of December 2007.
    static PieceWorkEntry Entry(int day, const QString &process, const QString &qty, const QString &price)
    {
        // The notice, customer and product fields repeat by hand what prepare saved, so a change
        // there has to be made here too. The day must be 1 to 31 for a valid date.
        PieceWorkEntry e;
        e.date = QDate(2007, 12, day);
        e.jobNo = QStringLiteral("J001");
        e.poNo = QStringLiteral("PO-1");
        e.custNo = QStringLiteral("C01");
        e.custName = QStringLiteral("华南贸易");
        e.prdNo = QStringLiteral("P01");
        e.prdName = QStringLiteral("衬衫");
        e.unit = QStringLiteral("PCS");
        // Process, quantity and price are taken as given. The price isn't looked up in the notice,
        // so a test can pass one that differs from it.
        e.extraNo = process;
        e.qty = qty;
        e.price = price;
        return e;
    }

    TestDatabase t{QStringLiteral("piece"), &PieceFixture::prepare};
};
