// 人事统计 and 三维显示 driven through their widgets: the statistic choice, the
// bar and pie pages, the resignation table without charts, the chart saved
// as a picture and printed, and the 3D settings.

#include "core/loginstate.h"
#include "core/mainmenu.h"
#include "personnel/windows/frmperanalyse.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/writefailures.h"
#include "tests/personnel/personnel_fixture.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace testfile_personnel_peranalysewindow_dbtest {

namespace {

// Four persons in two departments and with two levels of education feed the statistics, so each
// chart has two entries and a total of 4. ChooseStatistic() picks the statistic and the bar and
// pie buttons its form; together they give the page in Notebook1, twice the statistic's index plus
// 1 for a pie, and chart() counts the same way. Statistic 6 is a table only. The file dialogs are
// replaced through askChartFile and askExportFile, where an empty name means cancel.
class PerAnalyseWindowTest : public PersonnelDbTest {
protected:
    void SetUp() override
    {
        PersonnelDbTest::SetUp();
        int n = 0;
        // n is captured by reference and counted up on each call, so the persons become E1 to E4.
        auto add = [&](const QString &dept, const QString &edu) {
            db().exec(QStringLiteral("insert into person%1 (emp_no, emp_name, deptment, edu, cz) values (?, ?, ?, ?, 0)")
                          .arg(TableSuffix),
                      {QStringLiteral("E%1").arg(++n), QStringLiteral("某"), dept, edu});
        };
        // By department this makes 3 and 1, by education 1 and 3. The unequal counts show whether
        // the entries are in the right order.
        add(QStringLiteral("A部"), QStringLiteral("本科"));
        add(QStringLiteral("A部"), QStringLiteral("大专"));
        add(QStringLiteral("A部"), QStringLiteral("大专"));
        add(QStringLiteral("B部"), QStringLiteral("大专"));
    }
    // "label count" of the grid, as it shows them
    static QStringList grid(const TFrmPerAnalyse &w)
    {
        QStringList out;
        // GridSort is read, not GridRows, so the expected lists check the order on screen as well.
        for (int r = 0; r < w.GridSort->rowCount(); ++r)
            out << w.GridSort->index(r, 0).data().toString() + u' ' + w.GridSort->index(r, 1).data().toString();
        return out;
    }
    // Returns the values of the first bar set as text, not the names under the bars. A chart
    // without series, one that starts with a pie, or one without bar sets gives an empty list:
    // value(0) then yields null or the cast fails.
    static QStringList barLabels(QChartView *view)
    {
        auto *bars = qobject_cast<QBarSeries *>(view->chart()->series().value(0));
        QStringList out;
        if (bars && !bars->barSets().isEmpty())
            for (int i = 0; i < bars->barSets().first()->count(); ++i)
                out << QString::number(bars->barSets().first()->at(i));
        return out;
    }

    TempConfigFolder config;
};

TEST_F(PerAnalyseWindowTest, OpensOnTheDepartmentsAsBars)
{
    TFrmPerAnalyse w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("人事统计"));
    EXPECT_EQ(w.ComboBox1->count(), 7);
    EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("部门人数统计表"));
    EXPECT_TRUE(w.btnBar->isChecked());
    EXPECT_EQ(w.Notebook1->currentIndex(), 0);
    EXPECT_EQ(w.CurrentChart(), w.chart(0));
    EXPECT_EQ(w.chart(0)->chart()->title(), QStringLiteral("部门人数统计(总人数：4)"));
    // The smaller count comes first, and the bars have to stand in the same order as the rows of
    // the grid.
    EXPECT_EQ(grid(w), (QStringList{QStringLiteral("B部 1"), QStringLiteral("A部 3")}));
    EXPECT_EQ(barLabels(w.chart(0)), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
}

// Goes to the table and back to a charted statistic, since the hidden tab and buttons must also
// return.
TEST_F(PerAnalyseWindowTest, TheResignationTableHidesTheCharts)
{
    TFrmPerAnalyse w;
    w.show();
    w.ChooseStatistic(6);
    EXPECT_FALSE(w.PageControl1->isTabVisible(0));
    EXPECT_EQ(w.PageControl1->currentIndex(), 1);
    // isVisible() is true only while the window itself is shown, so the second loop below depends
    // on the show() above.
    for (QPushButton *b : {w.btnBar, w.btnPie, w.btnSave, w.btnPrint, w.btn3d})
        EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    EXPECT_EQ(w.GridRows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("离职率%"));

    w.ChooseStatistic(5);
    EXPECT_TRUE(w.PageControl1->isTabVisible(0));
    for (QPushButton *b : {w.btnBar, w.btnPie, w.btnSave, w.btnPrint, w.btn3d})
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    // Statistic 5 as bars: 2 * 5 = 10. Its pie would be page 11.
    EXPECT_EQ(w.Notebook1->currentIndex(), 10);
    EXPECT_EQ(grid(w), (QStringList{QStringLiteral("本科 1"), QStringLiteral("大专 3")}));
}

// On the education statistic's pie, 保存图片 saves the education pie.
TEST_F(PerAnalyseWindowTest, SavePictureDrawsTheChartShown)
{
    TFrmPerAnalyse w;
    // A set size before showing gives the chart a known area to be drawn in.
    w.resize(900, 700);
    w.show();
    w.ChooseStatistic(5);
    w.PieClick();
    // An assertion and not an expectation, because the chart is dereferenced below.
    ASSERT_EQ(w.CurrentChart(), w.chart(11));
    auto *pie = qobject_cast<QPieSeries *>(w.CurrentChart()->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->count(), 2);
    EXPECT_EQ(w.CurrentChart()->chart()->title(), QStringLiteral("学历人数统计(总人数：4)"));

    QTemporaryDir dir;
    QString proposed;
    // Stands in for the file dialog: it notes the proposed name and answers with another. The
    // proposal ends in .bmp and the answer in .png, so the file must follow the answer.
    w.askChartFile = [&](const QString &name) {
        proposed = name;
        return dir.filePath(QStringLiteral("edu.png"));
    };
    w.SaveClick();
    EXPECT_EQ(proposed, QStringLiteral("学历人数统计表.bmp"));
    // Loading the file again proves it is a readable picture, not merely that something was
    // written.
    QImage saved(dir.filePath(QStringLiteral("edu.png")));
    ASSERT_FALSE(saved.isNull());
    // a drawn chart: not one colour all over
    const QRgb corner = saved.pixel(0, 0);
    bool drawn = false;
    // A step of 7 both ways looks at about one pixel in 49 and stops at the first that differs
    // from the corner.
    for (int y = 0; y < saved.height() && !drawn; y += 7)
        for (int x = 0; x < saved.width() && !drawn; x += 7)
            drawn = saved.pixel(x, y) != corner;
    EXPECT_TRUE(drawn);

    // 取消 writes nothing
    w.askChartFile = [](const QString &) { return QString(); };
    w.SaveClick();
    // Cancelling is no error, so no message appears, and none came from the successful save before
    // it either.
    EXPECT_TRUE(messages.texts().isEmpty());

    // printed to a PDF in portrait; the printer's orientation stays
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    // Set to the opposite of what the chart is printed in, so a printer left in portrait would be
    // noticed.
    printer.setPageOrientation(QPageLayout::Landscape);
    w.printChart(printer);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // QFileInfo gives size 0 for a missing file too, so this covers both a missing and an empty
    // PDF.
    EXPECT_GT(QFileInfo(dir.filePath(QStringLiteral("chart.pdf"))).size(), 0);
}

// 保存图片 (as a bitmap and as a PNG) and 导出 that cannot write their file
// name the cause, in the system's words, and leave no file, whole or
// partial.
TEST_F(PerAnalyseWindowTest, AFailedSaveOrExportNamesItsCauseAndLeavesNoFile)
{
    TFrmPerAnalyse w;
    w.resize(900, 700);
    w.show();
    w.ChooseStatistic(5);
    w.PieClick();
    ASSERT_NE(w.CurrentChart(), nullptr);
    // One way of writing a file: the name for the trace, a file name whose ending goes with the
    // format, and the steps that write to a given target.
    struct Way {
        const char *name;
        QString file;
        std::function<void(const QString &target)> run;
    };
    const QList<Way> ways = {
        {"保存图片 bmp", QStringLiteral("学历.bmp"),
         [&](const QString &target) {
             // The target is captured by copy, because the hook stays in the window after this
             // lambda has returned.
             w.askChartFile = [target](const QString &) { return target; };
             w.SaveClick();
         }},
        {"保存图片 png", QStringLiteral("学历.png"),
         [&](const QString &target) {
             w.askChartFile = [target](const QString &) { return target; };
             w.SaveClick();
         }},
        {"导出", QStringLiteral("学历.xlsx"),
         [&](const QString &target) {
             w.askExportFile = [target](const QString &) { return target; };
             w.ExportClick();
         }},
    };
    // Every way runs through every failure case, all on the same window, so a failed write must
    // leave it usable for the next one.
    for (const Way &way : ways) {
        for (const WriteFailureCase &c : WriteFailureCases(way.file)) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.what);
            // Without this the messages of earlier cases would pile up and the comparison with a
            // single text would fail.
            messages.clear();
            const WriteFailureRun run = RunWriteFailureCase(c, way.run);
            // The message is the path on the first line and the cause on the second.
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("无法写入文件: ") + run.target + u'\n' + c.reason});
            // Equal states before and after mean that no partial file was left and nothing already
            // there was changed.
            EXPECT_EQ(run.after, run.before);
        }
    }
}

// A picture of the chart leaves the system as an export does: without the
// export right 保存图片 is off and asks for no file.
TEST_F(PerAnalyseWindowTest, SavePictureNeedsTheExportRight)
{
    dmsys.LoginName = QStringLiteral("clerk");
    dmsys.UserRole = QStringLiteral("操作员");
    // Just lexport is 0. Printing stays allowed, which the enabled print button below confirms.
    db().exec(QStringLiteral("insert into admission (loginname, menuname, menutext, lenable, ledit, lexport, lprint) "
                             "values ('clerk', 'N13', '    人事统计', 1, 1, 0, 1)"));
    TFrmPerAnalyse w;
    w.show();
    EXPECT_FALSE(w.btnSave->isEnabled());
    EXPECT_TRUE(w.btnPrint->isEnabled());
    bool asked = false;
    // Only records that it was called. The empty answer would save nothing even if the window did
    // ask.
    w.askChartFile = [&](const QString &) {
        asked = true;
        return QString();
    };
    // Called directly, past the disabled button, so the check inside the command is tested too.
    w.SaveClick();
    EXPECT_FALSE(asked);
}

TEST_F(PerAnalyseWindowTest, BarAndPieSwitchThePage)
{
    TFrmPerAnalyse w;
    w.show();
    w.ChooseStatistic(2);
    // Statistic 2 as bars is page 2 * 2 = 4, and its pie is page 5.
    EXPECT_EQ(w.Notebook1->currentIndex(), 4);
    w.btnPie->click();
    EXPECT_TRUE(w.btnPie->isChecked());
    EXPECT_FALSE(w.btnBar->isChecked());
    EXPECT_EQ(w.Notebook1->currentIndex(), 5);
    // the next statistic opens on the pie too
    w.ChooseStatistic(0);
    // Back at statistic 0 the choice of pie holds: 2 * 0 + 1 = 1.
    EXPECT_EQ(w.Notebook1->currentIndex(), 1);
    w.btnBar->click();
    EXPECT_EQ(w.Notebook1->currentIndex(), 0);
}

// 三维开/关 off disables every other control; on a pie 直角 is disabled; the
// settings stay with the chart.
TEST_F(PerAnalyseWindowTest, TheThreeDimensionalSettings)
{
    TFrmPerAnalyse w;
    w.show();
    whenModal<TFrmChart3d>([](TFrmChart3d *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("三维显示"));
        EXPECT_TRUE(d->CheckBox2->isEnabled());
        EXPECT_EQ(d->ValueLabels.first()->text(), QStringLiteral("100%"));
        d->ScrollBar1->setValue(250);
        EXPECT_EQ(d->ValueLabels.first()->text(), QStringLiteral("250%"));
        // 直角 on: no elevation, rotation, perspective or tilt
        EXPECT_TRUE(d->CheckBox2->isChecked());
        for (QScrollBar *b : {d->ScrollBar2, d->ScrollBar5, d->ScrollBar6, d->ScrollBar7})
            EXPECT_FALSE(b->isEnabled());
        // Frees the four scroll bars first, so that the master switch below has enabled controls
        // to turn off.
        d->CheckBox2->setChecked(false);
        for (QScrollBar *b : {d->ScrollBar2, d->ScrollBar5, d->ScrollBar6, d->ScrollBar7})
            EXPECT_TRUE(b->isEnabled());
        d->CheckBox1->setChecked(false);
        // The type is spelled out because the list mixes widget classes, from which no common
        // element type can be deduced.
        for (QWidget *c : std::initializer_list<QWidget *>{d->ScrollBar1, d->ScrollBar2, d->ScrollBar3, d->ScrollBar4,
                                                           d->ScrollBar5, d->ScrollBar6, d->ScrollBar7, d->Edit1,
                                                           d->CheckBox2, d->CheckBox3})
            EXPECT_FALSE(c->isEnabled()) << c->metaObject()->className();
        d->btnClose->click();
    });
    w.Show3dClick();
    // Read after the dialog has closed: the zoom and both switches must have reached the bar
    // chart's own settings.
    const Chart3dSettings &kept = w.settingsOf(w.chart(0));
    EXPECT_EQ(kept.zoom, 250);
    EXPECT_FALSE(kept.view3d);
    EXPECT_FALSE(kept.orthogonal);

    w.PieClick();
    whenModal<TFrmChart3d>([](TFrmChart3d *d) {
        EXPECT_FALSE(d->CheckBox2->isEnabled());
        // The pie is another chart with settings of its own, so the 250 set on the bars does not
        // show here.
        EXPECT_EQ(d->ValueLabels.first()->text(), QStringLiteral("100%"));
        d->btnClose->click();
    });
    w.Show3dClick();
}

TEST_F(PerAnalyseWindowTest, TheMenuOpensTheWindowOnce)
{
    RegisterPersonnelOpeners();
    ASSERT_TRUE(MenuCommands::has(QStringLiteral("N13")));
    MenuCommands::run(QStringLiteral("N13"));
    // Run twice on purpose: the second call must reuse the open window.
    MenuCommands::run(QStringLiteral("N13"));
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<TFrmPerAnalyse *>(top); w && w->isVisible())
            ++windows;
    EXPECT_EQ(windows, 1);
    // Closes what the menu opened, because these windows are not locals of the test and would stay
    // on screen after it.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<TFrmPerAnalyse *>(top))
            top->close();
    MenuCommands::remove(QStringLiteral("N13"));
}

}  // namespace

}  // namespace testfile_personnel_peranalysewindow_dbtest
