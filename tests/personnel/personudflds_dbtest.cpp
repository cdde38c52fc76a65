/*
 * Checks the user-defined person fields against a real database. One such field lives in three
 * places: a column of the person table, a catalogue row that gives its caption and display order,
 * and a row in the list of fields. The tests add, change and remove fields through the Store, then
 * read each place on its own to see that the three still agree. Refused changes arrive as a
 * Refused exception, and after one the earlier state must still be there.
 */
#include "core/loginstate.h"
#include "database/columnops.h"
#include "database/dialect.h"
#include "database/rowread.h"
#include "personnel/personudflds.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"

#include <QDate>

namespace testfile_personnel_personudflds_dbtest {

using namespace Qt::StringLiterals;
using PersonUdf::Field;
using PersonUdf::Refused;

namespace {

// Builds a field as a caller would hand it in, without item number or code; those are set when it
// is added.
Field field(const QString &caption, const QString &type, int len = -1, int digit = 0)
{
    Field f;
    f.cfld = caption;
    f.datatype = type;
    // The defaults depend on the data type, so it is set before this call, and a length given by
    // the test is set after it. In the other order the default would replace that length.
    PersonUdf::applyTypeDefaults(f);
    // -1 keeps the default length of the type. 0 is passed on as a real value.
    if (len >= 0)
        f.len = len;
    // Set in every case, so leaving the argument out means 0 decimals, whatever the type's
    // default.
    f.digit = digit;
    return f;
}

}  // namespace

// The helpers read the column, the catalogue and the values directly, past the Store's own list,
// so a Store that reports success without doing the work is still caught.
class PersonUdfTest : public PersonnelDbTest {
protected:
    // A new Store for each call, so no step can rely on what an earlier object remembered.
    PersonUdf::Store store() { return PersonUdf::Store(db(), AccountCode); }

    // The item number is fetched first because add() stores the one it is given. Use the returned
    // field from then on: its code is the one really taken, which can differ from what the caption
    // suggests.
    Field add(Field f)
    {
        f.itemNo = store().nextItemNo();
        return store().add(f);
    }
    // The column name is made from the code by payColumnSql, the same way as in setValue, so both
    // address the same column.
    QVariant value(qint64 issue, const Field &f)
    {
        return personValue(db(), issue, ColumnOps::payColumnSql(db(), f.code()));
    }
    void setValue(qint64 issue, const Field &f, const QVariant &v)
    {
        db().exec(u"update %1 set %2=? where issue=?"_s.arg(store().personTable(), ColumnOps::payColumnSql(db(), f.code())),
                  {v, issue});
    }
    bool hasColumn(const QString &code) { return ColumnOps::findColumn(db(), store().personTable(), code).has_value(); }
    // tbfield, ctitle, dispfld, dispord, tag of the catalogue rows of the code
    QList<QVariantList> catalogueRows(const QString &code)
    {
        QList<QVariantList> out;
        QSqlQuery q = db().query(u"select tbfield,ctitle,dispfld,dispord,tag from %1 where tbname='PERSON' and "
                                 "(tbfield=? or tbfield=?)"_s.arg(store().catalogueTable()),
                                 {u'[' + code + u']', code});
        while (nextRow(q))
            out << QVariantList{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(),
                                q.value(4).toString()};
        return out;
    }
    // The highest display position among the PERSON rows; a new field is expected one after it.
    int maxDispord()
    {
        return db().scalar(u"select max(dispord) from %1 where tbname='PERSON'"_s.arg(store().catalogueTable())).toInt();
    }
    // Runs fn and hands back its Refused for further checks. Other exceptions pass through and
    // fail the test. If nothing is thrown the failure is recorded and an empty Refused returned,
    // so the caller's checks still run.
    template <typename Fn>
    Refused refusal(Fn &&fn)
    {
        try {
            fn();
        } catch (const Refused &r) {
            return r;
        }
        ADD_FAILURE() << "not refused";
        return {};
    }
};

TEST(PersonUdfRules, SqlTypesAndRanges)
{
    // Only the number type uses both length and decimals, and text uses the length alone. Date and
    // yes/no ignore both.
    EXPECT_EQ(PersonUdf::UdfSqlType(u"数值型"_s, 10, 2), u"decimal (10,2)"_s);
    EXPECT_EQ(PersonUdf::UdfSqlType(u"字符型"_s, 50, 0), u"nvarchar (50)"_s);
    EXPECT_EQ(PersonUdf::UdfSqlType(u"日期型"_s, 0, 0), u"datetime"_s);
    EXPECT_EQ(PersonUdf::UdfSqlType(u"逻辑型"_s, 0, 0), u"bit"_s);

    const QString textLen = u"\"长度\"的设置值必须位于1和4000之间"_s;
    const QString numLen = u"\"长度\"的设置值必须位于1和38之间"_s;
    const QString numDigit = u"\"小数位数\"的设置值必须位于0和38之间"_s;
    struct Case {
        QString type;
        int len, digit;
        QString message;
    };
    // Values on each limit and one step beyond: text 1 and 4000 pass, 0 and 4001 do not; numbers
    // pass at 38 and fail at 39. The last case has an absurd length and still passes, because
    // yes/no has no length to check.
    const QList<Case> cases = {
        {u"字符型"_s, 1, 0, {}},          {u"字符型"_s, 4000, 0, {}},    {u"字符型"_s, 0, 0, textLen},
        {u"字符型"_s, 4001, 0, textLen},  {u"数值型"_s, 38, 38, {}},     {u"数值型"_s, 39, 0, numLen},
        {u"数值型"_s, 0, 0, numLen},      {u"数值型"_s, 10, 39, numDigit}, {u"数值型"_s, 10, -1, numDigit},
        {u"日期型"_s, 0, 0, {}},          {u"逻辑型"_s, 9999, 99, {}},
    };
    for (const Case &c : cases) {
        Field f;
        f.datatype = c.type;
        f.len = c.len;
        f.digit = c.digit;
        // An empty message means the field is accepted.
        EXPECT_EQ(PersonUdf::rangeError(f), c.message) << c.type.toStdString() << ' ' << c.len << ',' << c.digit;
    }

    // Each line is trimmed, blank ones are dropped, and both kinds of line ending are taken. Text
    // with nothing but blanks gives an empty list, not a row of commas.
    EXPECT_EQ(PersonUdf::joinListItems(u" 甲 \n\n乙\r\n  \n丙"_s), u"甲,乙,丙"_s);
    EXPECT_EQ(PersonUdf::joinListItems(u"\n  \n"_s), QString());
    EXPECT_EQ(PersonUdf::listItemsAsLines(u"甲,乙"_s), u"甲\n乙"_s);
}

// Each kind gets its column, its catalogue row at the end of the display
// order and its list row, and holds a value of its kind.
TEST_F(PersonUdfTest, EachKindAddsColumnCatalogueAndListRow)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    // Each kind brings its own check, since a date or a yes/no value is not compared as plain
    // text.
    struct Case {
        Field f;
        QVariant stored;
        std::function<void(const QVariant &)> check;
    };
    const QList<Case> cases = {
        {field(u"血型"_s, u"字符型"_s), u"AB"_s, [](const QVariant &v) { EXPECT_EQ(v.toString(), u"AB"_s); }},
        {field(u"身高"_s, u"数值型"_s, 10, 2), u"175.25"_s,
         [](const QVariant &v) { EXPECT_EQ(v.toString(), u"175.25"_s); }},
        {field(u"体检日期"_s, u"日期型"_s), Dialect::dateTimeToDb(db().kind(), QDateTime(QDate(2026, 3, 5), QTime(0, 0))),
         [](const QVariant &v) { EXPECT_EQ(Dialect::dateTimeFromDb(v).date(), QDate(2026, 3, 5)); }},
        {field(u"党员"_s, u"逻辑型"_s), 1, [](const QVariant &v) { EXPECT_EQ(v.toInt(), 1); }},
    };
    int item = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.f.cfld.toStdString());
        // Taken before the field is added; afterwards the maximum would already include it.
        const int before = maxDispord();
        const Field stored = add(c.f);
        EXPECT_EQ(stored.itemNo, ++item);
        EXPECT_TRUE(hasColumn(stored.code()));
        // Exactly one row, placed at before + 1, with the bracketed code as tbfield and the
        // caption as title.
        EXPECT_EQ(catalogueRows(stored.code()),
                  (QList<QVariantList>{{stored.efld, c.f.cfld, 1, before + 1, u"USERDEF"_s}}));
        setValue(p, stored, c.stored);
        c.check(value(p, stored));
        // A person created after the column exists gets NULL in it, so adding a field does not
        // force a value on new persons.
        EXPECT_TRUE(value(addPerson(db(), u"X%1"_s.arg(item), u"新人"_s), stored).isNull()) << "created nullable";
    }
    const QList<Field> list = store().fields();
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].efld, u"[XX]"_s);  // 血型: pinyin initials
    EXPECT_EQ(list[1].datatype, u"数值型"_s);
    EXPECT_EQ(list[1].len, 10);
    EXPECT_EQ(list[1].digit, 2);
    EXPECT_EQ(ColumnOps::findColumn(db(), store().personTable(), list[1].code())->decimalScale(), 2);
}

TEST_F(PersonUdfTest, CodesAvoidTakenColumnsAndCatalogueRows)
{
    // All three captions have the initials XX. The first takes the plain code, and the next two
    // get ~1 and ~2 in the order they are added.
    const Field a = add(field(u"星星"_s, u"字符型"_s));
    const Field b = add(field(u"学校"_s, u"字符型"_s));
    const Field c = add(field(u"小学"_s, u"字符型"_s));
    EXPECT_EQ(a.efld, u"[XX]"_s);
    EXPECT_EQ(b.efld, u"[XX~1]"_s);
    EXPECT_EQ(c.efld, u"[XX~2]"_s);
    // a caption without letters or Chinese characters still makes a legal name
    EXPECT_EQ(add(field(u"2026"_s, u"字符型"_s)).efld, u"[ZD2026]"_s);
}

TEST_F(PersonUdfTest, CaptionMustBeNewAndNotEmpty)
{
    const Field a = add(field(u"血型"_s, u"字符型"_s));
    // A caption that belongs to the catalogue itself, read from there so that the test does not
    // depend on its wording.
    const QString fixed = db().scalar(u"select ctitle from %1 where tbname='PERSON' and tbfield='emp_name'"_s.arg(
                                          store().catalogueTable()))
                              .toString()
                              .trimmed();
    // An empty caption would be refused for being empty, and the third case below would then test
    // the wrong rule.
    ASSERT_FALSE(fixed.isEmpty());
    // The second case differs from the first only by blanks around it: captions are compared after
    // trimming, and the message quotes the trimmed form.
    for (const QString &taken : {u"血型"_s, u" 血型 "_s, fixed}) {
        const Refused r = refusal([&] { add(field(taken, u"字符型"_s)); });
        EXPECT_EQ(r.message, u'"' + taken.trimmed() + u"\"在人事资料中已经存在!"_s);
        EXPECT_EQ(r.field, u"cfld"_s);
    }
    EXPECT_EQ(refusal([&] { add(field(u"  "_s, u"字符型"_s)); }).message, u"字段名称不能为空!"_s);
    // renaming onto another caption is refused too; keeping its own is not
    const Field b = add(field(u"身高"_s, u"数值型"_s));
    // The copy is changed and b stays as stored, because update() needs the old field to find what
    // it is changing.
    EXPECT_EQ(refusal([&] { Field e = b; e.cfld = u"血型"_s; store().update(b, e); }).field, u"cfld"_s);
    // Only the decimals change here. The check for taken captions must not trip over the field's
    // own entry.
    Field same = b;
    same.digit = 1;
    EXPECT_NO_THROW(store().update(b, same));
    // Two fields after four refused adds and one refused rename: none of them left anything
    // behind.
    EXPECT_EQ(store().fields().size(), 2);
    EXPECT_EQ(store().fields()[0], a);
}

TEST_F(PersonUdfTest, RenameGivesNewCodeAndKeepsData)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    const Field f = add(field(u"血型"_s, u"字符型"_s));
    setValue(p, f, u"O"_s);
    // Element 3 of a catalogue row is dispord, remembered so that the rename can be shown to keep
    // the place.
    const int dispord = catalogueRows(f.code())[0][3].toInt();
    Field e = f;
    e.cfld = u"身高"_s;
    const Field renamed = store().update(f, e);
    // The code follows the caption: 身高 gives SG. Code that holds on to the old code after an
    // update would point to a column that is gone.
    EXPECT_EQ(renamed.efld, u"[SG]"_s);
    EXPECT_FALSE(hasColumn(u"XX"_s));
    // The value set under the old code is read through the new one, so the column was carried over
    // and not replaced by an empty one.
    EXPECT_EQ(value(p, renamed).toString(), u"O"_s);
    EXPECT_TRUE(catalogueRows(u"XX"_s).isEmpty());
    EXPECT_EQ(catalogueRows(u"SG"_s), (QList<QVariantList>{{u"[SG]"_s, u"身高"_s, 1, dispord, u"USERDEF"_s}}));
    EXPECT_EQ(store().fields(), QList<Field>{renamed});
}

// Retyping converts the values the way a cast does; a value that cannot be
// converted refuses the change and leaves column, value and list row as they were.
TEST_F(PersonUdfTest, RetypeKeepsConvertibleValues)
{
    const auto date = [this](const QVariant &v) { return Dialect::dateTimeFromDb(v).date(); };
    // The caption A is a placeholder that the loop replaces. Where ok is false, check is left
    // empty and must not be called.
    struct Case {
        QString name;
        Field from;
        QVariant stored;
        Field to;
        bool ok;
        std::function<void(const QVariant &)> check;
    };
    // Halves round away from zero: 12.345 becomes 12.35 and -0.125 becomes -0.13. Blank text turns
    // into NULL, not 0. 12345 does not fit 5 digits with 2 decimals, where 999.99 is the largest
    // value, so that change is refused and not cut short.
    const QList<Case> cases = {
        {u"longer text"_s, field(u"A"_s, u"字符型"_s, 5), u"abcde"_s, field(u"A"_s, u"字符型"_s, 100), true,
         [](const QVariant &v) { EXPECT_EQ(v.toString(), u"abcde"_s); }},
        {u"too short"_s, field(u"A"_s, u"字符型"_s, 10), u"abcdef"_s, field(u"A"_s, u"字符型"_s, 3), false, {}},
        {u"text to number, rounded"_s, field(u"A"_s, u"字符型"_s), u" 12.345 "_s, field(u"A"_s, u"数值型"_s, 10, 2), true,
         [](const QVariant &v) { EXPECT_EQ(v.toString(), u"12.35"_s); }},
        {u"negative half away from zero"_s, field(u"A"_s, u"字符型"_s), u"-0.125"_s, field(u"A"_s, u"数值型"_s, 10, 2),
         true, [](const QVariant &v) { EXPECT_EQ(v.toString(), u"-0.13"_s); }},
        {u"blank text to number is null"_s, field(u"A"_s, u"字符型"_s), u"  "_s, field(u"A"_s, u"数值型"_s, 10, 2), true,
         [](const QVariant &v) { EXPECT_TRUE(v.isNull()); }},
        {u"not a number"_s, field(u"A"_s, u"字符型"_s), u"abc"_s, field(u"A"_s, u"数值型"_s, 10, 2), false, {}},
        {u"number beyond precision"_s, field(u"A"_s, u"字符型"_s), u"12345"_s, field(u"A"_s, u"数值型"_s, 5, 2), false, {}},
        {u"number to text"_s, field(u"A"_s, u"数值型"_s, 10, 2), u"12.50"_s, field(u"A"_s, u"字符型"_s, 20), true,
         [](const QVariant &v) { EXPECT_EQ(v.toString(), u"12.50"_s); }},
        {u"more decimals"_s, field(u"A"_s, u"数值型"_s, 10, 1), u"7.5"_s, field(u"A"_s, u"数值型"_s, 12, 3), true,
         [](const QVariant &v) { EXPECT_EQ(v.toString(), u"7.500"_s); }},
        {u"text to date"_s, field(u"A"_s, u"字符型"_s), u"2026-03-05"_s, field(u"A"_s, u"日期型"_s), true,
         [&](const QVariant &v) { EXPECT_EQ(date(v), QDate(2026, 3, 5)); }},
        {u"not a date"_s, field(u"A"_s, u"字符型"_s), u"三月"_s, field(u"A"_s, u"日期型"_s), false, {}},
        {u"yes/no to number"_s, field(u"A"_s, u"逻辑型"_s), 1, field(u"A"_s, u"数值型"_s, 18, 0), true,
         [](const QVariant &v) { EXPECT_EQ(v.toString(), u"1"_s); }},
        {u"text to yes/no"_s, field(u"A"_s, u"字符型"_s), u"1"_s, field(u"A"_s, u"逻辑型"_s), true,
         [](const QVariant &v) { EXPECT_EQ(v.toInt(), 1); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The cases share one table, so each gets its own person and its own caption; a repeated
        // caption would be refused by add().
        const qint64 p = addPerson(db(), u"P%1"_s.arg(++n), u"人%1"_s.arg(n));
        Field from = c.from;
        from.cfld = u"字段%1"_s.arg(n);
        from = add(from);
        setValue(p, from, c.stored);
        // Value, column type and catalogue row are taken before the change, to compare with
        // afterwards.
        const QVariant before = value(p, from);
        const QString typeBefore = ColumnOps::findColumn(db(), store().personTable(), from.code())->type;
        const QList<QVariantList> catalogueBefore = catalogueRows(from.code());
        Field to = c.to;
        // Caption and item number are carried over, so the type, length and decimals are all that
        // changes.
        to.cfld = from.cfld;
        to.itemNo = from.itemNo;
        if (c.ok) {
            const Field saved = store().update(from, to);
            EXPECT_EQ(saved.efld, from.efld) << "same caption, same code";
            c.check(value(p, saved));
            EXPECT_EQ(catalogueRows(from.code()), catalogueBefore);
            const QList<Field> list = store().fields();
            // The field was added in this pass, so it is the last in the list.
            EXPECT_EQ(list.last().datatype, to.datatype);
            EXPECT_EQ(list.last().len, to.len);
        } else {
            const Refused r = refusal([&] { store().update(from, to); });
            // Only the start of the message is fixed, so only that is compared.
            EXPECT_TRUE(r.message.startsWith(u"执行该操作发生错误!"_s)) << r.message.toStdString();
            EXPECT_EQ(value(p, from), before);
            EXPECT_EQ(ColumnOps::findColumn(db(), store().personTable(), from.code())->type, typeBefore);
            EXPECT_EQ(store().fields().last(), from);
        }
    }
}

TEST_F(PersonUdfTest, DeleteRenumbersAndDropsCatalogueRow)
{
    const qint64 p = addPerson(db(), u"001"_s, u"张三"_s);
    QList<Field> added;
    // Five captions, with the second one removed below, so there are fields on both sides of the
    // gap.
    for (const QString &caption : {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s, u"戊"_s})
        added << add(field(caption, u"字符型"_s));
    setValue(p, added[2], u"keep"_s);
    store().remove(added[1]);
    EXPECT_FALSE(hasColumn(added[1].code()));
    EXPECT_TRUE(catalogueRows(added[1].code()).isEmpty());
    const QList<Field> list = store().fields();
    QList<int> numbers;
    QStringList captions;
    for (const Field &f : list) {
        numbers << f.itemNo;
        captions << f.cfld;
    }
    // The fields after the removed one move up: 丙 goes from 3 to 2 and the numbers run from 1 to 4
    // without a gap.
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(captions, (QStringList{u"甲"_s, u"丙"_s, u"丁"_s, u"戊"_s}));
    // Renumbering touches the item number only. 丙 is still found under its old code, with its
    // value and one catalogue row.
    EXPECT_EQ(value(p, added[2]).toString(), u"keep"_s);
    EXPECT_EQ(catalogueRows(added[2].code()).size(), 1);
}

// A statement that fails inside the change leaves column, catalogue and list
// as they were.
TEST_F(PersonUdfTest, FailedAddLeavesNothing)
{
    const int before = maxDispord();
    // more decimals than digits: no database takes that type
    const Refused r = refusal([&] { add(field(u"身高"_s, u"数值型"_s, 3, 5)); });
    // Taken singly, 3 digits and 5 decimals are both within their limits. The refusal therefore
    // carries the message of a failed change, not the one for a value out of range.
    EXPECT_TRUE(r.message.startsWith(u"执行该操作发生错误!"_s));
    EXPECT_FALSE(hasColumn(u"SG"_s));
    EXPECT_TRUE(catalogueRows(u"SG"_s).isEmpty());
    // The end of the display order has not moved, so no catalogue row was left behind under some
    // other code either.
    EXPECT_EQ(maxDispord(), before);
    EXPECT_TRUE(store().fields().isEmpty());
}

}  // namespace testfile_personnel_personudflds_dbtest
