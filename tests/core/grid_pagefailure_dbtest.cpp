// A grid over a column the database fails to compute on later rows (an
// overflow on SQLite, a division by zero on PostgreSQL): the pages before
// read, the grid says why the later ones stay empty, and nothing that leaves
// the screen takes the empty rows for rows: 资料导出 of the selected rows,
// of all rows, the print and a copy are refused with the database's reason,
// leaving no file.

#include "core/grid/gridexport.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridsource.h"
#include "core/ui/grid/frmdataexport.h"
#include "core/ui/grid/gridexportdialog.h"
#include "core/ui/grid/gridreportbridge.h"
#include "database/database.h"
#include "database/dberror.h"
#include "tests/common/messagerecorder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testfile_core_grid_pagefailure_dbtest {

namespace {

constexpr int kRows = 1000;
// the first row whose amount the database cannot compute
constexpr int kFailingFrom = 701;

class GridPageFailureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database &db = t.db();
        db.exec("create table failcase (id integer primary key, name varchar(20))");
        Transaction tx(db);
        for (int i = 1; i <= kRows; ++i)
            db.exec("insert into failcase (id, name) values (?, ?)", {i, QStringLiteral("名%1").arg(i)});
        tx.commit();
        if (db.kind() == DbKind::PostgreSQL) {
            // the rows come from the key's index, not sorted first: the
            // statement fails when it reaches the row, not at its start
            db.exec("set enable_sort = off");
            m_amount = QStringLiteral("id / (case when id >= %1 then 0 else 1 end)").arg(kFailingFrom);
        } else {
            m_amount = QStringLiteral("abs(case when id >= %1 then -9223372036854775807 - 1 else id end)").arg(kFailingFrom);
        }
        model.open(QStringLiteral("select id, name, %1 as amount from failcase").arg(m_amount));
        model.setUniqueKey({QStringLiteral("id")});
        model.setColumns({GridColumn::fromLine("id\t6\t编号"), GridColumn::fromLine("name\t8\t名称"),
                          GridColumn::fromLine("amount\t8\t金额")});
        grid.setGridModel(&model);
        grid.setSelectionBehavior(QAbstractItemView::SelectRows);
        grid.setSelectionMode(QAbstractItemView::ExtendedSelection);
        grid.resize(600, 300);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // The database's own reason for the failing row, as its statement gives it.
    QString reason()
    {
        try {
            t.db().scalar(QStringLiteral("select %1 from failcase where id=?").arg(m_amount), {kFailingFrom});
        } catch (const DbError &e) {
            return e.reason();
        }
        return QString();
    }

    // Shows the rows around `row` as the clerk scrolling there would see
    // them, and lets the grid say what it has to say.
    void showRow(int row)
    {
        static_cast<QAbstractItemView &>(grid).scrollTo(model.index(row, 0));
        grid.grab();
        QCoreApplication::processEvents();
    }

    void selectRows(const QList<int> &rows)
    {
        grid.clearSelection();
        for (int r : rows)
            grid.selectionModel()->select(model.index(r, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TestDatabase t;
    GridModel model{t.db()};
    DataGrid grid;
    MessageRecorder messages;
    QString m_amount;
};

TEST_F(GridPageFailureTest, TheGridSaysWhyAndNothingLeavesTheScreenWithEmptyRows)
{
    const QString why = reason();
    ASSERT_FALSE(why.isEmpty());
    EXPECT_EQ(model.rowCount(), kRows);

    // the first rows read and say nothing
    showRow(0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_EQ(model.displayText(0, 2), QStringLiteral("1"));

    // a page past the failing row: its rows stay empty, the grid says why,
    // once however many pages fail
    showRow(kRows - 1);
    showRow(kFailingFrom + 10);
    EXPECT_EQ(messages.texts(), QStringList{kPageReadFailedMessage + why});
    EXPECT_TRUE(model.rowFailed(kRows - 1));
    EXPECT_EQ(model.displayText(kRows - 1, 0), QString());
    EXPECT_FALSE(model.rowFailed(0));

    QTemporaryDir dir;
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };

    // every kind of export of selected rows that take a failed page, and of
    // all rows: refused with the reason, no file
    selectRows({0, 1, 2, kRows - 2, kRows - 1});
    for (const ExportKindInfo &kind : ExportKinds()) {
        SCOPED_TRACE(kind.extension.toStdString());
        ExportOptions o;
        o.kind = kind.kind;
        for (const bool selectedOnly : {true, false}) {
            QString thrown;
            try {
                WriteGridExport(DataGridSource(grid, selectedOnly), o, dir.filePath("导出." + kind.extension), nullptr);
            } catch (const DbError &e) {
                thrown = e.reason();
            }
            EXPECT_EQ(thrown, why) << (selectedOnly ? "selected rows" : "all rows");
            EXPECT_EQ(files(), QStringList());
        }
    }
    // selected rows of the pages that read export as ever
    selectRows({0, 2});
    ExportOptions csv;
    csv.kind = ExportKind::Csv;
    csv.showTitle = false;
    csv.showHeader = false;
    ASSERT_TRUE(WriteGridExport(DataGridSource(grid, true), csv, dir.filePath("good.csv"), nullptr));
    QFile good(dir.filePath("good.csv"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    EXPECT_EQ(good.readAll(), QByteArray("\"1\",\"\xc3\xfb" "1\",\"1\"\r\n\"3\",\"\xc3\xfb" "3\",\"3\"\r\n"));
    good.close();
    QFile::remove(dir.filePath("good.csv"));

    // 资料导出 with 只显示被选择的记录: the system's sentence and the reason
    selectRows({1, kRows - 1});
    messages.clear();
    SetExportFileChooser([&](QWidget *, const ExportKindInfo &) { return dir.filePath("选中"); });
    bool offered = false;
    DesktopFiles::hasHandler = [&](const QString &) { return offered = true; };
    whenModal<TFrmDataExport>([](TFrmDataExport *dlg) {
        dlg->ExportSelectedCB->setChecked(true);
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    runGuarded([&] { ExportGrid(grid); });
    SetExportFileChooser(nullptr);
    DesktopFiles::hasHandler = nullptr;
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("执行该操作发生错误!\n") + why});
    EXPECT_FALSE(offered);
    EXPECT_EQ(files(), QStringList());

    // the print reads every row: refused with the reason
    QString printed;
    try {
        GridViewOf(grid);
    } catch (const DbError &e) {
        printed = e.reason();
    }
    EXPECT_EQ(printed, why);

    // a copy of a row of a failed page is refused; one of a page that read
    // copies its cell
    QGuiApplication::clipboard()->setText(QStringLiteral("之前"));
    messages.clear();
    grid.setCurrentIndex(model.index(kRows - 1, 1));
    QTest::keySequence(&grid, QKeySequence::Copy);
    EXPECT_EQ(messages.texts(), QStringList{kCopyFailedMessage + why});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("之前"));
    grid.setCurrentIndex(model.index(4, 1));
    QTest::keySequence(&grid, QKeySequence::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("名5"));
}

}  // namespace

}  // namespace testfile_core_grid_pagefailure_dbtest
