// The spreadsheet writer: cells read back from the finished file.

#include "platform/spreadsheet/xlsxbook.h"
#include "tests/common/writefailures.h"
#include "tests/core/support/xlsxread.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace testfile_platform_xlsxbook_test {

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
        // a cell written twice holds the later value, and the book is whole
        book.writeNumber(1, 1, 7);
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

// A book that cannot be written names the cause, whether the book was
// refused at its start or failed at its end, and leaves no file behind.
TEST(XlsxBook, AFailedWriteNamesItsCause)
{
    QList<WriteFailureCase> cases = WriteFailureCases(QStringLiteral("书.xlsx"));
    cases.append({"a file of a folder's name", QStringLiteral("文件/书.xlsx"), QStringLiteral("文件夹不存在"),
                  [](const QString &target) {
                      QFile f(QFileInfo(target).absolutePath());
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                  },
                  [](const std::function<void()> &write) { write(); }});
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(c.target);
        c.prepare(target);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        bool written = true;
        QString error;
        c.around([&] {
            XlsxBook book(target);
            // enough rows for the file to pass the limit
            for (int row = 0; row < 20000; ++row)
                book.writeString(row, 0, QStringLiteral("第%1行的文字").arg(row));
            written = book.close(&error);
        });
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + target + u'\n' + c.reason) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before) << c.what;
    }
}

// Under a file-size limit anywhere in the book (its sheet's data, which
// the writing library keeps in a file of its own and copies short without
// a word, the zip's directory, its last bytes), the export is refused by
// name and the older file stays as it was; with room it is written. The test process, like the
// program, ignores SIGXFSZ and goes on.
TEST(XlsxBook, ABookCutShortByTheFileSizeLimitIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("工资.xlsx"));
    const auto write = [&](QString *error) {
        XlsxBook book(path, QStringLiteral("工资"));
        for (int row = 0; row < 300; ++row) {
            book.writeString(row, 0, QStringLiteral("第%1行").arg(row));
            book.writeNumber(row, 1, row * 1.25, 2);
        }
        return book.close(error);
    };
    ASSERT_TRUE(write(nullptr));
    const qint64 size = QFileInfo(path).size();
    const auto older = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QFile::remove(path);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the older book");
    }
    const auto underLimit = [&](qint64 limit, QString *error) {
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = rlim_t(limit);
        setrlimit(RLIMIT_FSIZE, &small);
        const bool written = write(error);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        return written;
    };
    // the zip's end record is its last 22 bytes, its directory before it
    for (const qint64 cut : {qint64(1), qint64(10), qint64(22), qint64(23), qint64(100), qint64(400), size / 2, size - 4096}) {
        if (cut <= 0 || cut >= size)
            continue;
        SCOPED_TRACE(cut);
        QString error;
        EXPECT_FALSE(underLimit(size - cut, &error));
        EXPECT_EQ(error, QStringLiteral("无法写入文件: ") + path + QStringLiteral("\n文件超过了系统允许的大小"));
        EXPECT_EQ(older(), QByteArray("the older book"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({QStringLiteral("工资.xlsx")}));
    }
    QString error;
    EXPECT_TRUE(underLimit(20 * size, &error)) << error.toStdString();
    EXPECT_EQ(XlsxRead::cells(path).value("A2").value, QStringLiteral("第1行"));
}

// Files that appear together: an older set of the same names is kept aside
// until every new file has its name. A name that cannot be taken part-way
// (a folder made in its place after the pages were written) puts every
// older file back as it was and leaves neither the new files nor anything
// aside; with the folder gone the same set replaces the older one whole.
TEST(WholeFiles, ARenameFailingPartWayKeepsTheOlderSet)
{
    QTemporaryDir dir;
    const auto content = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(none)");
    };
    const auto listing = [&] { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };
    QStringList names;
    for (int i = 1; i <= 5; ++i)
        names << dir.filePath(QStringLiteral("页%1.png").arg(i));
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(WriteWholeFile(names[i], QStringLiteral("older %1").arg(i + 1).toUtf8()), QString());
    QFile::setPermissions(names[0], QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QStringList before;
    {
        WholeFiles files;
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(files.add(names[i], QStringLiteral("newer %1").arg(i + 1).toUtf8()), QString());
        // page 4's older file gives way to a folder once the pages are written
        ASSERT_TRUE(QFile::remove(names[3]));
        ASSERT_TRUE(QDir().mkdir(names[3]));
        before = listing();
        EXPECT_EQ(before.size(), 4 + 1) << "the new pages wait in a hidden folder of their own";
        before = before.filter(QStringLiteral("页"));
        EXPECT_EQ(files.commit(), QStringLiteral("无法写入文件: ") + names[3] + QStringLiteral("\n已有同名的文件夹,不能写成文件"));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(content(names[i]), QStringLiteral("older %1").arg(i + 1)) << i;
    EXPECT_EQ(content(names[4]), QStringLiteral("(none)"));
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(before.size(), 4);

    ASSERT_TRUE(QDir().rmdir(names[3]));
    WholeFiles files;
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(files.add(names[i], QStringLiteral("newer %1").arg(i + 1).toUtf8()), QString());
    EXPECT_EQ(files.commit(), QString());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(content(names[i]), QStringLiteral("newer %1").arg(i + 1)) << i;
    // the new file keeps the modes of the older one it replaced
    EXPECT_EQ(QFileInfo(names[0]).permissions() & (QFile::WriteGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(listing().size(), 5);
}

}  // namespace

}  // namespace testfile_platform_xlsxbook_test
