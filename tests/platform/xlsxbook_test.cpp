// The spreadsheet writer: cells read back from the finished file.

#include "platform/spreadsheet/xlsxbook.h"
#include "tests/core/support/xlsxread.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(XlsxBook, WritesStringsAndNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("书.xlsx");
    {
        XlsxBook book(path, "人员");
        ASSERT_TRUE(book.isOpen());
        book.setColumnWidth(0, 12);
        book.writeString(0, 0, "工号", true);
        book.writeString(0, 1, "金额", true);
        book.writeString(1, 0, "000123");
        book.writeNumber(1, 1, 99.25);
        ASSERT_TRUE(book.close());
    }
    const QHash<QString, XlsxRead::Cell> cells = XlsxRead::cells(path);
    EXPECT_EQ(cells.value("A1").value, "工号");
    EXPECT_EQ(cells.value("A2").value, "000123");
    EXPECT_NE(cells.value("A2").type, "n");
    EXPECT_EQ(cells.value("B2").type, "n");
    EXPECT_DOUBLE_EQ(cells.value("B2").value.toDouble(), 99.25);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"书.xlsx"}));
}

TEST(XlsxBook, AnUnfinishedBookLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xlsx");
    {
        XlsxBook book(path);
        book.writeString(0, 0, "x");
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(XlsxBook, AMissingFolderIsReported)
{
    QTemporaryDir dir;
    XlsxBook book(dir.filePath("no/a.xlsx"));
    QString error;
    EXPECT_FALSE(book.close(&error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
