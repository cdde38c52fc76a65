// The order pay items are computed in, the cycles that forbid one, and
// renamed items rewritten in the formulas that reference them.

#include "payroll/formulacheck.h"
#include "tests/payroll/support/formulafixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace testfile_payroll_payitemorder_test {

using namespace Payroll;
using namespace FormulaFixture;

namespace {

QStringList orderedNames(const FormulaNames &names)
{
    const std::vector<PayItemDeps> deps = payItemDependencies(names);
    const PayItemOrder order = orderPayItems(deps);
    QStringList out;
    for (int i : order.order)
        out << deps[size_t(i)].name;
    return out;
}

const QString computed = QString::fromUtf16(kComputedItem);
const QString input = QString::fromUtf16(kInputItem);

}  // namespace

TEST(PayItemOrder, WorkedAccountInItemOrder)
{
    const FormulaNames names = workedAccount();
    EXPECT_EQ(orderedNames(names),
              QStringList({"岗位工资", "加班费", "全勤奖", "应发工资", "个税", "实发工资", "零头", "A", "B", "C",
                           "不是夜班津贴", "WEEKEND加班"}));
    const std::vector<PayItemDeps> deps = payItemDependencies(names);
    // 应发工资 reads 岗位工资 (input), 加班费 and 全勤奖; columns are no items
    EXPECT_EQ(deps[3].uses, std::vector<int>({0, 1, 2}));
    EXPECT_TRUE(deps[4].isTax);
    EXPECT_FALSE(deps[4].computed);
    EXPECT_EQ(deps[4].taxGzname, QStringLiteral("应发工资"));
    EXPECT_EQ(deps[5].uses, std::vector<int>({3, 4}));
}

TEST(PayItemOrder, ItemsFollowWhatTheyRead)
{
    // YF comes first by item_no but reads JBF
    FormulaNames names;
    names.accountCode = QStringLiteral("200712");
    names.entries = {
        payItem(1, QStringLiteral("YF"), QStringLiteral("YF"), computed, 2, QStringLiteral("[JBGZ]+[JBF]")),
        payItem(2, QStringLiteral("JBF"), QStringLiteral("JBF"), computed, 2, QStringLiteral("[JBXS]*10")),
        payItem(3, QStringLiteral("JBGZ"), QStringLiteral("JBGZ"), input, 2),
        payItem(4, QStringLiteral("JBXS"), QStringLiteral("JBXS"), input, 2),
    };
    EXPECT_EQ(orderedNames(names), QStringList({"JBF", "YF", "JBGZ", "JBXS"}));

    // the tax item waits for its taxable item, items using the tax for it
    FormulaNames tax = workedAccount();
    entry(tax, QStringLiteral("个税")).itemNo = 0;
    entry(tax, QStringLiteral("岗位工资")).formula = QStringLiteral("[零头]*100");  // input: its formula means nothing
    const QStringList order = orderedNames(tax);
    EXPECT_EQ(order.mid(0, 8), QStringList({"岗位工资", "加班费", "全勤奖", "应发工资", "个税", "实发工资", "零头", "A"}));
}

TEST(PayItemOrder, CyclesNamedByTheirPath)
{
    struct Case {
        const char *what;
        std::function<void(FormulaNames &)> change;
        QStringList cycles;
    };
    const Case cases[] = {
        {"none", [](FormulaNames &) {}, {}},
        {"self reference",
         [](FormulaNames &n) { entry(n, QStringLiteral("应发工资")).formula = QStringLiteral("[应发工资]*1"); },
         {QStringLiteral("应发工资 → 应发工资")}},
        {"two items",
         [](FormulaNames &n) {
             entry(n, QStringLiteral("A")).prmode = computed;
             entry(n, QStringLiteral("A")).formula = QStringLiteral("[B]+1");
             entry(n, QStringLiteral("B")).prmode = computed;
             entry(n, QStringLiteral("B")).formula = QStringLiteral("[A]+1");
         },
         {QStringLiteral("A → B → A")}},
        {"through the tax item, starting at the lowest item_no",
         [](FormulaNames &n) {
             addPayItem(n, payItem(8, QStringLiteral("应税"), QStringLiteral("YS"), computed, 2,
                                   QStringLiteral("[应发工资]-[个税]")));
             entry(n, QStringLiteral("个税")).taxGzname = QStringLiteral("应税");
         },
         {QStringLiteral("个税 → 应税 → 个税")}},
        {"through the tax token",
         [](FormulaNames &n) {
             entry(n, QStringLiteral("应发工资")).formula = QStringLiteral("[基本工资]+[按所得税设置自动计算]");
         },
         {QStringLiteral("应发工资 → 个税 → 应发工资")}},
        // two paths back to 加班费: each its own cycle
        {"longer, sharing items",
         [](FormulaNames &n) { entry(n, QStringLiteral("加班费")).formula = QStringLiteral("[实发工资]*0.1"); },
         {QStringLiteral("加班费 → 应发工资 → 个税 → 实发工资 → 加班费"),
          QStringLiteral("加班费 → 应发工资 → 实发工资 → 加班费")}},
        {"found from a later item, listed from the lowest",
         [](FormulaNames &n) {
             entry(n, QStringLiteral("零头")).formula = QStringLiteral("[实发工资]");
             entry(n, QStringLiteral("全勤奖")).formula = QStringLiteral("[零头]+[岗位工资]");
         },
         {QStringLiteral("全勤奖 → 应发工资 → 个税 → 实发工资 → 零头 → 全勤奖"),
          QStringLiteral("全勤奖 → 应发工资 → 实发工资 → 零头 → 全勤奖")}},
        {"two cycles, each once",
         [](FormulaNames &n) {
             entry(n, QStringLiteral("全勤奖")).formula = QStringLiteral("[全勤奖]");
             entry(n, QStringLiteral("零头")).formula = QStringLiteral("[零头]+[实发工资]");
         },
         {QStringLiteral("全勤奖 → 全勤奖"), QStringLiteral("零头 → 零头")}},
        // input and inherited items keep their stored values: stale formulas add no edge
        {"stale formulas",
         [](FormulaNames &n) {
             entry(n, QStringLiteral("岗位工资")).formula = QStringLiteral("[应发工资]*2");
             NameEntry &inherited = entry(n, QStringLiteral("零头"));
             inherited.inherited = true;
             inherited.formula = QStringLiteral("[零头]");
         },
         {}},
        // the taxable item an input item: the tax item reads a stored value
        {"taxable input item",
         [](FormulaNames &n) {
             entry(n, QStringLiteral("个税")).taxGzname = QStringLiteral("C");
             entry(n, QStringLiteral("C")).formula = QStringLiteral("[个税]");
         },
         {}},
        // a formula that does not check adds no edge; its error is reported elsewhere
        {"formula in error",
         [](FormulaNames &n) { entry(n, QStringLiteral("应发工资")).formula = QStringLiteral("[应发工资]+[奖金]"); },
         {}},
    };
    for (const Case &c : cases) {
        FormulaNames names = workedAccount();
        c.change(names);
        const PayItemOrder order = orderPayItems(payItemDependencies(names));
        EXPECT_EQ(order.cycles, c.cycles) << c.what;
        EXPECT_EQ(order.order.empty(), !c.cycles.isEmpty()) << c.what;
    }
}

TEST(RewriteReferences, OnlyTheRenamedItsReferencesChange)
{
    struct Case {
        const char *formula;
        const char *rewritten;
    };
    const Case cases[] = {
        {"[基本工资]+[岗位工资]+[加班费]+[全勤奖]+[夜补金额]", "[基本工资]+[岗位津贴]+[加班费]+[全勤奖]+[夜补金额]"},
        // a longer name holding the old one stays
        {"[岗位工资奖金]+[工资岗位工资]", "[岗位工资奖金]+[工资岗位工资]"},
        // by name as names compare, or by the old code, bracketed or not
        {"[ 岗位工资 ]*2+[gwgz]-GwGz", "[岗位津贴]*2+[岗位津贴]-[岗位津贴]"},
        {"［岗位工资］＊２", "[岗位津贴]＊２"},
        // texts and everything else as typed
        {"如果[岗位工资]>0那么'[岗位工资]'否则 [岗位工资] 如果完", "如果[岗位津贴]>0那么'[岗位工资]'否则 [岗位津贴] 如果完"},
        {"LEFT(GWGZ2,1)+gwgz_x", "LEFT(GWGZ2,1)+gwgz_x"},
        // parses not, lexes: the brackets are spans still
        {"[ 岗位工资 ] +", "[岗位津贴] +"},
        // lexes not: only the exact bracketed form
        {"[岗位工资]+[ 岗位工资 ]+'abc", "[岗位津贴]+[ 岗位工资 ]+'abc"},
        {"", ""},
    };
    const QStringList keys{QStringLiteral("岗位工资"), QStringLiteral("GWGZ")};
    for (const Case &c : cases)
        EXPECT_EQ(RewriteReferences(QString::fromUtf8(c.formula), keys, QStringLiteral("岗位津贴")),
                  QString::fromUtf8(c.rewritten))
            << c.formula;

    // the renamed item's new code in the code form of the rewritten formula
    FormulaNames renamed = workedAccount();
    entry(renamed, QStringLiteral("岗位工资")).code = QStringLiteral("GWJT");
    entry(renamed, QStringLiteral("岗位工资")).name = QStringLiteral("岗位津贴");
    const QString rewritten = RewriteReferences(entry(renamed, QStringLiteral("应发工资")).formula, keys, QStringLiteral("岗位津贴"));
    EXPECT_EQ(formulaWithCodes(CompileFormula(rewritten), renamed), QStringLiteral("[salary]+[GWJT]+[JBF]+[QQJ]+[nightamt]"));

    // 工资 renamed: [工资奖金] is another item
    EXPECT_EQ(RewriteReferences(QStringLiteral("[工资]+[工资奖金]+[奖金工资]"), {QStringLiteral("工资"), QStringLiteral("GZ")},
                                QStringLiteral("月薪")),
              QStringLiteral("[月薪]+[工资奖金]+[奖金工资]"));
    // a column caption renamed, the keyword text inside a name left alone
    EXPECT_EQ(RewriteReferences(QStringLiteral("如果 [不是夜班] 并且 [A]>0 那么 1 如果完"), {QStringLiteral("不是夜班")},
                                QStringLiteral("白班")),
              QStringLiteral("如果 [白班] 并且 [A]>0 那么 1 如果完"));
}

}  // namespace testfile_payroll_payitemorder_test
