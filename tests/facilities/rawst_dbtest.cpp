// The item master's logic: the editor's checks in their order, saving with
// a new number carried into the movements, and the three reports' rows.

#include "database/dberror.h"
#include "facilities/rawitemedit.h"
#include "facilities/rawstreports.h"
#include "tests/common/reporttexts.h"
#include "tests/facilities/rawmaster_fixture.h"

namespace testfile_facilities_rawst_dbtest {

namespace {

// Tests the item master without windows: the editor's checks, saving and loading, and the rows and
// page texts of the reports. The fixture seeds items and movements, RawItemEdit works on a single
// item, and RawStReports turns a range into rows that are laid out and read back as text. A save
// is told the number the item had before, empty for a new one, and gives back the stored number or
// an empty string with the reason in the refusal. Goods and materials are separate variants, and
// one number may stand in both.
class RawStTest : public RawMasterDbTest {
protected:
    // A new editor is built for each call, so a load after a save shows what reached the database
    // and not something an earlier object remembered.
    RawItemEdit edit(WarehouseVariant v = WarehouseVariant::Goods) { return RawItemEdit(db(), v); }
    static RawItemInput input(const QString &no, const QString &name)
    {
        // Starts from the editor's own blank item and fills the five texts that may not be empty.
        // The minimum stock keeps its blank default, which passes the check as it stands.
        RawItemInput in = RawItemEdit::blank();
        in.styleNo = QStringLiteral("01");
        in.style = QStringLiteral("五金");
        in.number = no;
        in.name = name;
        in.unit = QStringLiteral("个");
        return in;
    }
    static QStringList column(const RowSet &rows, const QString &field)
    {
        // The values keep the order of the rows, so a comparison also tests the sorting.
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, field).toString();
        return out;
    }
};

TEST_F(RawStTest, TheEditorsChecksComeInTheirOrder)
{
    // These two items supply the taken numbers and names. A2 has a Latin name because the cases
    // about upper and lower case need letters.
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("A2"), QStringLiteral("Bolt"), QStringLiteral("01"), QStringLiteral("五金"));
    // The input is taken by value, so each case changes a copy and the shared base stays valid for
    // the next.
    const auto with = [](RawItemInput in, const std::function<void(RawItemInput &)> &change) {
        change(in);
        return in;
    };
    // Neither B1 nor 垫片 is in use, so a case derived from this input is refused for its one change
    // alone.
    const RawItemInput ok = input(QStringLiteral("B1"), QStringLiteral("垫片"));
    // The member stored is the number the item was opened with, empty for a new item. An empty
    // message together with the field None means the input is accepted.
    const struct {
        const char *what;
        RawItemInput in;
        const char *stored;
        const char *message;
        RawItemField field;
    } cases[] = {
        {"number taken", input(QStringLiteral("a1"), QStringLiteral("垫片")), "", "此物料代号已经存在!", RawItemField::Number},
        // the number comes first, then the name
        {"both taken", input(QStringLiteral("A1"), QStringLiteral("Bolt")), "", "此物料代号已经存在!", RawItemField::Number},
        {"name taken in another case", input(QStringLiteral("B1"), QStringLiteral("BOLT")), "", "此物料名称已经存在!",
         RawItemField::Name},
        {"renamed onto another", input(QStringLiteral("A2"), QStringLiteral("螺丝")), "A1", "此物料代号已经存在!",
         RawItemField::Number},
        {"own name in another case", input(QStringLiteral("A2"), QStringLiteral("bolt")), "A2", "", RawItemField::None},
        {"own number kept", input(QStringLiteral("A1"), QStringLiteral("螺丝")), "A1", "", RawItemField::None},
        {"no category", with(ok, [](RawItemInput &i) { i.styleNo.clear(); }), "", "该值不能为空!", RawItemField::Category},
        {"no category name", with(ok, [](RawItemInput &i) { i.style.clear(); }), "", "该值不能为空!",
         RawItemField::CategoryName},
        {"no number", with(ok, [](RawItemInput &i) { i.number = QStringLiteral(" "); }), "", "该值不能为空!",
         RawItemField::Number},
        {"no name", with(ok, [](RawItemInput &i) { i.name.clear(); }), "", "该值不能为空!", RawItemField::Name},
        {"no unit", with(ok, [](RawItemInput &i) { i.unit.clear(); }), "", "该值不能为空!", RawItemField::Unit},
        {"no minimum stock", with(ok, [](RawItemInput &i) { i.minStock.clear(); }), "", "该值不能为空!",
         RawItemField::MinStock},
        // The old editor counted a minimum stock of 0 as empty and refused
        // the item; 0 is a stock level like any other and is accepted.
        {"minimum stock 0", with(ok, [](RawItemInput &i) { i.minStock = QStringLiteral("0"); }), "", "",
         RawItemField::None},
        {"negative minimum", with(ok, [](RawItemInput &i) { i.minStock = QStringLiteral("-1"); }), "",
         "库存标准必须是不小于0的数字，最多4位小数!", RawItemField::MinStock},
        {"minimum in words", with(ok, [](RawItemInput &i) { i.minStock = QStringLiteral("十"); }), "",
         "库存标准必须是不小于0的数字，最多4位小数!", RawItemField::MinStock},
        {"weight", with(ok, [](RawItemInput &i) { i.weight = QStringLiteral("0.0005"); }), "",
         "重量必须是不小于0的数字，最多3位小数!", RawItemField::Weight},
        {"number too long", with(ok, [](RawItemInput &i) { i.number = QStringLiteral("ABCDEFGHIJ"); }), "",
         "输入的内容太长,最多9个字符!", RawItemField::Number},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The stored number decides what counts as another item. With A2 stored, the name bolt
        // meets only its own row and passes. With A1 stored, the number A2 belongs to somebody
        // else and is refused.
        const RawItemCheck check = edit().check(c.in, QString::fromUtf8(c.stored));
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        // Six of the cases share the message for an empty value, so the field is what tells them
        // apart. It also says where the clerk has to correct the input.
        EXPECT_EQ(check.field, c.field);
    }
}

TEST_F(RawStTest, ANewItemStartsAtBalanceZeroInCabinetOne)
{
    // Entered in lower case: the save puts the number into capitals and returns it as stored, C1.
    RawItemInput in = input(QStringLiteral("c1"), QStringLiteral("手套"));
    in.minStock = QStringLiteral("0");
    in.weight = QStringLiteral("0.25");
    RawItemCheck refusal;
    EXPECT_EQ(edit().save(in, QString(), &refusal), QStringLiteral("C1"));
    EXPECT_TRUE(refusal.ok()) << refusal.message.toStdString();
    const std::optional<RawItemInput> stored = edit().load(QStringLiteral("C1"));
    // The optional is dereferenced below, so a missing item has to end the test here.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->balance, QStringLiteral("0"));
    EXPECT_EQ(stored->minStock, QStringLiteral("0"));
    EXPECT_EQ(stored->weight, QStringLiteral("0.25"));
    EXPECT_EQ(stored->name, QStringLiteral("手套"));
    // The input has no part in the cabinet; 1 is what a new item receives. Comparing as a number
    // leaves the count of decimals out of it.
    EXPECT_EQ(itemValue(QStringLiteral("C1"), QStringLiteral("place")).toDouble(), 1.0);
    // a refused save writes nothing
    EXPECT_EQ(edit().save(input(QStringLiteral("C2"), QStringLiteral("手套")), QString(), &refusal), QString());
    // The name 手套 went to C1 a moment ago, so the free number C2 does not help.
    EXPECT_EQ(refusal.message, QStringLiteral("此物料名称已经存在!"));
    EXPECT_FALSE(edit().load(QStringLiteral("C2")));
}

// A1 renamed A2: the new and the old number reach the movements.
TEST_F(RawStTest, ARenamedItemTakesItsMovementsAlong)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    // Receiving 10 and then issuing 3 leaves balances of 10 and 7, the figures expected again
    // after the renaming.
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 2), QStringLiteral("0"), QStringLiteral("3"));
    // the cabinet is not the editor's: it stays
    db().exec(QStringLiteral("update rawst set place=3 where st_no='A1'"));
    // Loading the stored item first carries over the fields this test does not touch. The cabinet
    // was set to 3 beforehand, away from the starting value 1, so a save that reset it would be
    // noticed.
    RawItemInput in = *edit().load(QStringLiteral("A1"));
    in.number = QStringLiteral("A2");
    in.name = QStringLiteral("十字螺丝");
    in.styleNo = QStringLiteral("02");
    in.style = QStringLiteral("紧固件");
    RawItemCheck refusal;
    // Passing A1 as the old number makes this a change of that item; an empty string would ask for
    // a new one.
    EXPECT_EQ(edit().save(in, QStringLiteral("A1"), &refusal), QStringLiteral("A2"));
    EXPECT_TRUE(refusal.ok());
    EXPECT_FALSE(edit().load(QStringLiteral("A1")));
    EXPECT_TRUE(movementsOf(QStringLiteral("A1")).isEmpty());
    // Each text is name/category code/balance. Both movements must carry the new name and the new
    // code 02, with their balances still 10 and 7.
    EXPECT_EQ(movementsOf(QStringLiteral("A2")),
              (QStringList{QStringLiteral("十字螺丝/02/10"), QStringLiteral("十字螺丝/02/7")}));
    EXPECT_EQ(edit().load(QStringLiteral("A2"))->balance, QStringLiteral("7"));
    EXPECT_EQ(itemValue(QStringLiteral("A2"), QStringLiteral("place")).toDouble(), 3.0);
}

// The stock report compares the category codes as text.
TEST_F(RawStTest, TheStockReportTakesTheCategoryCodesAsText)
{
    // The codes are chosen for the borders of 01 to 03 as text. 02A lies inside, because its
    // second character 2 comes before 3. 031 lies outside, because a longer text follows its own
    // beginning 03. 0 comes before 01 for the same reason.
    for (const char *code : {"01", "02A", "03", "031", "04", "0"})
        item(QStringLiteral("N") + QString::fromUtf8(code), QStringLiteral("物") + QString::fromUtf8(code),
             QString::fromUtf8(code), QStringLiteral("类") + QString::fromUtf8(code));
    const RowSet rows = RawStReports::stockRows(db(), WarehouseVariant::Goods, QStringLiteral("01"), QStringLiteral("03"));
    EXPECT_EQ(column(rows, QStringLiteral("style_no")),
              (QStringList{QStringLiteral("01"), QStringLiteral("02A"), QStringLiteral("03")}));
    // the stock level and the cabinet with four decimals
    EXPECT_EQ(rows.value(0, QStringLiteral("minbal")).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(rows.value(0, QStringLiteral("place")).toString(), QStringLiteral("1.0000"));
    // The same range is empty for materials, since all six items were seeded as goods.
    EXPECT_TRUE(RawStReports::stockRows(db(), WarehouseVariant::Materials, QStringLiteral("01"), QStringLiteral("03"))
                    .isEmpty());

    // The time is handed in, so the printed date and time can be foretold. Hour, minute and second
    // have one digit each, which shows the padding to 09:05:07.
    const Report::GridReport report = RawStReports::stockReport(rows, QDateTime(QDate(2026, 12, 16), QTime(9, 5, 7)));
    const Report::Document doc = Report::layout(report.definition, *report.rows);
    const QStringList texts = ReportPageTexts(doc, 0);
    for (const char *want : {"物料仓仓存报表", "类别代号", "类别名称", "物料编号", "物料名称", "单位", "结余", "库存标准",
                             "存放柜号", "02A", "物02A", "1.0000"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;
    // The page texts are joined because date, time and page count may stand inside a longer text,
    // while the loop above asks for whole texts.
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("2026-12-16"))) << texts.join(u' ').toStdString();
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("09:05:07")));
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("1/1")));
}

// Each item's opening balance is the one before its first movement in the
// range; goods and materials are summed apart.
TEST_F(RawStTest, TheMovementSummaryOpensEachItemAtItsFirstMovementInTheRange)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    item(QStringLiteral("B1"), QStringLiteral("手套"), QStringLiteral("02"), QStringLiteral("劳保"));
    item(QStringLiteral("A1"), QStringLiteral("钢板"), QStringLiteral("01"), QStringLiteral("钢材"),
         WarehouseVariant::Materials);
    // Lies one day before the range, so it counts towards the opening balance of A1, 10, and not
    // towards what came in.
    movement(QStringLiteral("A1"), QDate(2026, 11, 30), QStringLiteral("10"), QStringLiteral("0"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("机修"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 5), QStringLiteral("5.5"), QStringLiteral("0"));
    movement(QStringLiteral("B1"), QDate(2026, 12, 6), QStringLiteral("20"), QStringLiteral("0"));
    movement(QStringLiteral("B1"), QDate(2026, 12, 7), QStringLiteral("0"), QStringLiteral("4"), QStringLiteral("机修"));
    movement(QStringLiteral("B1"), QDate(2026, 12, 8), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("包装"));
    // Has the same number as the goods item A1. If the variants were mixed, the goods line would
    // show 105.5 received instead of 5.5.
    movement(QStringLiteral("A1"), QDate(2026, 12, 9), QStringLiteral("100"), QStringLiteral("0"), QString(),
             WarehouseVariant::Materials);

    const RowSet rows = RawStReports::movementRows(db(), WarehouseVariant::Goods, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QStringList shown;
    for (int r = 0; r < rows.rowCount(); ++r)
        shown << QStringList{rows.value(r, QStringLiteral("st_no")).toString(), rows.value(r, QStringLiteral("bf")).toString(),
                             rows.value(r, QStringLiteral("fin")).toString(), rows.value(r, QStringLiteral("fout")).toString(),
                             rows.value(r, QStringLiteral("bal")).toString()}
                     .join(u' ');
    // Each line is number, opening, in, out and closing. A1: 10 + 5.5 - 3 = 12.5. B1 has nothing
    // before the range: 0 + 20 - 5 = 15, where the 5 is 4 for 机修 and 1 for 包装.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A1 10 5.5 3 12.5"), QStringLiteral("B1 0 20 5 15")}));

    const RowSet materials =
        RawStReports::movementRows(db(), WarehouseVariant::Materials, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(materials.rowCount(), 1);
    EXPECT_EQ(materials.value(0, QStringLiteral("stcode")).toString(), QStringLiteral("钢板"));
    EXPECT_EQ(materials.value(0, QStringLiteral("bal")).toString(), QStringLiteral("100"));

    // Receipts were entered without a department. They form groups of their own under an empty
    // name with nothing issued, and these sort ahead of the named departments.
    const RowSet issues = RawStReports::deptIssueRows(db(), WarehouseVariant::Goods, QDate(2026, 12, 1), QDate(2026, 12, 31));
    QStringList byDept;
    for (int r = 0; r < issues.rowCount(); ++r)
        byDept << issues.value(r, QStringLiteral("deptment")).toString() + u' ' +
                      issues.value(r, QStringLiteral("st_no")).toString() + u' ' +
                      issues.value(r, QStringLiteral("fout")).toString();
    EXPECT_EQ(byDept, (QStringList{QStringLiteral(" A1 0"), QStringLiteral(" B1 0"), QStringLiteral("包装 B1 1"),
                                   QStringLiteral("机修 A1 3"), QStringLiteral("机修 B1 4")}))
        << byDept.join(u'|').toStdString();

    // The report is built from the rows already read; the two dates are passed along for its
    // heading.
    const Report::GridReport report = RawStReports::movementReport(rows, QDate(2026, 12, 1), QDate(2026, 12, 31));
    const QStringList texts = ReportPageTexts(Report::layout(report.definition, *report.rows), 0);
    for (const char *want : {"物料进出汇总", "由 : 2026-12-01 -- 2026-12-31", "期初结余", "本期进", "本期出", "12.5"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(want))) << want;
}

// The reports read into memory: nothing is left on the connection, and a
// clerk printing while another prints sees only the rows of the database.
TEST_F(RawStTest, ReportsLeaveNothingBehind)
{
    item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("01"), QStringLiteral("五金"));
    movement(QStringLiteral("A1"), QDate(2026, 12, 1), QStringLiteral("10"), QStringLiteral("0"));
    // Taken after the seeding, so a difference at the end can come only from the reports.
    const QStringList before = db().tablesLike(QStringLiteral("%"));
    Database other;
    // A second connection to the same database plays the other clerk. Both results are one row, so
    // neither run adds to the other's.
    other.open(t.settings());
    const RowSet mine = RawStReports::movementRows(db(), WarehouseVariant::Goods, QDate(2026, 12, 1), QDate(2026, 12, 31));
    const RowSet theirs = RawStReports::movementRows(other, WarehouseVariant::Goods, QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_EQ(mine.rowCount(), 1);
    EXPECT_EQ(theirs.rowCount(), 1);
    EXPECT_EQ(db().tablesLike(QStringLiteral("%")), before);
}

}  // namespace

}  // namespace testfile_facilities_rawst_dbtest
