// The pre-printed payslip layout as the database keeps it (gzttdform): the
// six fixed fields of a new database, a place saved and read back at the
// same millimetres, and a save that finds its row by the field.

#include "database/database.h"
#include "database/dberror.h"
#include "payroll/pretprintlayout.h"
#include "tests/common/testdb.h"

#include <QImage>

#include <gtest/gtest.h>

namespace testfile_payroll_pretprintlayout_dbtest {

using namespace Qt::StringLiterals;
using namespace PretPrint;

namespace {

class PretPrintLayoutTest : public ::testing::Test {
protected:
    Database &db() { return t.db(); }
    Placement placement(const QList<Placement> &all, const QString &caption)
    {
        for (const Placement &p : all)
            if (p.caption == caption)
                return p;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }
    TestDatabase t;
};

// The stock places are the stock stationery's pixels at its 96 pixels per inch.
TEST_F(PretPrintLayoutTest, ANewDatabaseHoldsTheSixFieldsAtTheStockPlaces)
{
    const QList<Placement> all = LayoutStore(db()).placements();
    QStringList captions;
    for (const Placement &p : all)
        captions << p.caption;
    EXPECT_EQ(captions, (QStringList{kBankNo, kCompany, kDeptment, kEmpName, kMonth, kYear}));  // by fldname

    const PictureScale stock = PictureScale::of(blankStationery());
    for (const Placement &p : all) {
        EXPECT_EQ(p.leftMm, stock.mmX(p.pleft)) << p.caption.toStdString();
        EXPECT_EQ(p.topMm, stock.mmY(p.ptop)) << p.caption.toStdString();
    }
    const Placement name = placement(all, kEmpName);
    EXPECT_EQ(QPoint(name.pleft, name.ptop), QPoint(283, 87));
    EXPECT_EQ(name.leftMm.toString(2), u"74.88"_s);
}

// Placed on a 300 pixels-per-inch scan, read back on another connection
// (another workstation): the same millimetres and pixels.
TEST_F(PretPrintLayoutTest, APlaceSavedIsReadBackAtTheSameMillimetres)
{
    QImage scan(2700, 1050, QImage::Format_RGB32);
    scan.setDotsPerMeterX(11811);
    scan.setDotsPerMeterY(11811);
    const PictureScale scale = PictureScale::of(scan);
    LayoutStore store(db());
    const Placement moved = placedAtPixels(placement(store.placements(), kBankNo), QPoint(1357, 261), scale);
    EXPECT_EQ(moved.leftMm.toString(2), u"114.89"_s);  // 1357 x 25.4 / 300
    EXPECT_EQ(moved.topMm.toString(2), u"22.10"_s);
    store.save(moved);

    Database other;
    other.open(t.settings());
    const QList<Placement> back = LayoutStore(other).placements();
    EXPECT_EQ(placement(back, kBankNo), moved);
    EXPECT_EQ(pixelsOf(placement(back, kBankNo), scale), QPoint(1357, 261));
    // the other rows are untouched
    EXPECT_EQ(placement(back, kEmpName).leftMm.toString(2), u"74.88"_s);
}

// The row is found by the field, whatever key the placement carries (the
// grid's cursor may be on another row).
TEST_F(PretPrintLayoutTest, ASaveGoesToTheRowOfItsField)
{
    LayoutStore store(db());
    Placement p = placement(store.placements(), kBankNo);
    p.fldname = u"company"_s;
    p.leftMm = Decimal::fromUnits(5000, 2);
    store.save(p);
    const QList<Placement> back = store.placements();
    EXPECT_EQ(placement(back, kBankNo).leftMm.toString(2), u"50.00"_s);
    EXPECT_EQ(placement(back, kCompany).leftMm.toString(2), u"43.13"_s);
}

// A field whose row was deleted is reported, and the other places of the
// same save are not written either.
TEST_F(PretPrintLayoutTest, AFieldWithoutRowChangesNothing)
{
    LayoutStore store(db());
    const QList<Placement> before = store.placements();
    db().exec(u"delete from gzttdform where caption=?"_s, {kMonth});
    Placement year = placement(before, kYear);
    year.leftMm = Decimal(10);
    Placement month = placement(before, kMonth);
    month.leftMm = Decimal(20);
    try {
        store.saveAll({year, month});
        ADD_FAILURE() << "saved";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(kMonth));
    }
    EXPECT_EQ(placement(store.placements(), kYear), placement(before, kYear));
}

// Another workstation holding the 年 row (PostgreSQL) or the database
// (SQLite): the save of 年 and 月 fails whole, and works once it lets go.
TEST_F(PretPrintLayoutTest, ASaveWhileAnotherWorkstationHoldsTheRowChangesNothing)
{
    LayoutStore store(db());
    const QList<Placement> before = store.placements();
    Placement year = placement(before, kYear);
    year.leftMm = Decimal(150);
    Placement month = placement(before, kMonth);
    month.leftMm = Decimal(170);

    Database other;
    other.open(t.settings());
    Transaction held(other);
    other.exec(u"update gzttdform set pleft=pleft where caption=?"_s, {kYear});
    db().setLockTimeout(300);
    EXPECT_THROW(store.saveAll({month, year}), DbError);
    EXPECT_EQ(db().transactionDepth(), 0);
    held.rollback();
    EXPECT_EQ(store.placements(), before);

    store.saveAll({month, year});
    EXPECT_EQ(placement(store.placements(), kYear).leftMm.toString(2), u"150.00"_s);
    EXPECT_EQ(placement(store.placements(), kMonth).leftMm.toString(2), u"170.00"_s);
}

// A row of another field is listed and left alone.
TEST_F(PretPrintLayoutTest, ARowOfAnotherFieldIsListedAndLeftAlone)
{
    db().exec(u"insert into gzttdform (fldname, caption, pleft, ptop) values (?,?,?,?)"_s, {u"zz"_s, u"备注"_s, 5, 6});
    const QList<Placement> all = LayoutStore(db()).placements();
    ASSERT_EQ(all.size(), 7);
    EXPECT_EQ(all.last().caption, u"备注"_s);
    EXPECT_FALSE(isFixedCaption(all.last().caption));
}

}  // namespace

}  // namespace testfile_payroll_pretprintlayout_dbtest
