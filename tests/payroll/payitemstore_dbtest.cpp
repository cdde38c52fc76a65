// The pay item store on the pay account 工人 of the worked examples: items
// added, renamed, retyped, deleted, moved and copied with their columns,
// catalogue rows, printed fields and formulas; pay accounts added, renamed
// and deleted; the structure carried into the next month; the refusals of
// the item editor and of the formula editor's 保存; and changes that meet
// another workstation's lock or change and leave nothing half done.

#include "database/columnops.h"
#include "database/database.h"
#include "database/dberror.h"
#include "database/procedures.h"
#include "database/rowset.h"
#include "kernel/accountcode.h"
#include "kernel/decimal.h"
#include "tests/payroll/support/payitemfixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_payroll_payitemstore_dbtest {

using namespace Qt::StringLiterals;
using namespace PayItemSetup;

namespace {

// Adds two probes to the shared fixture: the size of the person table and the code form of a
// formula. Several tests take the column count before a change and compare it afterwards, which
// catches a column left behind by a change that should have undone itself.
class PayItemStoreTest : public PayItemFixture {
protected:
    // Counts every column of the December table, so a stray or a lost column shows as a difference
    // without the test having to know its name.
    int personColumnCount() { return int(ColumnOps::columnInfo(db(), u"person200712"_s).size()); }
    // An item that is not found gives an empty string here, not an error. A check that some code
    // is absent therefore also passes for a missing item, so pair it with a check that something
    // is present.
    QString eformula(const QString &name, const QString &account = kAccount, const QString &code = kCode)
    {
        return store(code).item(account, name).value_or(PayItemRecord()).eformula;
    }
};

}  // namespace

// Pins the starting state that the other tests build on: seven items numbered 1 to 7 without gaps,
// among them one tax item, with formulas that refer to one another.
TEST_F(PayItemStoreTest, NewItemsGetColumnCatalogueRowAndPrintedFields)
{
    // Each text reads number, name, code in brackets, type and decimals. The code is made of the
    // pinyin initials of the name, as 岗位工资 (gang wei gong zi) gives GWGZ.
    EXPECT_EQ(itemTexts(), (QStringList{u"1 岗位工资 [GWGZ] 录入项 2"_s, u"2 加班费 [JBF] 计算项 2"_s,
                                        u"3 全勤奖 [QQJ] 计算项 0"_s, u"4 应发工资 [YFGZ] 计算项 2"_s,
                                        u"5 个税 [GS] 所得税项 2"_s, u"6 实发工资 [SFGZ] 计算项 2"_s,
                                        u"7 零头 [LT] 计算项 2"_s}));
    EXPECT_EQ(salaryCatalogue(), (QStringList{u"岗位工资 [GWGZ]"_s, u"加班费 [JBF]"_s, u"全勤奖 [QQJ]"_s,
                                              u"应发工资 [YFGZ]"_s, u"个税 [GS]"_s, u"实发工资 [SFGZ]"_s, u"零头 [LT]"_s}));
    // Each item has two printed rows, one starting with 0 and one with 1, and the numbers begin
    // again at 1 in the second half. Seven items therefore give 14 rows, from "0 1" to "1 7".
    EXPECT_EQ(printRows().size(), 14);
    EXPECT_EQ(printRows().first(), u"0 1 岗位工资"_s);
    EXPECT_EQ(printRows().last(), u"1 7 零头"_s);

    // the column: NOT NULL, 0 for persons that existed before, the item's scale
    const auto col = ColumnOps::findColumn(db(), u"person200712"_s, u"LT"_s);
    ASSERT_TRUE(col);
    EXPECT_TRUE(col->notNull);
    EXPECT_EQ(col->decimalScale(), 2);
    // The value is parsed and written with two decimals, so the check does not depend on how the
    // database spells a zero.
    EXPECT_EQ(Decimal::parse(value(u"0001"_s, u"LT"_s))->toString(2), u"0.00"_s);
    EXPECT_EQ(value(u"0001"_s, u"GWGZ"_s).left(3), u"500"_s);

    // the tax item carries the token, the input item no formula
    const PayItemRecord tax = *store().item(kAccount, u"个税"_s);
    EXPECT_TRUE(tax.istax);
    EXPECT_EQ(tax.formula, u"[按所得税设置自动计算]"_s);
    // The tax item has the same token in both formula fields, while a computed item holds names in
    // formula and column codes in eformula.
    EXPECT_EQ(tax.eformula, u"[按所得税设置自动计算]"_s);
    EXPECT_EQ(tax.taxGzname, u"应发工资"_s);
    EXPECT_EQ(tax.taxPoint, 1600);
    const PayItemRecord net = *store().item(kAccount, u"实发工资"_s);
    EXPECT_TRUE(net.kl);
    EXPECT_EQ(net.kldigit, u"10元"_s);
    EXPECT_EQ(store().nextItemNo(kAccount), 8);
}

// All refused saves run against the same unchanged structure. Since a refusal must write nothing,
// comparing the items and the column count once after the loop covers every row of the table.
TEST_F(PayItemStoreTest, TheItemEditorRefusesNamesAndASecondTaxItem)
{
    struct Case {
        QString name;
        QString prmode;
        QString stored;  // the item edited; empty for a new one
        QString refusal;
    };
    // The message depends on what the name clashes with: a symbol, a system variable, the same pay
    // account or another group of columns, which it then names. 加班费 is tried both as a new item
    // and as a new name for 零头, because both ways must be closed. In the last row 零头 would become
    // a second tax item beside 个税.
    const Case cases[] = {
        {u"  "_s, kInputMode, {}, u"工资项目不能为空!"_s},
        {u"奖金~1"_s, kInputMode, {}, u"工资项目不能包含符号“~”!"_s},
        {u"[奖金]"_s, kInputMode, {}, u"工资项目不能包含符号“[”!"_s},
        {u"帐套年份"_s, kInputMode, {}, u"不能使用系统变量名"_s},
        {u"本月总天数"_s, kInputMode, {}, u"不能使用系统变量名"_s},
        {u"按所得税设置自动计算"_s, kInputMode, u"零头"_s, u"不能使用系统变量名"_s},
        {u"加班费"_s, kInputMode, {}, u"\"加班费\"在\"工人\"中已经存在!"_s},
        {u"加班费"_s, kInputMode, u"零头"_s, u"\"加班费\"在\"工人\"中已经存在!"_s},
        {u"性别"_s, kInputMode, {}, u"\"性别\"在\"人事项目\"中已经存在!"_s},
        {u"上班天数"_s, kInputMode, {}, u"\"上班天数\"在\"考勤项目\"中已经存在!"_s},
        {u"基本工资"_s, kInputMode, {}, u"\"基本工资\"在\"工资项目\"中已经存在!"_s},
        {u"代扣税"_s, u"所得税项"_s, {}, u"每个工资帐套只能有一个所得税项目!"_s},
        {u"零头"_s, u"所得税项"_s, u"零头"_s, u"每个工资帐套只能有一个所得税项目!"_s},
    };
    const QStringList before = itemTexts();
    const int columns = personColumnCount();
    for (const Case &c : cases) {
        EXPECT_EQ(refusal([&] { store().saveItem(Item(kAccount, c.name, c.prmode, 2), c.stored); }), c.refusal)
            << c.name.toStdString();
    }
    EXPECT_EQ(itemTexts(), before);
    EXPECT_EQ(personColumnCount(), columns);

    // items of another pay account may share a name; the tax item may be edited
    store().addAccount(u"干部"_s);
    // An empty text from refusal() means that the save went through.
    EXPECT_EQ(refusal([&] { store().saveItem(Item(u"干部"_s, u"加班费"_s, kInputMode, 2), QString()); }), QString());
    // The rule of one tax item has to leave out the row being edited, or 个税 could not be saved a
    // second time.
    PayItemRecord tax = *store().item(kAccount, u"个税"_s);
    tax.digit = 1;
    EXPECT_EQ(refusal([&] { store().saveItem(tax, u"个税"_s); }), QString());
}

TEST_F(PayItemStoreTest, CodesOfTheSameInitialsCountUpAndWorkAsColumns)
{
    // a code with "~" is a column like any other, quoted wherever it is used
    const QString names[] = {u"过账"_s, u"工资"_s, u"规章"_s};
    const QString codes[] = {u"[GZ]"_s, u"[GZ~1]"_s, u"[GZ~2]"_s};
    // 过账, 工资 and 规章 all have the initials GZ, so the first takes the plain code and the next ones
    // count up from ~1. The record returned by saveItem carries the code in brackets, while
    // setValue and hasColumn take it without them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(store().saveItem(Item(kAccount, names[i], kInputMode, 2), QString()).gzno, codes[i]);
    setValue(u"0001"_s, u"GZ~1"_s, u"12.34"_s);
    EXPECT_EQ(value(u"0001"_s, u"GZ~1"_s), u"12.34"_s);

    // a rename gives a new code even when the initials stay
    PayItemRecord r = *store().item(kAccount, u"工资"_s);
    r.gzname = u"公债"_s;
    // 公债 has the initials GZ as well. The code GZ~1 that the item gives up is not handed back to
    // it, so it gets the next free one, GZ~3, and its value 12.34 moves along to the new column.
    EXPECT_EQ(store().saveItem(r, u"工资"_s).gzno, u"[GZ~3]"_s);
    EXPECT_EQ(value(u"0001"_s, u"GZ~3"_s), u"12.34"_s);
    EXPECT_FALSE(hasColumn(u"GZ~1"_s));

    // codes that are not pay item codes never reach SQL
    for (const char16_t *bad : {u"GZ~", u"GZ~1a", u"1GZ", u"G Z", u"GZ\"; drop table x", u"GZ~1~2"})
        EXPECT_FALSE(ColumnOps::isPayColumnCode(QString::fromUtf16(bad))) << QString::fromUtf16(bad).toStdString();
    // dropColumn has to throw by itself on such a code, without relying on the caller to ask
    // isPayColumnCode first.
    EXPECT_THROW(ColumnOps::dropColumn(db(), u"person200712"_s, u"GZ;x"_s), DbError);
}

// A rename reaches the item row, the person column, the catalogue, the printed fields, both forms
// of every formula that uses the item, the taxable item of the tax item and the next month's
// inheritance. A place that was left out would point to a name or column that is gone.
TEST_F(PayItemStoreTest, RenameKeepsDataRewritesFormulasAndFollowsEverywhere)
{
    // This name begins with the one about to be renamed. A plain text replacement would turn it
    // into 岗位津贴奖金, so the rewrite has to work on whole bracketed names.
    store().saveItem(Item(kAccount, u"岗位工资奖金"_s, kComputedMode, 2), QString());
    store().saveFormula(kAccount, u"岗位工资奖金"_s, u"[岗位工资]*2"_s);
    store().saveItem(Item(kAccount, u"奖金合计"_s, kComputedMode, 2), QString());
    // The renamed item appears here by its code and by its name with blanks inside the brackets,
    // next to the longer name that must stay as it is.
    store().saveFormula(kAccount, u"奖金合计"_s, u"[岗位工资奖金]+[GWGZ]+ [ 岗位工资 ]"_s);
    // the next month's same pay account inherits this item by name
    AddAttendanceAccount(db(), u"200801"_s);
    db().exec(u"update payitems200801 set GetFromLm=1, prmode='继承项', GetFromFld='岗位工资' where gzname='岗位工资'"_s);
    setValue(u"0002"_s, u"GWGZ"_s, u"612.5"_s);

    PayItemRecord r = *store().item(kAccount, u"岗位工资"_s);
    r.gzname = u"岗位津贴"_s;
    const PayItemRecord saved = store().saveItem(r, u"岗位工资"_s);
    EXPECT_EQ(saved.gzno, u"[GWJT]"_s);
    // The number stays, so the item keeps its place in the list and on the printed fields.
    EXPECT_EQ(saved.itemNo, 1);

    // The value 612.5 was written to GWGZ before the rename. Reading it under GWJT shows that the
    // column was renamed with its data and not dropped and made anew.
    EXPECT_EQ(Decimal::parse(value(u"0002"_s, u"GWJT"_s))->toString(2), u"612.50"_s);
    EXPECT_FALSE(hasColumn(u"GWGZ"_s));
    EXPECT_EQ(salaryCatalogue().first(), u"岗位津贴 [GWJT]"_s);
    EXPECT_EQ(printRows().first(), u"0 1 岗位津贴"_s);
    // Joining with commas puts a comma behind the name, so 岗位工资 on its own would be found while
    // 岗位工资奖金, which may stay, is not.
    EXPECT_FALSE(printRows().join(u',').contains(u"岗位工资,"_s));

    const QStringList f = formulas();
    EXPECT_TRUE(f.contains(u"应发工资:[基本工资]+[岗位津贴]+[加班费]+[全勤奖]+[夜补金额]"_s)) << f.join(u'\n').toStdString();
    EXPECT_TRUE(f.contains(u"岗位工资奖金:[岗位津贴]*2"_s));
    // Both the code [GWGZ] and [ 岗位工资 ] end up as [岗位津贴]. The blanks inside the bracket go, while
    // the one after the plus sign stays.
    EXPECT_TRUE(f.contains(u"奖金合计:[岗位工资奖金]+[岗位津贴]+ [岗位津贴]"_s)) << f.join(u'\n').toStdString();
    EXPECT_TRUE(eformula(u"应发工资"_s).contains(u"[GWJT]"_s)) << eformula(u"应发工资"_s).toStdString();
    EXPECT_FALSE(eformula(u"应发工资"_s).contains(u"GWGZ"_s));

    // The January item is still called 岗位工资, since only December's was renamed. What has to follow
    // is GetFromFld, which names the item it reads in the month before.
    const QVariant from = db().scalar(u"select GetFromFld from payitems200801 where gzname='岗位工资'"_s);
    EXPECT_EQ(from.toString(), u"岗位津贴"_s);

    // the taxable item follows a rename of its own
    PayItemRecord gross = *store().item(kAccount, u"应发工资"_s);
    gross.gzname = u"应发合计"_s;
    store().saveItem(gross, u"应发工资"_s);
    // 个税 refers to its taxable item by name in a field of its own and not in its formula, so
    // rewriting formulas alone would leave it on the old name.
    EXPECT_EQ(store().item(kAccount, u"个税"_s)->taxGzname, u"应发合计"_s);
    EXPECT_TRUE(formulas().contains(u"实发工资:[应发合计]-[个税]"_s));
}

TEST_F(PayItemStoreTest, ADigitChangeRoundsTheValuesExactlyAndKeepsTheFormula)
{
    store().saveItem(Item(kAccount, u"补贴"_s, kInputMode, 3), QString());
    const QString code = store().item(kAccount, u"补贴"_s)->code();
    setValue(u"0001"_s, code, u"12.345"_s);
    setValue(u"0002"_s, code, u"-2.345"_s);
    setValue(u"0003"_s, code, u"0.004"_s);
    setValue(u"0001"_s, u"JBF"_s, u"157.50"_s);
    // beyond what a binary double holds exactly
    store().saveItem(Item(kAccount, u"大额"_s, kInputMode, 3), QString());
    const QString big = store().item(kAccount, u"大额"_s)->code();
    // This has 16 significant digits. Doubles of this size lie about 0.002 apart, so the half cent
    // that decides the rounding would be blurred. Exact rounding to two decimals carries through
    // every digit, up to 10000000000000.00.
    setValue(u"0001"_s, big, u"9999999999999.995"_s);
    setValue(u"0002"_s, big, u"1234567890123.455"_s);
    setValue(u"0003"_s, big, u"-1234567890123.445"_s);

    struct Case {
        QString item;
        int digit;
        QStringList values;  // 0001, 0002, 0003 after the change
    };
    // The rows run in order and build on each other. Halves round away from zero, so 12.345
    // becomes 12.35 and -2.345 becomes -2.35. Going to four decimals then gives 12.3500, because
    // the digit lost before does not come back, and going to none gives 12.
    const Case cases[] = {
        {u"补贴"_s, 2, {u"12.35"_s, u"-2.35"_s, u"0.00"_s}},
        {u"补贴"_s, 4, {u"12.3500"_s, u"-2.3500"_s, u"0.0000"_s}},
        {u"补贴"_s, 0, {u"12"_s, u"-2"_s, u"0"_s}},
        {u"加班费"_s, 0, {u"158"_s, u"0"_s, u"0"_s}},
        {u"大额"_s, 2, {u"10000000000000.00"_s, u"1234567890123.46"_s, u"-1234567890123.45"_s}},
    };
    for (const Case &c : cases) {
        PayItemRecord r = *store().item(kAccount, c.item);
        r.digit = c.digit;
        const PayItemRecord saved = store().saveItem(r, c.item);
        EXPECT_EQ(saved.digit, c.digit);
        const QString col = saved.code();
        // The values are compared as texts with their own number of decimals, so 0.00 and 0.0000
        // count as different and the new scale is checked too.
        QStringList got;
        for (const QString &emp : {u"0001"_s, u"0002"_s, u"0003"_s})
            got << Decimal::parse(value(emp, col))->toString();
        EXPECT_EQ(got, c.values) << c.item.toStdString() << " " << c.digit;
    }
    EXPECT_EQ(store().item(kAccount, u"加班费"_s)->formula, u"[加班小时]*15"_s);
    // Without a change of name the code stays, so formulas that read this column need no
    // rewriting.
    EXPECT_EQ(store().item(kAccount, u"加班费"_s)->gzno, u"[JBF]"_s);
    // The declared type is compared as text on PostgreSQL, which spells it this way.
    if (t.kind() == DbKind::PostgreSQL) {
        EXPECT_EQ(ColumnOps::findColumn(db(), u"person200712"_s, u"JBF"_s)->type, u"numeric(18,0)"_s);
    }
}

// A formula may stay only with a type that computes. After the change to 录入项 or 继承项 the stored
// form and the code form must both be empty.
TEST_F(PayItemStoreTest, ChangingTheTypeToInputClearsTheFormula)
{
    PayItemRecord r = *store().item(kAccount, u"加班费"_s);
    r.prmode = kInputMode;
    store().saveItem(r, u"加班费"_s);
    EXPECT_TRUE(store().item(kAccount, u"加班费"_s)->formula.isEmpty());
    EXPECT_TRUE(store().item(kAccount, u"加班费"_s)->eformula.isEmpty());

    // with a rename on the same save, too
    r = *store().item(kAccount, u"全勤奖"_s);
    r.prmode = u"继承项"_s;
    r.gzname = u"满勤奖"_s;
    r.getFromFld = u"全勤奖"_s;
    const PayItemRecord saved = store().saveItem(r, u"全勤奖"_s);
    EXPECT_TRUE(saved.formula.isEmpty());
    // The test does not set getFromLm; the saved record has it through the type 继承项.
    EXPECT_TRUE(saved.getFromLm);
}

TEST_F(PayItemStoreTest, DeletingIsRefusedWhileReferencedAndLeavesNoGap)
{
    struct Case {
        QString item;
        QString refusal;
    };
    // A reference counts whether it stands in a formula or in the taxable item of the tax item. 个税
    // holds 应发工资 in the second way, since its own formula is just a token. The refusal lists all
    // holders in item order.
    const Case cases[] = {
        {u"加班费"_s, u"工资项目“加班费”被以下项目引用，不能删除：应发工资"_s},
        {u"应发工资"_s, u"工资项目“应发工资”被以下项目引用，不能删除：个税、实发工资、零头"_s},
        {u"个税"_s, u"工资项目“个税”被以下项目引用，不能删除：实发工资、零头"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { store().removeItem(kAccount, c.item); }), c.refusal);
    EXPECT_EQ(itemTexts().size(), 7);

    // an input item whose stale formula names another item does not hold it
    db().exec(u"update payitems200712 set formula='[全勤奖]*2' where gzname='岗位工资'"_s);
    // 应发工资 is the last item that holds 全勤奖, so its formula must be saved without that item before
    // the delete. In the other order the delete would be refused as in the cases above.
    store().saveFormula(kAccount, u"应发工资"_s, u"[基本工资]+[岗位工资]+[加班费]+[夜补金额]"_s);
    store().removeItem(kAccount, u"全勤奖"_s);
    // The items behind the deleted number 3 move up by one: 应发工资 goes from 4 to 3 and 零头 from 7 to
    // 6.
    EXPECT_EQ(itemTexts(), (QStringList{u"1 岗位工资 [GWGZ] 录入项 2"_s, u"2 加班费 [JBF] 计算项 2"_s,
                                        u"3 应发工资 [YFGZ] 计算项 2"_s, u"4 个税 [GS] 所得税项 2"_s,
                                        u"5 实发工资 [SFGZ] 计算项 2"_s, u"6 零头 [LT] 计算项 2"_s}));
    EXPECT_FALSE(hasColumn(u"QQJ"_s));
    EXPECT_FALSE(salaryCatalogue().join(u',').contains(u"全勤奖"_s));
    EXPECT_EQ(printRows().size(), 12);
    // Six items in two halves give 12 rows. Index 2 is the third row of the first half and index
    // 11 the last row of the second.
    EXPECT_EQ(printRows().value(2), u"0 3 应发工资"_s);
    EXPECT_EQ(printRows().value(11), u"1 6 零头"_s);
    EXPECT_EQ(store().nextItemNo(kAccount), 7);
}

TEST_F(PayItemStoreTest, MovingExchangesPlacesOnlyAndDoesNothingAtTheEnds)
{
    const QStringList before = itemTexts();
    const QStringList print = printRows();
    // moveItem tells by its result whether anything moved. A step beyond the first or last place
    // is no error, it just returns false.
    EXPECT_FALSE(store().moveItem(kAccount, u"岗位工资"_s, -1));
    EXPECT_FALSE(store().moveItem(kAccount, u"零头"_s, +1));
    EXPECT_EQ(itemTexts(), before);
    EXPECT_EQ(printRows(), print);

    // A step of -1 goes towards the top. The catalogue and the printed fields follow the new
    // order, while code and formula stay with their item.
    EXPECT_TRUE(store().moveItem(kAccount, u"加班费"_s, -1));
    EXPECT_EQ(itemTexts().mid(0, 3), (QStringList{u"1 加班费 [JBF] 计算项 2"_s, u"2 岗位工资 [GWGZ] 录入项 2"_s,
                                                  u"3 全勤奖 [QQJ] 计算项 0"_s}));
    EXPECT_EQ(salaryCatalogue().mid(0, 2), (QStringList{u"加班费 [JBF]"_s, u"岗位工资 [GWGZ]"_s}));
    EXPECT_EQ(printRows().mid(0, 2), (QStringList{u"0 1 加班费"_s, u"0 2 岗位工资"_s}));
    EXPECT_EQ(store().item(kAccount, u"加班费"_s)->formula, u"[加班小时]*15"_s);

    // The opposite step has to restore every text, which shows that a move touches the two
    // neighbours and nothing else.
    EXPECT_TRUE(store().moveItem(kAccount, u"加班费"_s, +1));
    EXPECT_EQ(itemTexts(), before);
    EXPECT_EQ(printRows(), print);
}

TEST_F(PayItemStoreTest, CopyingNumbersAfterTheTargetAndKeepsEveryAttribute)
{
    store().addAccount(u"干部"_s);
    // The target gets three items of its own, so that the copies have to be numbered behind them:
    // source number n becomes n + 3.
    for (const QString &n : {u"职务津贴"_s, u"车补"_s, u"话补"_s})
        store().saveItem(Item(u"干部"_s, n, kInputMode, 2), QString());
    const int columns = personColumnCount();

    store().copyItems(kAccount, u"干部"_s);
    const QList<PayItemRecord> target = store().items(u"干部"_s);
    ASSERT_EQ(target.size(), 10);
    EXPECT_EQ(target[3].gzname, u"岗位工资"_s);
    EXPECT_EQ(target[3].itemNo, 4);
    // All pay accounts of a month keep their items as columns of one person table. GWGZ is taken
    // there by 工人, so the copy gets the next code.
    EXPECT_EQ(target[3].gzno, u"[GWGZ~1]"_s);
    EXPECT_EQ(target[9].itemNo, 10);
    EXPECT_EQ(personColumnCount(), columns + 7);
    for (const PayItemRecord &src : store().items(kAccount)) {
        PayItemRecord copy = *store().item(u"干部"_s, src.gzname);
        EXPECT_EQ(copy.itemNo, src.itemNo + 3);
        EXPECT_NE(copy.gzno, src.gzno);
        // The formula can be copied as it stands because it uses names. The code form has to be
        // translated anew, since the copies have other columns.
        EXPECT_EQ(copy.formula, src.formula);
        EXPECT_EQ(copy.digit, src.digit);
        EXPECT_EQ(copy.prmode, src.prmode);
        EXPECT_EQ(copy.istax, src.istax);
        EXPECT_EQ(copy.taxGzname, src.taxGzname);
        EXPECT_EQ(copy.taxPoint, src.taxPoint);
        EXPECT_EQ(copy.kl, src.kl);
        EXPECT_EQ(copy.kldigit, src.kldigit);
        EXPECT_EQ(copy.getFromLm, src.getFromLm);
    }
    // the target's formulas read the target's own columns
    EXPECT_TRUE(eformula(u"应发工资"_s, u"干部"_s).contains(u"[GWGZ~1]"_s)) << eformula(u"应发工资"_s, u"干部"_s).toStdString();
    // Three own and seven copied items make ten, each with two printed rows.
    EXPECT_EQ(printRows(u"干部"_s).size(), 20);
}

TEST_F(PayItemStoreTest, ACopyIsAllOrNone)
{
    store().addAccount(u"干部"_s);
    store().saveItem(Item(u"干部"_s, u"零头"_s, kInputMode, 2), QString());
    const int columns = personColumnCount();
    // 零头 is the last of the seven source items. A copy that met the clash only on reaching it,
    // without undoing its work, would leave the six items before it and their columns behind.
    EXPECT_EQ(refusal([&] { store().copyItems(kAccount, u"干部"_s); }), u"\"零头\"在\"干部\"中已经存在!"_s);
    EXPECT_EQ(itemTexts(u"干部"_s), QStringList{u"1 零头 [LT~1] 录入项 2"_s});
    EXPECT_EQ(personColumnCount(), columns);

    // a source formula that does not resolve stops the copy after its columns were made
    store().removeItem(u"干部"_s, u"零头"_s);
    // With 零头 removed from the target, the copy gets past the check of names. The formula is set
    // by SQL because saveFormula refuses the unknown name 奖金.
    db().exec(u"update payitems200712 set formula='[奖金]*2' where gzname='加班费'"_s);
    const QString why = refusal([&] { store().copyItems(kAccount, u"干部"_s); });
    EXPECT_TRUE(why.contains(u"加班费"_s)) << why.toStdString();
    EXPECT_TRUE(store().items(u"干部"_s).isEmpty());
    // The count was taken while 零头 of 干部 still had its column. Removing that item accounts for the
    // one column less, so the failed copy has left none.
    EXPECT_EQ(personColumnCount(), columns - 1);
    EXPECT_TRUE(printRows(u"干部"_s).isEmpty());
}

TEST_F(PayItemStoreTest, PayAccountsAreAddedRenamedAndDeleted)
{
    PayItemStore s = store();
    // Names are trimmed, so " 干部 " is stored as 干部 and a second 干部 meets it as taken. An empty
    // name is passed over without a refusal, which leaves three pay accounts with 工人.
    s.addAccount(u" 干部 "_s);
    s.addAccount(u"临时工"_s);
    s.addAccount(u""_s);
    EXPECT_EQ(refusal([&] { s.addAccount(u"干部"_s); }), u"记录已经存在!"_s);
    const RowSet rows = s.accountRows();
    ASSERT_EQ(rows.rowCount(), 3);
    QStringList numbered;
    // With accno in front of the name a text sort compares the numbers first, which holds for the
    // three accounts here because their numbers have one digit.
    for (int i = 0; i < rows.rowCount(); ++i)
        numbered << rows.value(i, u"accno"_s).toString() + rows.value(i, u"accname"_s).toString().trimmed();
    QStringList sorted = numbered;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(numbered, sorted);  // accno follows the name order
    EXPECT_EQ(numbered.first().left(1), u"1"_s);

    EXPECT_EQ(refusal([&] { s.renameAccount(kAccount, u"干部"_s); }), u"帐套已经存在!"_s);
    // Items, printed fields and the membership of the persons all carry the name of the pay
    // account, so they have to change together. Rows left under the old name would belong to no
    // pay account.
    s.renameAccount(kAccount, u"员工"_s);
    EXPECT_EQ(itemTexts(u"员工"_s).size(), 7);
    EXPECT_TRUE(itemTexts(kAccount).isEmpty());
    EXPECT_EQ(printRows(u"员工"_s).size(), 14);
    EXPECT_EQ(db().scalar(u"select count(*) from person200712 where accname='员工'"_s).toInt(), 3);

    EXPECT_EQ(refusal([&] { s.removeAccount(u"员工"_s); }), u"必须先把工资项目都删除后才能删除工资帐套!"_s);
    s.removeAccount(u"临时工"_s);
    // 员工 standing before 干部 agrees with the order by code point, U+5458 before U+5E72. By pinyin,
    // gan would come before yuan.
    EXPECT_EQ(s.accounts(), (QStringList{u"员工"_s, u"干部"_s}));
}

TEST_F(PayItemStoreTest, TheBBooksRenameTheirOwnMembership)
{
    PayItemStore b = store(kCodeB);
    // The B books have their own item table and their own membership column but share the person
    // table with the A books. That is why their 岗位工资 gets GWGZ~1.
    EXPECT_EQ(b.itemTable(), u"payitems200712K"_s);
    EXPECT_EQ(b.membershipColumn(), u"accname_k"_s);
    b.addAccount(kAccount);
    b.saveItem(Item(kAccount, u"岗位工资"_s, kInputMode, 2), QString());
    EXPECT_EQ(b.item(kAccount, u"岗位工资"_s)->gzno, u"[GWGZ~1]"_s);  // the books share the person table
    db().exec(u"update person200712 set accname_k=? where emp_no in ('0001','0002')"_s, {kAccount});

    // Two of the three persons were put into the B pay account, so the counts 2 and 3 tell the two
    // membership columns apart. A rename that touched the wrong one would change the second count.
    b.renameAccount(kAccount, u"B组"_s);
    EXPECT_EQ(db().scalar(u"select count(*) from person200712 where accname_k='B组'"_s).toInt(), 2);
    EXPECT_EQ(db().scalar(u"select count(*) from person200712 where accname='工人'"_s).toInt(), 3);
    EXPECT_EQ(itemTexts(kAccount).size(), 7);
    EXPECT_EQ(itemTexts(u"B组"_s, kCodeB), QStringList{u"1 岗位工资 [GWGZ~1] 录入项 2"_s});
}

TEST_F(PayItemStoreTest, TheStructureCarriesIntoTheNextMonth)
{
    AddAttendanceAccount(db(), u"200801"_s);
    EXPECT_EQ(store().nextAccountCode(), u"200801"_s);
    const QString latest = db().scalar(u"select max(accname) from attaccount"_s).toString().left(6);
    // The first six characters of the greatest account name give the latest month. No month
    // follows it, so the code is empty, and an update with an empty code is refused.
    EXPECT_EQ(store(latest).nextAccountCode(), QString());
    EXPECT_EQ(refusal([&] { store().updateNextAccount(QString()); }), u"没有找到下月帐套，不能更新!"_s);

    // changes after the new month was made
    store().saveItem(Item(kAccount, u"夜班费"_s, kInputMode, 2), QString());
    PayItemRecord ot = *store().item(kAccount, u"加班费"_s);
    ot.digit = 1;
    store().saveItem(ot, u"加班费"_s);
    store().saveFormula(kAccount, u"零头"_s, u"[应发工资]-[个税]-[实发工资]+[夜班费]"_s);
    // The amount fits the two decimals that January still has. The update brings December's single
    // decimal along and has to round the value to 157.6.
    setValue(u"0001"_s, u"JBF"_s, u"157.55"_s, u"200801"_s);
    // An item and a pay account that exist in January alone must survive the update, because
    // December knows nothing about them and cannot replace them.
    store(u"200801"_s).saveItem(Item(kAccount, u"下月补贴"_s, kInputMode, 2), QString());
    store(u"200801"_s).addAccount(u"只在下月"_s);
    // Three memberships are prepared. 0009 has a pay account in December but none in January, 0002
    // has lost the one in January, and 0001 differs between the months. The first two are to be
    // filled from December, and 0001 is to keep 工人 and not take 其他.
    db().exec(u"insert into person200801 (emp_no, emp_name) values ('0009','新人')"_s);
    db().exec(u"insert into person200712 (emp_no, emp_name, accname) values ('0009','新人','工人')"_s);
    db().exec(u"update person200801 set accname=NULL where emp_no='0002'"_s);
    db().exec(u"update person200712 set accname='其他' where emp_no='0001'"_s);

    executeProcedure(db(), u"exec At_UpdateNextGzAcc :filename,:nextacc"_s, {kCode, u"200801"_s});

    const QStringList next = itemTexts(kAccount, u"200801"_s);
    // Seven items, 夜班费 from December and 下月补贴 from January make nine. The carried items come first
    // in December's order and January's own item stands behind them.
    ASSERT_EQ(next.size(), 9);
    EXPECT_EQ(next.value(1), u"2 加班费 [JBF] 计算项 1"_s);
    EXPECT_EQ(next.value(7), u"8 夜班费 [YBF] 录入项 2"_s);
    EXPECT_EQ(next.value(8), u"9 下月补贴 [XYBT] 录入项 2"_s);
    EXPECT_TRUE(hasColumn(u"YBF"_s, u"200801"_s));
    EXPECT_TRUE(salaryCatalogue(u"200801"_s).contains(u"夜班费 [YBF]"_s));
    EXPECT_EQ(printRows(kAccount, u"200801"_s).size(), 18);
    EXPECT_EQ(Decimal::parse(value(u"0001"_s, u"JBF"_s, u"200801"_s))->toString(1), u"157.6"_s);
    EXPECT_TRUE(formulas(kAccount, u"200801"_s).contains(u"零头:[应发工资]-[个税]-[实发工资]+[夜班费]"_s));
    // The code form can name YBF only if the column and its item reach January before the formula
    // is translated there.
    EXPECT_TRUE(eformula(u"零头"_s, kAccount, u"200801"_s).contains(u"[YBF]"_s));
    EXPECT_TRUE(store(u"200801"_s).accounts().contains(u"只在下月"_s));

    // memberships: empty ones filled from the same person, set ones kept
    auto member = [&](const char *emp) {
        return db().scalar(u"select accname from person200801 where emp_no=?"_s, {QString::fromLatin1(emp)}).toString();
    };
    EXPECT_EQ(member("0009"), kAccount);
    EXPECT_EQ(member("0002"), kAccount);
    EXPECT_EQ(member("0001"), kAccount);

    // the kept items are named
    EXPECT_EQ(store().updateNextAccount(u"200801"_s), QStringList{u"下月补贴"_s});
}

TEST_F(PayItemStoreTest, SavingAFormulaRefusesWhatCannotBeComputed)
{
    store().saveItem(Item(kAccount, u"A"_s, kComputedMode, 0), QString());
    store().saveItem(Item(kAccount, u"B"_s, kComputedMode, 0), QString());
    // A may use B while B has no formula yet. This makes [A]+1 for B the link that would close the
    // circle A → B → A.
    store().saveFormula(kAccount, u"A"_s, u"[B]+1"_s);
    struct Case {
        QString item;
        QString formula;
        QString refusal;
    };
    // The item alone in brackets has a message of its own, while [应发工资]*1 is caught as a circle of
    // one. Positions count from 1: the blank in front puts the bare name at 2, and [岗位工资] takes
    // six characters, so the two signs start at 7.
    const Case cases[] = {
        {u"应发工资"_s, u"[应发工资]"_s, u"工资项目的计算公式不能是其本身！"_s},
        {u"应发工资"_s, u" 应发工资 "_s, u"不认识的文字“应发工资”，项目名称要放在方括号内，如[应发工资]（第2个字符）"_s},
        {u"应发工资"_s, u"[应发工资]*1"_s, u"保存后工资项目之间将形成循环引用：应发工资 → 应发工资"_s},
        {u"B"_s, u"[A]+1"_s, u"保存后工资项目之间将形成循环引用：A → B → A"_s},
        {u"加班费"_s, u"   "_s, u"公式不能为空!"_s},
        {u"加班费"_s, u"[奖金]*2"_s, u"不认识的项目[奖金]（第1个字符）"_s},
        {u"加班费"_s, u"[岗位工资]--1"_s, u"公式中不能出现“--”（第7个字符）"_s},
    };
    const QStringList before = formulas();
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { store().saveFormula(kAccount, c.item, c.formula); }), c.refusal) << c.formula.toStdString();
    EXPECT_EQ(formulas(), before);

    store().saveFormula(kAccount, u"B"_s, u"如果 [上班天数] >= 22 那么 100 否则 0 如果完 + [岗位工资]"_s);
    // The Chinese condition words become CASE, WHEN, THEN, ELSE and END, and every bracketed name
    // becomes the code of its column. 上班天数 is not a pay item, yet it is resolved to rwork_days in
    // the same way.
    EXPECT_EQ(eformula(u"B"_s), u"CASE WHEN [rwork_days] >= 22 THEN 100 ELSE 0 END + [GWGZ]"_s);
}

TEST_F(PayItemStoreTest, TheFormulaNamesComeFromItemsCatalogueAndTypes)
{
    const Payroll::FormulaNames names = store().formulaNames(kAccount);
    EXPECT_EQ(names.accountYear, 2007);
    EXPECT_EQ(names.accountMonth, 12);
    EXPECT_EQ(names.termFrom, QDate(2007, 12, 1));
    EXPECT_EQ(names.termTo, QDate(2007, 12, 31));
    ASSERT_GE(names.entries.size(), 7u);
    EXPECT_EQ(names.entries[0].name, u"岗位工资"_s);
    EXPECT_EQ(names.entries[0].code, u"GWGZ"_s);
    // The items of the pay account come first, in their own order. Slots count from 0, so the
    // fifth item 个税 is slot 4.
    EXPECT_EQ(names.taxItemSlot(), 4);
    auto entry = [&](const QString &n) {
        for (const Payroll::NameEntry &e : names.entries)
            if (e.name == n)
                return e;
        return Payroll::NameEntry();
    };
    // a column's scale is the one it is declared with
    EXPECT_EQ(entry(u"上班天数"_s).type, Payroll::ValueType::Decimal);
    EXPECT_EQ(entry(u"上班天数"_s).scale,
              ColumnOps::findColumn(db(), u"person200712"_s, u"rwork_days"_s)->decimalScale());
    // Two scales of 0 would agree as well, so the comparison above says something only when the
    // scale is above 0.
    EXPECT_GT(entry(u"上班天数"_s).scale, 0);
    EXPECT_EQ(entry(u"迟到次数"_s).type, Payroll::ValueType::Int);
    EXPECT_EQ(entry(u"性别"_s).type, Payroll::ValueType::Text);
    EXPECT_EQ(entry(u"入职日期"_s).type, Payroll::ValueType::DateTime);
    EXPECT_EQ(entry(u"基本工资"_s).code.toLower(), u"salary"_s);
    EXPECT_EQ(entry(u"基本工资"_s).tag, u"SYS_SAL"_s);

    // the B books read the "K" twin of a system pay column where it exists
    db().exec(u"ALTER TABLE person200712 ADD COLUMN salaryK NUMERIC(18,2) DEFAULT 0 NOT NULL"_s);
    store(kCodeB).addAccount(kAccount);
    const Payroll::FormulaNames bNames = store(kCodeB).formulaNames(kAccount);
    for (const Payroll::NameEntry &e : bNames.entries) {
        if (e.name == u"基本工资") {
            EXPECT_EQ(e.code.toLower(), u"salaryk"_s);
        }
    }
    // The new twin column must not turn up as a further name for the A books, so the number of
    // entries stays the same.
    EXPECT_EQ(store().formulaNames(kAccount).entries.size(), names.entries.size());
    EXPECT_TRUE(bNames.otherPayItemNames.contains(u"岗位工资"_s));  // an item of the A books

    store().addAccount(u"干部"_s);
    store().saveItem(Item(u"干部"_s, u"职务津贴"_s, kInputMode, 2), QString());
    EXPECT_TRUE(store().formulaNames(kAccount).otherPayItemNames.contains(u"职务津贴"_s));
    // For 干部 the item is its own and belongs among the entries. The other list is for names that
    // exist but cannot be used from this pay account.
    EXPECT_FALSE(store().formulaNames(u"干部"_s).otherPayItemNames.contains(u"职务津贴"_s));
}

TEST_F(PayItemStoreTest, TheValueListOfAColumn)
{
    db().exec(u"update person200712 set sex=? where emp_no='0001'"_s, {u"男 "_s});
    db().exec(u"update person200712 set sex=? where emp_no='0002'"_s, {u"女"_s});
    db().exec(u"update person200712 set sex=? where emp_no='0003'"_s, {u"男"_s});
    // One person has 男 with a blank behind it and another has it without. Both count as one value,
    // so three persons give a list of two.
    const PayItemStore::ColumnValues sex = store().columnValues(u"人事项目"_s, u"性别"_s);
    EXPECT_FALSE(sex.numeric);
    EXPECT_EQ(sex.values.size(), 2);
    EXPECT_TRUE(sex.values.contains(u"男"_s));
    // a hidden person's value is offered only while hidden persons are listed
    db().exec(u"update person200712 set invisible=1 where emp_no='0002'"_s);
    EXPECT_EQ(store().columnValues(u"人事项目"_s, u"性别"_s, PersonScope::Hidden::LeftOut).values, QStringList{u"男"_s});
    EXPECT_EQ(store().columnValues(u"人事项目"_s, u"性别"_s, PersonScope::Hidden::Listed).values.size(), 2);

    // The list is found by group and title together, so 基本工资 is moved into the group 宿舍项目 to be
    // looked up there.
    db().exec(u"update dbstru200712 set tag='DORM' where ctitle='基本工资'"_s);
    db().exec(u"update person200712 set salary=? where emp_no='0003'"_s, {u"980.5"_s});
    const PayItemStore::ColumnValues pay = store().columnValues(u"宿舍项目"_s, u"基本工资"_s);
    EXPECT_TRUE(pay.numeric);
    // 0003 has an amount of its own, so the list holds that one and the one of the others. The
    // first is parsed before comparing because its decimals depend on the column.
    ASSERT_EQ(pay.values.size(), 2);
    EXPECT_EQ(Decimal::parse(pay.values[0])->toString(1), u"980.5"_s);
}

TEST_F(PayItemStoreTest, ComputedItemsWithoutAFormulaAreNamedOncePerAccount)
{
    EXPECT_TRUE(store().computedItemsWithoutFormula().isEmpty());
    store().saveItem(Item(kAccount, u"X"_s, kComputedMode, 2), QString());
    store().saveItem(Item(kAccount, u"Y"_s, kComputedMode, 2), QString());
    store().addAccount(u"干部"_s);
    store().saveItem(Item(u"干部"_s, u"Z"_s, kComputedMode, 2), QString());
    const auto list = store().computedItemsWithoutFormula();
    // X and Y both lack a formula, but only X, the first of 工人, is named. One entry for each pay
    // account is enough to lead the user there.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], std::pair(kAccount, u"X"_s));
    EXPECT_EQ(list[1], std::pair(u"干部"_s, u"Z"_s));
}

// Another workstation holds the person table: the rename fails at its first
// statement and nothing of it stays.
TEST_F(PayItemStoreTest, AChangeMeetingAnotherWorkstationsLockLeavesNothing)
{
    const QStringList items = itemTexts();
    const QStringList f = formulas();
    const int columns = personColumnCount();
    {
        // A second connection plays the other workstation. Its transaction has to stay open while
        // the saves below run.
        Database other;
        other.open(t.settings());
        Transaction held(other);
        // Setting the name to itself changes no data, but the transaction then holds its lock
        // until it ends, which is enough to block a change to the table's columns.
        other.exec(u"update person200712 set emp_name=emp_name where emp_no='0001'"_s);
        // The lock is held by this same thread, so a save that waited without limit would never
        // return.
        db().setLockTimeout(300);

        PayItemRecord r = *store().item(kAccount, u"岗位工资"_s);
        r.gzname = u"岗位津贴"_s;
        const QString why = refusal([&] { store().saveItem(r, u"岗位工资"_s); });
        EXPECT_TRUE(why.startsWith(u"执行该操作发生错误!"_s)) << why.toStdString();
        // The general heading is ten characters long. What follows it is left out of the
        // comparison.
        EXPECT_EQ(refusal([&] { store().saveItem(Item(kAccount, u"夜班费"_s, kInputMode, 2), QString()); }).left(10),
                  u"执行该操作发生错误!"_s);
        // Depth 0 shows that each failed save has ended its own transaction. One left open would
        // take in whatever is written next.
        EXPECT_EQ(db().transactionDepth(), 0);
        held.rollback();
    }
    EXPECT_EQ(itemTexts(), items);
    EXPECT_EQ(formulas(), f);
    EXPECT_EQ(personColumnCount(), columns);
    EXPECT_TRUE(hasColumn(u"GWGZ"_s));
    EXPECT_EQ(salaryCatalogue().size(), 7);
}

// Another workstation renamed the item after this one read it: the edit of
// the old row is refused and changes nothing.
TEST_F(PayItemStoreTest, AnEditOfARowAnotherWorkstationChangedIsRefused)
{
    // This copy is read before the other workstation renames the item, so it still carries the old
    // name when it is saved below.
    const PayItemRecord mine = *store().item(kAccount, u"加班费"_s);
    {
        Database other;
        other.open(t.settings());
        PayItemRecord theirs = mine;
        theirs.gzname = u"加班工资"_s;
        PayItemStore(other, kCode).saveItem(theirs, u"加班费"_s);
    }
    PayItemRecord edit = mine;
    edit.digit = 0;
    EXPECT_FALSE(refusal([&] { store().saveItem(edit, u"加班费"_s); }).isEmpty());
    // The item is found under the other workstation's name with two decimals, so the late edit to
    // 0 has not reached it by its new name either.
    EXPECT_EQ(store().item(kAccount, u"加班工资"_s)->digit, 2);
    EXPECT_EQ(refusal([&] { store().saveFormula(kAccount, u"加班费"_s, u"[加班小时]*20"_s); }).isEmpty(), false);
    EXPECT_EQ(store().item(kAccount, u"加班工资"_s)->formula, u"[加班小时]*15"_s);
}

TEST_F(PayItemStoreTest, TheProceduresWorkOnTheirOwn)
{
    // At_SetFormulaCode stores the code form of a translated formula
    executeProcedure(db(), u"exec At_SetFormulaCode :filename,:gzno,:formula,:accname"_s,
                     {kCode, u"[JBF]"_s, u"[加班小时]*15+[岗位工资]"_s, kAccount});
    // The procedure gets the formula in names and finds the item by its bracketed code. 加班小时
    // becomes rover_times and 岗位工资 becomes GWGZ.
    EXPECT_EQ(eformula(u"加班费"_s), u"[rover_times]*15+[GWGZ]"_s);

    // At_Update_printgzflds and At_ReIndexPrintGzFlds
    executeProcedure(db(), u"exec At_Update_printgzflds :filename,:accname,:old_gzname,:new_gzname"_s,
                     {kCode, kAccount, u"零头"_s, u"尾数"_s});
    EXPECT_EQ(printRows().last(), u"1 7 尾数"_s);
    executeProcedure(db(), u"exec At_ReIndexPrintGzFlds :filename,:accname,:gzname"_s, {kCode, kAccount, u"岗位工资"_s});
    // Taking 岗位工资 out of the printed fields closes the gap: 加班费 moves from 2 to 1 and 14 rows
    // become 12.
    EXPECT_EQ(printRows().first(), u"0 1 加班费"_s);
    EXPECT_EQ(printRows().size(), 12);
    executeProcedure(db(), u"exec At_Insert_printgzflds :filename,:accname,:gzname"_s, {kCode, kAccount, u"岗位工资"_s});
    // A field put back goes to the end of each half, so 岗位工资 returns as number 7 and not in its
    // old place.
    EXPECT_EQ(printRows().last(), u"1 7 岗位工资"_s);

    // At_ReIndexGzItems removes the catalogue row of a dropped column
    executeProcedure(db(), u"exec At_ReIndexGzItems :filename,:fld"_s, {kCode, u"LT"_s});
    EXPECT_EQ(salaryCatalogue().size(), 6);

    // a refusal inside a procedure changes nothing
    EXPECT_THROW(executeProcedure(db(), u"exec At_UpdateNextGzAcc :filename,:nextacc"_s, {kCode, u"209912"_s}), DbError);
}

}  // namespace testfile_payroll_payitemstore_dbtest
