// The texts of the movement window's tree and tabs, the kind a
// movement takes from its typed quantities, and the captions of its columns.

#include "facilities/rawmoveform.h"
#include "facilities/rawcaptions.h"
#include "facilities/rawmovelists.h"

#include <gtest/gtest.h>

namespace testfile_facilities_rawmovetext_test {

TEST(RawMoveText, TreeAndTabTextsTogetherAndApart)
{
    const RawCategory c{QStringLiteral("01"), QStringLiteral("文具")};
    EXPECT_EQ(RawMoveIndex::categoryNodeText(c), QStringLiteral("文具[01]"));
    EXPECT_EQ(RawMoveIndex::tabText(c), QStringLiteral("&01. 文具"));
    EXPECT_EQ(RawMoveIndex::itemNodeText({QStringLiteral("A01"), QStringLiteral("铅笔")}), QStringLiteral("铅笔(A01)"));

    const struct {
        const char *tab;
        const char *code;
    } tabs[] = {
        {"&01. 文具", "01"},
        {"&011. 文具(新)", "011"},
        {"&A.B. 劳保", "A"},  // the code ends at the first dot
        {"没有代号", ""},
    };
    for (const auto &t : tabs)
        EXPECT_EQ(RawMoveIndex::tabCode(QString::fromUtf8(t.tab)), QString::fromUtf8(t.code)) << t.tab;

    const struct {
        const char *node;
        const char *no;
    } nodes[] = {
        {"铅笔(A01)", "A01"},
        {"手套(大)(B2)", "B2"},  // a name with brackets of its own
        {"文具[01]", ""},
        {"铅笔(A01", ""},
    };
    for (const auto &n : nodes)
        EXPECT_EQ(RawMoveIndex::itemNoOfNode(QString::fromUtf8(n.node)), QString::fromUtf8(n.no)) << n.node;
}

TEST(RawMoveText, KindFollowsTheFieldLeftLast)
{
    const Decimal zero;
    const Decimal five(5);
    const struct {
        Decimal fin, fout;
        const char *current;
        const char *afterReceipt;
        const char *afterIssue;
    } cases[] = {
        {five, zero, "O", "I", "I"},
        {zero, five, "I", "O", "O"},
        // both typed: the field left decides (the save refuses both anyway)
        {five, five, "", "I", "O"},
        // neither: the kind stays
        {zero, zero, "O", "O", "O"},
        {zero, zero, "I", "I", "I"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RawMoveForm::prefixAfterReceipt(c.fin, c.fout, QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.afterReceipt));
        EXPECT_EQ(RawMoveForm::prefixAfterIssue(c.fin, c.fout, QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.afterIssue));
    }
}

// The captions pick lists show for the warehouse's columns: goods say 物料,
// materials 材料; a column without one shows as it is.
TEST(RawCaptions, ColumnsByVariant)
{
    const struct {
        WarehouseVariant variant;
        const char *column;
        const char *caption;
    } cases[] = {
        {WarehouseVariant::Goods, "st_no", "物料编号"},      {WarehouseVariant::Materials, "ST_NO", "材料编号"},
        {WarehouseVariant::Goods, "stcode", "物料名称"},     {WarehouseVariant::Materials, "stcode", "材料名称"},
        {WarehouseVariant::Goods, "bal", "余数"},            {WarehouseVariant::Materials, "ststyle", "规格"},
        {WarehouseVariant::Goods, "style_no", "类别代号"},   {WarehouseVariant::Goods, "vender", "供应商名称"},
        {WarehouseVariant::Goods, "memo_x", "memo_x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Warehouse::columnCaption(c.variant, QString::fromLatin1(c.column)), QString::fromUtf8(c.caption))
            << c.column;
}

}  // namespace testfile_facilities_rawmovetext_test
