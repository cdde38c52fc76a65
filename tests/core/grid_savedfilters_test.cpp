// Saved filter sets: the store file, overwrite, damaged files, the chooser.

#include "core/grid/gridfilter.h"
#include "core/grid/savedfilters.h"
#include "core/ui/grid/frmsavedfilter.h"
#include "core/ui/grid/savedfilterdialogs.h"
#include "kernel/gbk.h"
#include "tests/common/configfolder.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_grid_savedfilters_test {

namespace {

// Checks saved filters at three levels: one condition as a line of text, whole sets in a file
// under a temporary folder, and the chooser dialog. SaveFilter writes the conditions of the
// attached filter to the file, and LoadFilter replaces them with those read back, so the tests
// change or clear them between calls. MessageRecorder gives the queued answers and keeps the texts
// shown. The chooser works on the store returned by SavedFilters(), which outlives a single test
// and must be put back afterwards.
FilterCondition cond(const QString &field, MatchType m, const QString &value, bool cs = false, bool non = false)
{
    FilterCondition c;
    c.field = field;
    c.label = field + QStringLiteral("名");
    c.match = m;
    c.value = value;
    c.caseSensitive = cs;
    c.nonMatching = non;
    return c;
}

// A file that cannot be opened reads as empty bytes, so compare with content that is not empty.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Opening for writing empties an existing file but creates no folder, so the folder must exist
// first. Without text mode, "\r\n" reaches the disk unchanged, and the file is closed on return.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

class SavedFiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The "system" folder does not exist yet: the first successful save has to create it.
        store.FilePath = dir.filePath("system/PersonFilter.txt");
        store.setFilterDialog(&filter);
    }
    QTemporaryDir dir;
    SavedFilterStore store;
    GridFilter filter;  // no model: loading only fills the conditions
    MessageRecorder messages;
};

TEST(SavedFilterLine, EightPartsRoundTrip)
{
    FilterCondition c = cond("emp_name", MatchType::Range, "");
    c.rangeStart = "A";
    c.rangeEnd = "张";
    c.caseSensitive = true;
    c.nonMatching = true;
    const QString line = SavedFilterStore::ConditionLine(c);
    // The parts are field, label, match type as a number, value, range start, range end, case flag
    // and non-matching flag. The empty value keeps its tab, so the range bounds stay fifth and
    // sixth.
    EXPECT_EQ(line, "emp_name\temp_name名\t4\t\tA\t张\tTrue\tTrue");
    FilterCondition back;
    ASSERT_TRUE(SavedFilterStore::ParseConditionLine(line, &back));
    EXPECT_EQ(back, c);
}

TEST(SavedFilterLine, SevenPartsReadWithoutNonMatching)
{
    FilterCondition c;
    // The line ends after the case flag, so nonMatching has to come out false without a part of
    // its own.
    ASSERT_TRUE(SavedFilterStore::ParseConditionLine("dept\t部门\t0\t生产\t\t\tFalse", &c));
    EXPECT_EQ(c.field, "dept");
    EXPECT_EQ(c.match, MatchType::StartsWith);
    EXPECT_EQ(c.value, "生产");
    EXPECT_FALSE(c.nonMatching);
}

TEST(SavedFilterLine, LinesThatCannotBeRead)
{
    const char *bad[] = {
        "dept\t部门\t0\t生产",                          // too few parts
        "dept\t部门\t9\t生产\t\t\tFalse\tFalse",        // no such match type
        "dept\t部门\tx\t生产\t\t\tFalse\tFalse",        // not a number
        "dept\t部门\t0\t生产\t\t\tMaybe\tFalse",        // not a flag
        "\t部门\t0\t生产\t\t\tFalse\tFalse",            // no field
        "a\tb\t0\tc\td\te\tFalse\tFalse\textra",       // nine parts
    };
    for (const char *line : bad) {
        FilterCondition c;
        EXPECT_FALSE(SavedFilterStore::ParseConditionLine(QString::fromUtf8(line), &c)) << line;
    }
}

TEST_F(SavedFiltersTest, SaveWritesTheFileFormatInGbk)
{
    filter.conditions = {cond("emp_name", MatchType::Anywhere, "张"), cond("sex", MatchType::Exact, "男", true)};
    ASSERT_TRUE(store.SaveFilter("男员工"));
    // A set is its name, one line for each condition and "///", each ended by "\r\n". Comparing
    // raw bytes checks the encoding and the line ends as well as the text.
    const QByteArray expected = toGbk("男员工\r\n"
                                      "emp_name\temp_name名\t1\t张\t\t\tFalse\tFalse\r\n"
                                      "sex\tsex名\t2\t男\t\t\tTrue\tFalse\r\n"
                                      "///\r\n");
    EXPECT_EQ(fileBytes(store.FilePath), expected);
}

TEST_F(SavedFiltersTest, RoundTripOfSeveralSets)
{
    // The quote here, and "%" and "_" below, must come back as typed: the file holds the plain
    // value, with no escaping.
    filter.conditions = {cond("a", MatchType::StartsWith, "x'y")};
    store.SaveFilter("一");
    filter.conditions = {cond("b", MatchType::EndsWith, "50%_"), cond("c", MatchType::None, "")};
    store.SaveFilter("二");
    QStringList names;
    ASSERT_TRUE(store.GetFilterNames(names));
    EXPECT_EQ(names, QStringList({"一", "二"}));

    filter.conditions.clear();
    ASSERT_TRUE(store.LoadFilter("一"));
    ASSERT_EQ(filter.conditions.size(), 1);
    EXPECT_EQ(filter.conditions.first().value, "x'y");
    // Loading replaces the conditions: after the one of "一", the two of "二" give 2, not 3.
    ASSERT_TRUE(store.LoadFilter("二"));
    ASSERT_EQ(filter.conditions.size(), 2);
    EXPECT_EQ(filter.conditions.at(0).value, "50%_");
    EXPECT_EQ(filter.conditions.at(1).match, MatchType::None);
    // An unknown name is reported by the result alone, with no message.
    EXPECT_FALSE(store.LoadFilter("三"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(SavedFiltersTest, OverwriteLeavesOneSetAtTheEnd)
{
    filter.conditions = {cond("a", MatchType::Exact, "1")};
    store.SaveFilter("A");
    store.SaveFilter("B");
    filter.conditions = {cond("a", MatchType::Exact, "2")};
    // The question comes up inside SaveFilter, so its answer must be queued before the call.
    messages.answers = {Msg::Answer::Yes};
    ASSERT_TRUE(store.SaveFilter("A"));
    EXPECT_EQ(messages.last(), "\"A\" 已经存在.  覆盖它吗?");
    QStringList names;
    store.GetFilterNames(names);
    // The old "A" is taken out and the new one appended, so A, B becomes B, A.
    EXPECT_EQ(names, QStringList({"B", "A"}));
    store.LoadFilter("A");
    ASSERT_EQ(filter.conditions.size(), 1);
    EXPECT_EQ(filter.conditions.first().value, "2");
}

TEST_F(SavedFiltersTest, RefusingTheOverwriteLeavesTheFile)
{
    filter.conditions = {cond("a", MatchType::Exact, "1")};
    store.SaveFilter("A");
    const QByteArray before = fileBytes(store.FilePath);
    filter.conditions = {cond("a", MatchType::Exact, "2")};
    messages.answers = {Msg::Answer::No};
    EXPECT_FALSE(store.SaveFilter("A"));
    EXPECT_EQ(fileBytes(store.FilePath), before);
}

TEST_F(SavedFiltersTest, NamesThatCannotBeStored)
{
    // Each of these names would break the line format: blank lines before a name are skipped,
    // "///" ends a set, and a line break would split the name over two lines.
    EXPECT_FALSE(store.SaveFilter(""));
    EXPECT_FALSE(store.SaveFilter("///"));
    EXPECT_FALSE(store.SaveFilter("a\nb"));
    EXPECT_FALSE(QFile::exists(store.FilePath));
}

TEST_F(SavedFiltersTest, ADamagedFileIsReadAsFarAsItIsSound)
{
    QDir().mkpath(dir.filePath("system"));
    // In "甲", the first condition has seven parts and is accepted. "garbage line" has too few
    // parts, and the next line has eight but the match type 7, so two lines are skipped. The blank
    // lines around the sets must not be taken for names.
    writeBytes(store.FilePath, toGbk("\r\n甲\r\n"
                                     "a\t甲\t1\tx\t\t\tFalse\r\n"
                                     "garbage line\r\n"
                                     "b\t乙\t7\ty\t\t\tFalse\tFalse\r\n"
                                     "///\r\n\r\n"
                                     "乙\r\n"
                                     "c\t丙\t2\tz\t\t\tTrue\tTrue\r\n"));  // no delimiter
    QStringList names;
    ASSERT_TRUE(store.GetFilterNames(names));
    EXPECT_EQ(names, QStringList({"甲", "乙"}));

    ASSERT_TRUE(store.LoadFilter("甲"));
    ASSERT_EQ(filter.conditions.size(), 1);
    EXPECT_EQ(filter.conditions.first().field, "a");
    EXPECT_EQ(messages.last(), "筛选条件 \"甲\" 中有 2 行无法识别, 已略过.");

    ASSERT_TRUE(store.LoadFilter("乙"));
    ASSERT_EQ(filter.conditions.size(), 1);
    EXPECT_TRUE(filter.conditions.first().nonMatching);

    // deleting the set without its delimiter removes it to the end
    EXPECT_FALSE(store.DeleteFilter("乙"));
    // The result is false although the set is gone, so the names are read again to see what the
    // file really holds.
    store.GetFilterNames(names);
    EXPECT_EQ(names, QStringList({"甲"}));
}

TEST_F(SavedFiltersTest, NoFileNoNames)
{
    // The list starts filled to show that it is emptied even when the call fails; a caller never
    // keeps old names.
    QStringList names{"old"};
    EXPECT_FALSE(store.GetFilterNames(names));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_FALSE(store.FilterExists("x"));
}

TEST_F(SavedFiltersTest, TheSharedStoreHasAFileBeforeAnyWindowAttachedIt)
{
    const ConfigFolderSwitch config(dir.path());
    EXPECT_FALSE(SavedFilters().FilePath.isEmpty());
    AttachSavedFilters(filter, nullptr, "RawstInFilter.txt");
    EXPECT_EQ(SavedFilters().FilePath, dir.filePath("system/RawstInFilter.txt"));
    EXPECT_EQ(SavedFilters().filterDialog(), &filter);
    // The shared store outlives this test's filter, so it must not keep a pointer to it.
    SavedFilters().setFilterDialog(nullptr);
}

// The chooser: names removed with Delete go only on 确定.
class SavedFilterChooserTest : public SavedFiltersTest {
protected:
    // The shared store is copied before it is changed, so that TearDown can restore both path and
    // filter. It then uses the same file as the fixture's own store, which writes A, B and C. The
    // conditions are cleared last, so that whatever a test finds there was loaded by the chooser.
    void SetUp() override
    {
        SavedFiltersTest::SetUp();
        shared = SavedFilters();
        SavedFilters().FilePath = store.FilePath;
        SavedFilters().setFilterDialog(&filter);
        filter.conditions = {cond("a", MatchType::Exact, "1")};
        store.SaveFilter("A");
        filter.conditions = {cond("b", MatchType::Exact, "2")};
        store.SaveFilter("B");
        filter.conditions = {cond("c", MatchType::Exact, "3")};
        store.SaveFilter("C");
        filter.conditions.clear();
    }
    void TearDown() override { SavedFilters() = shared; }

    // Rows below a deleted one move up, so deleting row 0 twice removes A and then B.
    void deleteRow(TSelectSaveFilter *dlg, int row)
    {
        dlg->FiltersBox->setCurrentRow(row);
        QTest::keyClick(dlg->FiltersBox, Qt::Key_Delete);
    }
    SavedFilterStore shared;
};

TEST_F(SavedFilterChooserTest, CancelDeletesNothing)
{
    // The handler must be set before SelectSavedFilter, which does not return until the dialog
    // closes.
    whenModal<TSelectSaveFilter>([this](TSelectSaveFilter *dlg) {
        deleteRow(dlg, 0);
        deleteRow(dlg, 0);
        EXPECT_EQ(dlg->names(), QStringList({"C"}));
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    SelectSavedFilter();
    QStringList names;
    // The names are read from the file through the other store, not from the dialog's list, which
    // already lacks A and B.
    store.GetFilterNames(names);
    EXPECT_EQ(names, QStringList({"A", "B", "C"}));
    EXPECT_TRUE(filter.conditions.isEmpty());
}

TEST_F(SavedFilterChooserTest, OkDeletesTheRemovedNamesAndLoadsTheChosenOne)
{
    whenModal<TSelectSaveFilter>([this](TSelectSaveFilter *dlg) {
        deleteRow(dlg, 0);
        // With A removed, B is row 0 and C is row 1.
        dlg->FiltersBox->setCurrentRow(1);  // C
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    SelectSavedFilter();
    QStringList names;
    store.GetFilterNames(names);
    EXPECT_EQ(names, QStringList({"B", "C"}));
    ASSERT_EQ(filter.conditions.size(), 1);
    EXPECT_EQ(filter.conditions.first().field, "c");
}

TEST_F(SavedFilterChooserTest, NoSetsNoChooser)
{
    // SetUp has written three sets, so the file has to go. No handler is set here, so a dialog
    // that opened would find nobody to close it.
    QFile::remove(store.FilePath);
    SelectSavedFilter();
    EXPECT_EQ(messages.last(), "没有筛选条件！");
}

}  // namespace

}  // namespace testfile_core_grid_savedfilters_test
