// The record colours: the two tables of the install image, loading with keys
// in any case, saving the current colours or the defaults through
// At_SetupRecColor, and the program-wide colours read back.

#include "attendance_records/reccolors.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/tablechanges.h"
#include "database/procedures.h"
#include "database/rowread.h"
#include "tests/common/procedurespy.h"
#include "tests/common/programdbtest.h"

#include <QObject>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace testfile_attendance_records_reccolors_dbtest {

using RecColors::ColorSet;
using RecColors::StyleColor;

namespace {

// Every row of a colour table, ordered, as one text per row.
QStringList tableRows(Database &db, const QString &table)
{
    QStringList out;
    // The table name goes into the statement text because a bound value cannot stand for an
    // identifier. The fixed order lets two snapshots be compared with ==.
    QSqlQuery q = db.query(QStringLiteral("select rstyle,fcolor,fcolorv,bcolor,bcolorv from %1 order by rstyle").arg(table));
    while (nextRow(q)) {
        // The single arg call fills all five places in one pass, so a stored text that itself
        // holds a %1 is not filled again.
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString());
    }
    return out;
}

// Eight colours that differ from each other and from the seeds.
ColorSet distinctColors()
{
    ColorSet set;
    // The factor i + 1 keeps the first font colour off zero: style 0 gets font 0x010203 and back
    // 0x102030, style 7 gets font 0x081018, Name8 and back 0x102037. The font name is the same for
    // all eight, so the other three fields tell the styles apart.
    for (int i = 0; i < RecColors::kStyleCount; ++i)
        set[i] = StyleColor{QStringLiteral("Custom..."), 0x010203 * (i + 1), QStringLiteral("Name%1").arg(i + 1),
                            0x102030 + i};
    return set;
}

class RecColorsTest : public ProgramDbTest {
protected:
    void TearDown() override
    {
        // RecordColors outlives a test; without this reset the colours one test loaded would still
        // be there for the next.
        RecordColors = TRecordColors();
        ProgramDbTest::TearDown();
    }
};

TEST_F(RecColorsTest, InstallImageHoldsTheEightStylesInBothTables)
{
    const QStringList current = tableRows(db(), QStringLiteral("reccolor"));
    EXPECT_EQ(current.size(), 8);
    // Comparing the whole lists covers keys, names and values at once, so the two tables must
    // match row for row.
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolordef")), current);
    // every style the dialog edits has its row
    for (const RecColors::StyleInfo &s : RecColors::Styles()) {
        EXPECT_TRUE(RecColors::Load(db(), QString::fromLatin1(s.key), false)) << s.key;
        EXPECT_TRUE(RecColors::Load(db(), QString::fromLatin1(s.key), true)) << s.key;
    }
}

TEST_F(RecColorsTest, LoadFindsTheStyleWhateverTheCase)
{
    struct Case {
        const char *key;
        bool defaults;
        StyleColor expected;
    };
    // The values hold red in the lowest byte and blue in the highest: Red is 0x0000FF and Blue is
    // 0xFF0000. The last key also has a blank on each side, which must not stop the match.
    const Case cases[] = {
        {"hide", false, {QStringLiteral("Gray"), 0x808080, QStringLiteral("White"), 0xFFFFFF}},
        {"HIDE", true, {QStringLiteral("Gray"), 0x808080, QStringLiteral("White"), 0xFFFFFF}},
        {"unnor_absent", false, {QStringLiteral("White"), 0xFFFFFF, QStringLiteral("Red"), 0x0000FF}},
        {" Qianka ", true, {QStringLiteral("Blue"), 0xFF0000, QStringLiteral("White"), 0xFFFFFF}},
    };
    for (const Case &c : cases) {
        const auto got = RecColors::Load(db(), QString::fromLatin1(c.key), c.defaults);
        // ASSERT ends the test here, because the next line dereferences the result and an empty
        // one must not get that far.
        ASSERT_TRUE(got) << c.key;
        EXPECT_EQ(*got, c.expected) << c.key;
    }
    // An unknown key gives an empty result, so a caller can tell it from a stored colour.
    EXPECT_FALSE(RecColors::Load(db(), QStringLiteral("NoSuchStyle"), false));
}

TEST_F(RecColorsTest, LoadAllKeepsTheFallbackOfAStyleWithoutRow)
{
    db().exec(QStringLiteral("delete from reccolor where rstyle='Hide'"));
    ColorSet fallback;
    // Index 7 is Hide, whose row was just deleted. Lime on Navy differs from the installed Gray on
    // White, so finding it in the result shows that it came from the fallback.
    fallback[7] = StyleColor{QStringLiteral("Lime"), 0x00FF00, QStringLiteral("Navy"), 0x800000};
    const ColorSet got = RecColors::LoadAll(db(), false, fallback);
    EXPECT_EQ(got[7], fallback[7]);
    // Index 4 is Qianka, whose row is still there, so the stored colour wins over the fallback's
    // untouched entry.
    EXPECT_EQ(got[4], (StyleColor{QStringLiteral("Blue"), 0xFF0000, QStringLiteral("White"), 0xFFFFFF}));
}

TEST_F(RecColorsTest, SaveStoresEachStyleInItsRowAndLeavesTheDefaults)
{
    // Taken before the save, so that a write straying into the defaults shows up in the last
    // comparison.
    const QStringList defaults = tableRows(db(), QStringLiteral("reccolordef"));
    const ColorSet set = distinctColors();
    RecColors::Save(db(), set, false);
    EXPECT_EQ(RecColors::LoadAll(db(), false), set);
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolor")).size(), 8);
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolordef")), defaults);
}

TEST_F(RecColorsTest, SaveAsDefaultsLeavesTheCurrentColoursAlone)
{
    const QStringList current = tableRows(db(), QStringLiteral("reccolor"));
    const ColorSet set = distinctColors();
    RecColors::Save(db(), set, true);
    // The flag has to mean the same table in Save and LoadAll: true is reccolordef, false is
    // reccolor.
    EXPECT_EQ(RecColors::LoadAll(db(), true), set);
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolordef")).size(), 8);
    EXPECT_EQ(tableRows(db(), QStringLiteral("reccolor")), current);
}

// A row kept under another case is the style's row; a missing one is added.
TEST_F(RecColorsTest, SaveUpdatesRowsWhateverTheirCaseAndAddsMissingOnes)
{
    db().exec(QStringLiteral("delete from reccolor where rstyle='Hide'"));
    db().exec(QStringLiteral("update reccolor set rstyle='qianka' where rstyle='Qianka'"));
    const ColorSet set = distinctColors();
    RecColors::Save(db(), set, false);
    // Seven rows were left, one of them renamed. Eight now means that qianka was updated in place
    // and only Hide was added; a second row for Qianka would make nine.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from reccolor")).toInt(), 8);
    EXPECT_EQ(db().scalar(QStringLiteral("select fcolorv from reccolor where rstyle='qianka'")).toInt(), set[4].font);
    EXPECT_EQ(db().scalar(QStringLiteral("select bcolor from reccolor where rstyle='HIDE'")).toString(), set[7].backName);
    EXPECT_EQ(RecColors::LoadAll(db(), false), set);
}

// The procedure takes its values in the order of the call text: the eight
// font names, the eight background names, then the values, then the flag.
TEST_F(RecColorsTest, TheProcedureBindsTheValuesInTheOrderOfItsCallText)
{
    const QString text = QStringLiteral(
        "EXECUTE At_SetupRecColor :f1,:f2,:f3,:f4,:f5,:f6,:f7,:f8,:b1,:b2,:b3,:b4,:b5,:b6,:b7,:b8,"
        ":fv1,:fv2,:fv3,:fv4,:fv5,:fv6,:fv7,:fv8,:bv1,:bv2,:bv3,:bv4,:bv5,:bv6,:bv7,:bv8,:vv9");
    const ColorSet set = distinctColors();
    // Four loops give positions 0 to 7 to the font names, 8 to 15 to the background names, 16 to
    // 23 to the font values and 24 to 31 to the background values. One loop over the styles would
    // interleave them and bind names to value parameters.
    QVariantList values;
    for (const StyleColor &c : set)
        values << c.fontName;
    for (const StyleColor &c : set)
        values << c.backName;
    for (const StyleColor &c : set)
        values << c.font;
    for (const StyleColor &c : set)
        values << c.back;
    // The flag is the 33rd and last value; false writes the current colours, which LoadAll then
    // reads back.
    values << false;
    executeProcedure(db(), text, values);
    EXPECT_EQ(RecColors::LoadAll(db(), false), set);

    // Save hands the procedure the same values in the same order.
    ProcedureSpy spy(QStringLiteral("At_SetupRecColor"));
    // This save goes to the defaults, so only the flag may differ from the list bound by hand.
    RecColors::Save(db(), set, true);
    ASSERT_EQ(spy.calls.size(), 1);
    QVariantList asDefaults = values;
    asDefaults.last() = true;
    ASSERT_EQ(spy.calls[0].size(), asDefaults.size());
    // Compared as text, so a number matches whichever integer type its QVariant holds.
    for (int i = 0; i < asDefaults.size(); ++i)
        EXPECT_EQ(spy.calls[0][i].toString(), asDefaults[i].toString()) << i;
}

TEST_F(RecColorsTest, SaveAnnouncesTheTableItWrote)
{
    QObject receiver;
    QStringList heard;
    // The handler must be in place before the first save. No event loop runs before the check, so
    // the announcement has to arrive during Save itself.
    TableChanges::subscribe(&receiver, {QStringLiteral("reccolor"), QStringLiteral("reccolordef")},
                            [&](const QStringList &tables) { heard << tables; });
    RecColors::Save(db(), distinctColors(), false);
    RecColors::Save(db(), distinctColors(), true);
    EXPECT_EQ(heard, (QStringList{QStringLiteral("reccolor"), QStringLiteral("reccolordef")}));
}

// The program-wide colours read the rows whatever the case of their keys.
TEST_F(RecColorsTest, ProgramColoursReadSavedRowsWhateverTheKeyCase)
{
    db().exec(QStringLiteral("update reccolor set rstyle='hide' where rstyle='Hide'"));
    const ColorSet set = distinctColors();
    RecColors::Save(db(), set, false);
    // Cleared so that the values checked below can only come from LoadRecordColors.
    RecordColors = TRecordColors();
    LoadRecordColors();
    EXPECT_EQ(RecordColors.Hide.font, set[7].font);
    EXPECT_EQ(RecordColors.Hide.back, set[7].back);
    EXPECT_EQ(RecordColors.UnNor_Late.font, set[0].font);
    EXPECT_EQ(RecordColors.EarlyCell.back, set[6].back);
}

}  // namespace

}  // namespace testfile_attendance_records_reccolors_dbtest
