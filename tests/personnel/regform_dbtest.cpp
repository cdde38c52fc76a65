/*
 * Reads the registration form back from the report document in memory, so no printer or preview is
 * needed. Persons are inserted into the test database, fetched with RegForm::personRow and laid
 * out by RegForm::build; the reused-number test also goes through PrintRegistrationForm and
 * catches the finished document in the PersonExtras::showRegForm hook. The helpers then find texts
 * on the page by content and by position in millimetres, so a value counts as right when it stands
 * beside its caption.
 */
#include "core/loginstate.h"
#include "database/rowset.h"
#include "personnel/regform.h"
#include "personnel/windows/personextras.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

namespace testfile_personnel_regform_dbtest {

using namespace Qt::StringLiterals;

namespace {

bool isText(const Report::PlacedItem &i)
{
    return i.kind == Report::ItemKind::Text || i.kind == Report::ItemKind::Field;
}

// Keeps item order and duplicates, since the page test counts how often the address is printed;
// empty items are dropped.
QStringList texts(const Report::Page &page)
{
    QStringList out;
    for (const Report::PlacedItem &i : page.items)
        if (isText(i) && !i.text.isEmpty())
            out << i.text;
    return out;
}

// The text of the item placed right of the caption in the same row.
QString rightOf(const Report::Page &page, const QString &caption)
{
    // The search does not stop at the first hit: if a caption occurs twice, the last one in item
    // order is the anchor.
    const Report::PlacedItem *cap = nullptr;
    for (const Report::PlacedItem &i : page.items)
        if (isText(i) && i.text == caption)
            cap = &i;
    // A marker text keeps a missing caption apart from a caption with nothing to its right, which
    // gives an empty string.
    if (!cap)
        return u"<no caption>"_s;
    // Tops within 0.01 mm count as the same row, and the smallest left edge beyond the caption
    // wins: with the caption at 10 and items at 30 and 50, the one at 30 is returned. Empty items
    // take part too, so a blank value cell is not skipped in favour of the next caption.
    const Report::PlacedItem *best = nullptr;
    for (const Report::PlacedItem &i : page.items)
        if (isText(i) && qAbs(i.mm.top() - cap->mm.top()) < 0.01 && i.mm.left() > cap->mm.left()
            && (!best || i.mm.left() < best->mm.left()))
            best = &i;
    return best ? best->text : QString();
}

}  // namespace

class RegFormTest : public PersonnelDbTest {};

TEST_F(RegFormTest, PageLaidOutFromThePersonsRow)
{
    // An earlier, resigned holder of the same number (cz 1). A lookup that took in resigned rows
    // would break the row count or the name checked below.
    addPerson(db(), u"001"_s, u"旧张三"_s, {{u"cz"_s, 1}, {u"cz_date"_s, QDate(2020, 1, 1)}});
    addPerson(db(), u"001"_s, u"张三"_s,
              {{u"sex"_s, u"男"_s}, {u"birth"_s, QDate(1990, 2, 3)}, {u"nation"_s, u"汉族"_s}, {u"edu"_s, u"高中"_s},
               {u"rz_date"_s, QDate(2024, 6, 1)}, {u"zw_name"_s, u"组长"_s}, {u"marital"_s, u"未婚"_s},
               {u"mobile"_s, u"13800000000"_s}, {u"address"_s, u"湖南长沙"_s}, {u"jg"_s, u"湖南"_s},
               {u"tel"_s, u"0731-1"_s}});
    const RowSet row = RegForm::personRow(db(), TableSuffix, u"001"_s);
    ASSERT_EQ(row.rowCount(), 1);
    // The print date is passed in, which keeps the expected 日期 text the same on whatever day the
    // test runs.
    const Report::Document doc = RegForm::build(row, QDate(2026, 12, 15));
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.page.paperMm, QSizeF(210, 297));
    EXPECT_FALSE(doc.page.landscape);
    EXPECT_DOUBLE_EQ(doc.page.leftMm, 0);
    EXPECT_DOUBLE_EQ(doc.page.topMm, 6.35);
    EXPECT_DOUBLE_EQ(doc.page.rightMm, 6.35);
    EXPECT_DOUBLE_EQ(doc.page.bottomMm, 6.35);

    const Report::Page &page = doc.pages.first();
    const QStringList all = texts(page);
    EXPECT_TRUE(all.contains(u"职工登记表"_s));
    EXPECT_TRUE(all.contains(u"日期 :2026-12-15"_s));
    struct Case {
        QString caption, value;
    };
    // Captions are compared exactly, so the blank in front of 入厂时间 belongs to it. 户口性质 is expected
    // as 农业 although the values passed above do not set it.
    const QList<Case> cases = {
        {u"姓名"_s, u"张三"_s},         {u"性别"_s, u"男"_s},          {u"出生年月"_s, u"1990-02-03"_s},
        {u"民族"_s, u"汉族"_s},         {u"文化程度"_s, u"高中"_s},    {u" 入厂时间"_s, u"2024-06-01"_s},
        {u"担任职务"_s, u"组长"_s},     {u"婚否"_s, u"未婚"_s},        {u"个人电话"_s, u"13800000000"_s},
        {u"现住址"_s, u"湖南长沙"_s},   {u"籍贯"_s, u"湖南"_s},        {u"家庭联系方式"_s, u"0731-1"_s},
        {u"户口性质"_s, u"农业"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rightOf(page, c.caption), c.value) << c.caption.toStdString();
    EXPECT_EQ(all.count(u"湖南长沙"_s), 2) << "the address again under 籍贯";
    for (const QString &box : {u"家庭成员姓名及与本人关系"_s, u"工作简历"_s, u"身份证粘贴处"_s, u"离厂时间"_s})
        EXPECT_TRUE(all.contains(box)) << box.toStdString();

    // framed rows 9.26 mm high and 187.3 mm wide, 9.5 mm from the edge
    int rows = 0;
    for (const Report::PlacedItem &i : page.items)
        if (i.kind == Report::ItemKind::Box) {
            // Position and width are checked on each box, whatever its height; only those 9.26 mm
            // high enter the count, so taller frames do not disturb it.
            EXPECT_NEAR(i.mm.left(), 9.5, 0.01);
            EXPECT_NEAR(i.mm.width(), 187.3, 0.01);
            if (qAbs(i.mm.height() - 9.26) < 0.01)
                ++rows;
        }
    EXPECT_EQ(rows, 8) << "seven rows and 离厂时间";
}

TEST_F(RegFormTest, UnknownNumberGivesNoRow)
{
    EXPECT_EQ(RegForm::personRow(db(), TableSuffix, u"999"_s).rowCount(), 0);
}

// A number given again: the form of each row prints that row's person, the
// resigned ones included, whoever holds the number now; the number alone
// still means its live holder. The person list's 档案表格 passes the row.
TEST_F(RegFormTest, EachRowOfAReusedNumberPrintsItsOwnPerson)
{
    // The three rows share number 001 and differ by the issue that addPerson returns, which is
    // what picks the person below.
    const qint64 first = addPerson(db(), u"001"_s, u"张三"_s, {{u"cz"_s, 1}, {u"cz_date"_s, QDate(2020, 1, 1)}});
    const qint64 second = addPerson(db(), u"001"_s, u"李四"_s, {{u"cz"_s, 1}, {u"cz_date"_s, QDate(2022, 1, 1)}});
    const qint64 live = addPerson(db(), u"001"_s, u"王五"_s);
    const qint64 other = addPerson(db(), u"002"_s, u"赵六"_s);
    // Anything but exactly one row becomes an empty name, so a lookup returning two holders fails
    // the comparison just like one returning none.
    auto name = [](const RowSet &r) { return r.rowCount() == 1 ? r.value(0, u"emp_name"_s).toString() : QString(); };
    struct Case {
        qint64 issue;
        QString name;
    } const cases[] = {{first, u"张三"_s}, {second, u"李四"_s}, {live, u"王五"_s}};
    for (const Case &c : cases) {
        EXPECT_EQ(name(RegForm::personRow(db(), TableSuffix, u"001"_s, c.issue)), c.name);

        // A fresh document in each round, so the previous person's form cannot satisfy the checks.
        Report::Document shown;
        PersonExtras::showRegForm = [&](QWidget *, const Report::Document &doc) { shown = doc; };
        PrintRegistrationForm(nullptr, c.issue);
        // The hook refers to the local document, so it is cleared before the assertion below,
        // which may leave the test early.
        PersonExtras::showRegForm = nullptr;
        ASSERT_EQ(shown.pageCount(), 1);
        EXPECT_TRUE(texts(shown.pages.first()).contains(c.name)) << c.name.toStdString();
    }
    EXPECT_EQ(name(RegForm::personRow(db(), TableSuffix, u"001"_s)), u"王五"_s);
    // a row that does not hold the number gives no row
    EXPECT_EQ(RegForm::personRow(db(), TableSuffix, u"001"_s, other).rowCount(), 0);
}

}  // namespace testfile_personnel_regform_dbtest
