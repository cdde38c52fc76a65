// The warehouse's categories and vendors: saving, the duplicate test, the
// limits of a vendor, deleting a code that items still name, and the
// category tree with its exact code match.

#include "database/dberror.h"
#include "tests/facilities/rawmaster_fixture.h"

namespace testfile_facilities_rawcodes_dbtest {

namespace {

using RawCodesTest = RawMasterDbTest;

// The third argument of save is the code the row is stored under: empty for a new row, the present
// code for a change. The test fixes two rows first, so that each refusal in the table has
// something to collide with.
TEST_F(RawCodesTest, SavingACategoryChecksTheFieldsAndTheCode)
{
    RawCodeStore s = categories();
    // The code comes back as stored: " 01 " went in with blanks around it and "01" is returned, so
    // a caller must go on with the returned code and not with what was typed.
    EXPECT_EQ(s.save({QStringLiteral(" 01 "), QStringLiteral(" 五金 ")}, QString()), QStringLiteral("01"));
    s.save({QStringLiteral("02"), QStringLiteral("劳保")}, QString());
    // Each case is one refused save: the typed code and name, the stored code it claims to change,
    // then the expected text and the field to blame. In the last case no row 08 exists any more,
    // so the refusal belongs to no field.
    const struct {
        const char *code, *name, *stored, *message;
        RawCodeField field;
    } cases[] = {
        {"", "电子", "", "该值不能为空!", RawCodeField::Code},
        {"03", " ", "", "该值不能为空!", RawCodeField::Name},
        {"01", "电子", "", "记录已经存在!", RawCodeField::Code},
        // a changed code may not take another row's
        {"02", "五金", "01", "记录已经存在!", RawCodeField::Code},
        {"09", "电子", "08", "该记录已被其他用户删除!", RawCodeField::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // A save that returns at all is the failure here. Only RawCodeRefused is caught, so a
        // database error would not pass for a refusal.
        try {
            s.save({QString::fromUtf8(c.code), QString::fromUtf8(c.name)}, QString::fromUtf8(c.stored));
            ADD_FAILURE() << "saved";
        } catch (const RawCodeRefused &r) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
            EXPECT_EQ(r.field, c.field);
        }
    }
    // Still the two rows saved at the start: none of the five refused saves wrote anything.
    EXPECT_EQ(rowsOf(s.table()), 2);
    // the name alone changes under the same code
    EXPECT_EQ(s.save({QStringLiteral("01"), QStringLiteral("五金配件")}, QStringLiteral("01")), QStringLiteral("01"));
    EXPECT_EQ(s.nameOf(QStringLiteral("01")), QStringLiteral("五金配件"));
    // a new code for the row
    s.save({QStringLiteral("01A"), QStringLiteral("五金配件")}, QStringLiteral("01"));
    // Saving 01A over stored code 01 renumbers the row instead of adding one, so the old code must
    // be gone.
    EXPECT_FALSE(s.exists(QStringLiteral("01")));
    EXPECT_EQ(s.nameOf(QStringLiteral("01A")), QStringLiteral("五金配件"));
}

TEST_F(RawCodesTest, AVendorCodeIsKeptInUpperCaseWithinItsLimits)
{
    RawCodeStore s = vendors();
    EXPECT_EQ(s.save({QStringLiteral("abc01"), QStringLiteral("东莞五金厂")}, QString()), QStringLiteral("ABC01"));
    // The row is stored as ABC01, yet the lookup takes the code in lower case too.
    EXPECT_TRUE(s.exists(QStringLiteral("abc01")));
    EXPECT_EQ(s.nameOf(QStringLiteral("ABC01")), QStringLiteral("东莞五金厂"));
    // Abc01 becomes ABC01 before the duplicate test, so the case of the letters cannot get a
    // second row past it.
    EXPECT_EQ(refusal([&] { s.save({QStringLiteral("Abc01"), QStringLiteral("别家")}, QString()); }),
              QStringLiteral("记录已经存在!"));
    // Eleven letters, one over the limit of ten, with a valid name, so only the code can cause the
    // refusal. The next check turns this round: a short code with a name of 21 characters.
    EXPECT_EQ(refusal([&] { s.save({QStringLiteral("ABCDEFGHIJK"), QStringLiteral("甲")}, QString()); }),
              QStringLiteral("供应商代号不能超过10个字符!"));
    EXPECT_EQ(refusal([&] { s.save({QStringLiteral("V2"), QString(21, QChar(0x4e59))}, QString()); }),
              QStringLiteral("供应商名称不能超过20个字符!"));
    // exactly at the limits
    EXPECT_EQ(s.save({QStringLiteral("abcdefghij"), QString(20, QChar(0x4e59))}, QString()), QStringLiteral("ABCDEFGHIJ"));
    // ABC01 and ABCDEFGHIJ; the three refused saves left no row.
    EXPECT_EQ(rowsOf(s.table()), 2);
}

TEST_F(RawCodesTest, GoodsAndMaterialsKeepTheirOwnLists)
{
    categories(WarehouseVariant::Goods).save({QStringLiteral("01"), QStringLiteral("五金")}, QString());
    // the same code in the other stock is no duplicate
    EXPECT_EQ(refusal([&] {
                  // An empty result from refusal means that nothing was refused.
                  categories(WarehouseVariant::Materials).save({QStringLiteral("01"), QStringLiteral("钢材")}, QString());
              }),
              QString());
    vendors(WarehouseVariant::Materials).save({QStringLiteral("V1"), QStringLiteral("钢材厂")}, QString());
    EXPECT_FALSE(vendors(WarehouseVariant::Goods).exists(QStringLiteral("V1")));
    EXPECT_EQ(categories(WarehouseVariant::Goods).nameOf(QStringLiteral("01")), QStringLiteral("五金"));
    EXPECT_EQ(categories(WarehouseVariant::Materials).nameOf(QStringLiteral("01")), QStringLiteral("钢材"));
    // The stores of the two variants work on different tables, which is why equal codes never
    // meet.
    EXPECT_NE(categories(WarehouseVariant::Goods).table(), categories(WarehouseVariant::Materials).table());
}

TEST_F(RawCodesTest, DeletingACodeInUseLeavesItsItemsAndSaysSoBefore)
{
    RawCodeStore cats = categories();
    cats.save({QStringLiteral("01"), QStringLiteral("五金")}, QString());
    cats.save({QStringLiteral("02"), QStringLiteral("劳保")}, QString());
    vendors().save({QStringLiteral("V1"), QStringLiteral("五金厂")}, QString());
    // A1 names category 01 and vendor V1, A2 the category only. The counts below follow from this:
    // two items for the category, one for the vendor.
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"), WarehouseVariant::Goods,
         QStringLiteral("V1"));
    item(QStringLiteral("A2"), QStringLiteral("螺母"), QStringLiteral("01"), QStringLiteral("五金"));
    // the materials' items of the same code are not this list's
    item(QStringLiteral("M1"), QStringLiteral("钢板"), QStringLiteral("01"), QStringLiteral("钢材"), WarehouseVariant::Materials);

    const RawCodeUses uses = cats.usesOf(QStringLiteral("01"));
    EXPECT_EQ(uses.items, 2);
    // No movement was entered in this test, so only items count as uses.
    EXPECT_EQ(uses.movements, 0);
    EXPECT_FALSE(cats.usesOf(QStringLiteral("02")).any());
    EXPECT_EQ(RawCodeUsesWarning(RawCodeKind::Category, QStringLiteral("01"), uses, QStringLiteral("删除")),
              QStringLiteral("类别代号 01 仍被2个物料使用,删除后这些资料仍记原代号。"));
    // With both counts above zero the text names both, items first: {1, 3} reads as one item and
    // three movements. In the text above, the zero count of movements is left out.
    EXPECT_EQ(RawCodeUsesWarning(RawCodeKind::Vendor, QStringLiteral("V1"), RawCodeUses{1, 3}, QStringLiteral("修改代号")),
              QStringLiteral("供应商代号 V1 仍被1个物料、3条进出记录使用,修改代号后这些资料仍记原代号。"));
    // No uses give an empty text, which a caller can take as nothing to warn about.
    EXPECT_TRUE(RawCodeUsesWarning(RawCodeKind::Category, QStringLiteral("02"), RawCodeUses{}, QStringLiteral("删除"))
                    .isEmpty());
    EXPECT_EQ(vendors().usesOf(QStringLiteral("v1")).items, 1);

    // remove does not refuse a code in use; the warning is left to the caller, who has to ask for
    // the uses before this point.
    cats.remove(QStringLiteral("01"));
    vendors().remove(QStringLiteral("V1"));
    EXPECT_FALSE(cats.exists(QStringLiteral("01")));
    EXPECT_TRUE(cats.exists(QStringLiteral("02")));
    // Deleting the codes does not reach into the items: A1 keeps its category number, category
    // name and vendor number although none of those rows exists now.
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("style_no")), QStringLiteral("01"));
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("style")), QStringLiteral("五金"));
    EXPECT_EQ(itemValue(QStringLiteral("A1"), QStringLiteral("vend_no")), QStringLiteral("V1"));
    EXPECT_EQ(itemValue(QStringLiteral("M1"), QStringLiteral("style_no"), WarehouseVariant::Materials), QStringLiteral("01"));
}

TEST_F(RawCodesTest, TheCategoryTreeMatchesCodesExactly)
{
    RawCodeStore cats = categories();
    // 011 begins with 01, so a match by prefix would also put B1 under 01.
    for (const auto &[code, name] : {std::pair{"01", "五金"}, std::pair{"011", "小五金"}, std::pair{"02", "劳保"}})
        cats.save({QString::fromUtf8(code), QString::fromUtf8(name)}, QString());
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("B1"), QStringLiteral("垫片"), QStringLiteral("011"), QStringLiteral("小五金"));
    item(QStringLiteral("A0"), QStringLiteral("铆钉"), QStringLiteral("01"), QStringLiteral("五金"));
    // Category 09 was never saved. Z1 therefore has no node to hang on and must not appear in the
    // tree, nor add a fourth node to it.
    item(QStringLiteral("Z1"), QStringLiteral("无类别"), QStringLiteral("09"), QStringLiteral("已删"));
    item(QStringLiteral("M1"), QStringLiteral("钢板"), QStringLiteral("01"), QStringLiteral("钢材"), WarehouseVariant::Materials);

    // items by name: 螺丝 before 铆钉
    const QList<RawCategoryNode> tree = RawCodeStore::categoryTree(db(), WarehouseVariant::Goods);
    ASSERT_EQ(tree.size(), 3);
    QStringList shown;
    for (const RawCategoryNode &n : tree) {
        QStringList items;
        for (const RawCategoryNode::Item &i : n.items)
            items << i.number;
        shown << n.code + u':' + items.join(u',');
    }
    // Nodes come by code, and 02 is listed although it has no items. Within 01 the order is by
    // name; by number it would be A0,A1.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("01:A1,A0"), QStringLiteral("011:B1"), QStringLiteral("02:")}))
        << shown.join(u' ').toStdString();
    EXPECT_EQ(tree.first().name, QStringLiteral("五金"));
}

// Two clerks adding the same code: the one who waits finds the other's row.
TEST_F(RawCodesTest, AnotherClerkAddingTheSameCodeMeanwhile)
{
    Database other;
    other.open(t.settings());
    RawCodeStore mine = vendors();
    {
        RawCodeStore theirs(other, WarehouseVariant::Goods, RawCodeKind::Vendor);
        // The insert below stays uncommitted as long as this transaction is open, so the other
        // connection meets a locked row and not a visible duplicate.
        Transaction held(other);
        other.exec(QStringLiteral("insert into %1 (vend_no,vender) values ('V1','甲厂')").arg(mine.table()));
        // Both connections run in this one thread, so the lock cannot be released while save is
        // waiting. Without a timeout the test would hang here.
        db().setLockTimeout(300);
        EXPECT_THROW(mine.save({QStringLiteral("V1"), QStringLiteral("乙厂")}, QString()), DbError);
        // The failed save has to end its own transaction; one left open would enclose the next
        // save on this connection.
        EXPECT_EQ(db().transactionDepth(), 0);
        held.commit();
    }
    // After the commit the row can be read, so the same attempt now ends in the ordinary duplicate
    // refusal instead of a DbError.
    EXPECT_EQ(refusal([&] { mine.save({QStringLiteral("v1"), QStringLiteral("乙厂")}, QString()); }),
              QStringLiteral("记录已经存在!"));
    EXPECT_EQ(mine.nameOf(QStringLiteral("V1")), QStringLiteral("甲厂"));
    EXPECT_EQ(rowsOf(mine.table()), 1);
}

}  // namespace

}  // namespace testfile_facilities_rawcodes_dbtest
