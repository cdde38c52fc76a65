// Grid layouts in KGridFormat.ini: entry values, sections, GBK file.

#include "core/grid/gridlayout.h"
#include "core/ui/grid/datagridlayout.h"
#include "kernel/gbk.h"
#include "kernel/inifile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_core_grid_layout_test {

namespace {

// Checks how grid columns are turned into ini entries and back. A column becomes the text
// width;;title with an optional ;;group behind it, and the section functions store one such entry
// per column under the field name, in column order. The tests go from the single entry to a whole
// section, first through a saved file and then in an IniFile held in memory.
GridColumn col(const QString &field, int width, const QString &title, const QString &group = QString())
{
    GridColumn c;
    c.field = field;
    c.width = width;
    c.title = title;
    c.group = group;
    return c;
}

TEST(GridLayoutValue, EntryValues)
{
    // The reader takes the group from behind the last ";;". So a title that holds ";;" itself is
    // written with a closing separator even without a group: "a;;b" gives "5;;a;;b;;", which reads
    // back as title "a;;b" and no group.
    struct Case {
        GridColumn column;
        QString value;
    } cases[] = {
        {col("emp_no", 8, "工号"), "8;;工号"},
        {col("emp_name", 10, "姓名", "基本信息"), "10;;姓名;;基本信息"},
        {col("x", 5, "a;;b"), "5;;a;;b;;"},
        {col("y", 5, "a;;b", "G"), "5;;a;;b;;G"},
        {col("z", 5, "率;"), "5;;率;;;"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GridLayoutValue(c.column), c.value) << c.value.toStdString();
        const GridColumn back = GridLayoutEntry(c.column.field, c.value);
        EXPECT_EQ(back.width, c.column.width);
        EXPECT_EQ(back.title, c.column.title) << c.value.toStdString();
        EXPECT_EQ(back.group, c.column.group) << c.value.toStdString();
    }
}

TEST(GridLayoutValue, ReadsEntriesOfOlderFiles)
{
    const GridColumn plain = GridLayoutEntry(" emp_no ", "8;;工号");
    EXPECT_EQ(plain.field, "emp_no");
    EXPECT_EQ(plain.title, "工号");
    EXPECT_TRUE(plain.group.isEmpty());
    const GridColumn noTitle = GridLayoutEntry("f", "12");
    EXPECT_EQ(noTitle.width, 12);
    EXPECT_TRUE(noTitle.title.isEmpty());
    // A width that is no number falls back to 8, and the title behind it is still read.
    const GridColumn badWidth = GridLayoutEntry("f", "x;;T");
    EXPECT_EQ(badWidth.width, 8);
    EXPECT_EQ(badWidth.title, "T");
}

TEST(GridLayoutFile, RoundTripKeepsEveryColumnInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KGridFormat.ini");
    const QList<GridColumn> columns{col("emp_no", 8, "工号"), col("emp_name", 10, "姓名", "基本信息"),
                                    col("dept", 12, "部门;;名称"), col("card_no", 20, "卡号")};
    {
        // The writer has its own scope and must save, since the checks below read the file from
        // disk.
        IniFile ini(path);
        ini.writeString("Other", "k", "v");
        WriteGridLayoutSection(ini, "FrmPerson", columns);
        ASSERT_TRUE(ini.save());
    }
    // written in GBK
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Reading back through IniFile would also pass with another encoding, so the raw bytes are
    // compared.
    EXPECT_TRUE(bytes.contains(toGbk("emp_no=8;;工号")));
    EXPECT_TRUE(bytes.contains(toGbk("card_no=20;;卡号")));

    const IniFile again(path);
    const QList<GridColumn> back = ReadGridLayoutSection(again, "FrmPerson");
    ASSERT_EQ(back.size(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(back.at(i).field, columns.at(i).field);
        EXPECT_EQ(back.at(i).width, columns.at(i).width);
        EXPECT_EQ(back.at(i).title, columns.at(i).title);
        EXPECT_EQ(back.at(i).group, columns.at(i).group);
    }
    EXPECT_EQ(again.readString("Other", "k", ""), "v");
}

TEST(GridLayoutFile, SavingAgainReplacesTheSection)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("KGridFormat.ini"));
    WriteGridLayoutSection(ini, "FrmPerson_1", {col("a", 1, "A"), col("b", 2, "B")});
    // The second write names only b, so a must be gone and b must have the new width 3.
    WriteGridLayoutSection(ini, "FrmPerson_1", {col("b", 3, "B")});
    const QList<GridColumn> back = ReadGridLayoutSection(ini, "FrmPerson_1");
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().field, "b");
    EXPECT_EQ(back.first().width, 3);
}

TEST(GridLayoutFile, AFieldNameTheFileCannotHoldChangesNothing)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath("KGridFormat.ini"));
    WriteGridLayoutSection(ini, "S", {col("a", 1, "A")});
    // The bad name comes second on purpose: "=" parts key from value in an ini line, and the valid
    // b before it must not be written either.
    EXPECT_THROW(WriteGridLayoutSection(ini, "S", {col("b", 1, "B"), col("x=y", 1, "X")}), std::invalid_argument);
    const QList<GridColumn> back = ReadGridLayoutSection(ini, "S");
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().field, "a");
}

TEST(GridLayoutFile, LineBreaksInATitleDoNotAddLines)
{
    // An entry has to stay on one line, so CR and LF each become a space, two in all.
    EXPECT_EQ(GridLayoutValue(col("a", 4, "一\r\n二")), "4;;一  二");
}

}  // namespace

}  // namespace testfile_core_grid_layout_test
