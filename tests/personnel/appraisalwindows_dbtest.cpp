// The appraisal windows driven through their widgets: the rights on every
// command that writes, the type editor, the scale window, the template
// window's picker and weights, and a sheet scored from the scoring list.

#include "core/grid/gridmodel.h"
#include "core/mainmenu.h"
#include "core/loginstate.h"
#include "core/ui/frmpicklist.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/datagridlayout.h"
#include "core/ui/grid/gridtoolbar.h"
#include "database/rowread.h"
#include "personnel/appraisal.h"
#include "personnel/windows/frmkpi.h"
#include "personnel/windows/frmpa.h"
#include "personnel/windows/frmpalevel.h"
#include "personnel/windows/frmpatemplate.h"
#include "personnel/windows/frmpatype.h"
#include "personnel/windows/patabletools.h"
#include "personnel/windows/personnel.h"
#include "tests/common/configfolder.h"
#include "tests/common/modaldialogs.h"
#include "tests/common/writefailures.h"
#include "tests/personnel/person_testdata.h"
#include "tests/personnel/personnel_fixture.h"
#include "tests/personnel/sheetcells.h"

#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace testfile_personnel_appraisalwindows_dbtest {

using namespace Qt::StringLiterals;

namespace {

// Only for literals known to parse: the optional is dereferenced unchecked, so a malformed text
// would be undefined behaviour and not a failed test.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

// Runs the appraisal windows against a test database. seed() is called by the tests that need its
// rows, not by all of them, because some tests need the lists to start empty.
class AppraisalWindowsTest : public PersonnelDbTest {
protected:
    // Type A with 出勤, 质量, 效率 in template T weighted 40/30/30; person 001
    // marked for appraisal.
    void seed()
    {
        KpiCatalogue c(db());
        c.saveType({}, {u"A"_s, {}});
        c.saveType({}, {u"B"_s, {}});
        QList<KpiRow> kpis;
        // The order matters: later tests address the template and sheet rows by index, with 出勤 in
        // row 0, 质量 in row 1 and 效率 in row 2.
        for (const QString &n : {u"出勤"_s, u"质量"_s, u"效率"_s})
            kpis << *c.kpi(c.addKpi(u"A"_s, n));
        // The one indicator of B brings the total to four, so that a list of every indicator can
        // be told from a list of type A alone.
        c.addKpi(u"B"_s, u"产量"_s);
        PaTemplates t(db());
        t.add(u"T"_s);
        t.addLines(u"T"_s, kpis);
        // The lines are read back because setWeight goes by the line's id; a line just added has
        // no weight yet.
        const QList<PaLine> lines = t.lines(u"T"_s);
        const char *weights[] = {"40", "30", "30"};
        for (int i = 0; i < 3; ++i)
            t.setWeight(lines.at(i).id, dec(weights[i]));
        // The two levels meet between 79.99 and 80, so a sheet scored exactly 80 must come out as
        // 良好.
        PaLevels levels(db());
        levels.add({0, u"合格"_s, dec("60"), dec("79.99"), {}});
        levels.add({0, u"良好"_s, dec("80"), dec("89.99"), {}});
        PaProjects(db()).add({0, u"年终"_s, u"年度考核"_s, QDate(2026, 1, 1), QDate(2026, 12, 31)});
        person = addPerson(db(), u"001"_s, u"甲"_s);
        PaScoring(db(), AccountCode).mark(u"001"_s);
    }

    // Every row the appraisal keeps, as one text, to see that nothing changed.
    QString snapshot()
    {
        // PaScore and Level_name are not in this text; a test that cares about the stored score or
        // grade has to check them separately.
        QStringList out;
        // The weight, score and mark go through coalesce because joining a text with NULL gives
        // NULL in standard SQL, and the row's name would then drop out of the comparison.
        for (const QString &sql :
             {u"select patype from patype order by patype"_s, u"select kpi_name from kpi order by issue"_s,
              u"select biaodu from kpi_biaodu order by id"_s, u"select level_name from PaLevel order by id"_s,
              u"select Proj_name from PaProj order by id"_s, u"select templatename from patemplate"_s,
              u"select kpi_name || coalesce(cast(quanzhong as varchar(30)),'') from PaTemplateCont order by id"_s,
              u"select kpi_name || coalesce(cast(score as varchar(30)),'') from PaCont order by id"_s,
              u"select emp_no || coalesce(ispaperson,'') from %1 order by issue"_s.arg(
                  PaScoring(db(), AccountCode).personTable())}) {
            QSqlQuery q = db().query(sql);
            while (nextRow(q))
                out << q.value(0).toString();
            // Closes each query's rows, so a value that ends one table's part cannot be taken for
            // the start of the next one's.
            out << u"|"_s;
        }
        return out.join(u',');
    }

    // The issue of person 001's row, set by seed(); 0 in a test that does not call it.
    qint64 person = 0;
    TempConfigFolder config;
};

TEST_F(AppraisalWindowsTest, TheMenuItemsOpenTheirWindows)
{
    RegisterPersonnelOpeners();
    const struct {
        const char *item;
        const char *window;
    } items[] = {{"N27", "TFrmPatype"}, {"N25", "TFrmKpi"},        {"L4", "TFrmPaLevel"},
                 {"N26", "TFrmPaProj"}, {"N28", "TFrmPaTemplate"}, {"N29", "TFrmPa"}};
    // Two checks per item: run() must know the command, and the modal it opens must be of the
    // expected window class.
    for (const auto &i : items)
        EXPECT_EQ(modalOpenedBy([&] { EXPECT_TRUE(MenuCommands::run(QString::fromLatin1(i.item))); }),
                  QString::fromLatin1(i.window))
            << i.item;
}

TEST_F(AppraisalWindowsTest, F3AndF4OnAnEmptyListOpenNothing)
{
    const struct {
        const char *what;
        std::function<std::unique_ptr<QDialog>()> make;
    } lists[] = {{"types", [] { return std::make_unique<TFrmPatype>(); }},
                 {"levels", [] { return std::make_unique<TFrmPaLevel>(); }},
                 {"projects", [] { return std::make_unique<TFrmPaProj>(); }}};
    // Nothing is seeded here, so all three lists open without a row and both keys have nothing to
    // act on.
    for (const auto &l : lists) {
        SCOPED_TRACE(l.what);
        std::unique_ptr<QDialog> list = l.make();
        list->show();
        messages.clear();
        for (const int key : {Qt::Key_F3, Qt::Key_F4})
            EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(list.get(), Qt::Key(key)); }), QString());
        // Exactly two texts, one for each key. The clear before the keys keeps the previous list's
        // messages out of the count.
        EXPECT_EQ(messages.texts(), (QStringList{u"没有记录可操作!"_s, u"没有记录可操作!"_s}));
    }
}

// Each window with the buttons that write: enabled with the edit right
// only, and without it neither a click nor a key changes anything.
TEST_F(AppraisalWindowsTest, EveryCommandThatWritesNeedsTheEditRight)
{
    seed();
    // The caption is also the name under which loginAsClerk grants the right. make is a function
    // so that the window is built only after that login, and writers casts to the concrete class,
    // so it must fit what make returns.
    struct Window {
        QString caption;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<QList<QAbstractButton *>(QDialog *)> writers;
    };
    const QList<Window> windows = {
        {u"考核指标类型"_s, [] { return std::make_unique<TFrmPatype>(); },
         [](QDialog *d) {
             auto *w = static_cast<TFrmPatype *>(d);
             return QList<QAbstractButton *>{w->F2BTN, w->F3BTN, w->F4BTN};
         }},
        {u"关键考核指标KPI"_s, [] { return std::make_unique<TFrmKpi>(); },
         [](QDialog *d) {
             auto *w = static_cast<TFrmKpi *>(d);
             return QList<QAbstractButton *>{w->F2BTN, w->F3BTN, w->F4BTN};
         }},
        {u"分级标准"_s, [] { return std::make_unique<TFrmPaLevel>(); },
         [](QDialog *d) {
             auto *w = static_cast<TFrmPaLevel *>(d);
             return QList<QAbstractButton *>{w->F2BTN, w->F3BTN, w->F4BTN};
         }},
        {u"考核项目"_s, [] { return std::make_unique<TFrmPaProj>(); },
         [](QDialog *d) {
             auto *w = static_cast<TFrmPaProj *>(d);
             return QList<QAbstractButton *>{w->F2BTN, w->F3BTN, w->F4BTN};
         }},
        {u"考核表模板"_s, [] { return std::make_unique<TFrmPaTemplate>(); },
         [](QDialog *d) {
             auto *w = static_cast<TFrmPaTemplate *>(d);
             return QList<QAbstractButton *>{w->btnAdd, w->btnEdit, w->btnDelete, w->F2BTN, w->F4BTN};
         }},
        {u"考核评分"_s, [] { return std::make_unique<TFrmPa>(); },
         [](QDialog *d) {
             auto *w = static_cast<TFrmPa *>(d);
             return QList<QAbstractButton *>{w->F2BTN, w->F4BTN};
         }},
    };
    const QString before = snapshot();
    for (const Window &w : windows) {
        SCOPED_TRACE(w.caption.toStdString());
        // With the right, only the enabled state is checked, as clicking would open editors. The
        // clicks and keys that must do nothing run in the round without it.
        for (const bool edit : {true, false}) {
            loginAsClerk(w.caption, edit);
            std::unique_ptr<QDialog> window = w.make();
            window->show();
            for (QAbstractButton *b : w.writers(window.get()))
                EXPECT_EQ(b->isEnabled(), edit) << b->text().toStdString();
            if (edit)
                continue;
            messages.clear();
            // A disabled Qt button ignores click(), so this shows that the disabling holds; the
            // keys below are a separate way to the same commands and are tried as well.
            for (QAbstractButton *b : w.writers(window.get()))
                EXPECT_EQ(modalOpenedBy([b] { b->click(); }), QString()) << b->text().toStdString();
            // All three keys go to every window, also to 考核评分, where only F2 and F4 are listed as
            // writers.
            for (const int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
                EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(window.get(), Qt::Key(key)); }), QString());
            // Without the right from the start, the commands stay silent. The refusal message is
            // expected only when the right is lost while the window is open.
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u' ').toStdString();
            EXPECT_EQ(snapshot(), before);
        }
    }
}

// The edit right taken while a list or its editor is open: the list's
// commands and the editor's 确定 read it again where they write (they used
// the right read when the list opened), so nothing is written.
TEST_F(AppraisalWindowsTest, ARightWithdrawnWhileOpenStopsTheWrite)
{
    seed();
    const QString before = snapshot();
    // Changes the stored right directly, so the windows already open get no notice and can find
    // out only by reading it again.
    auto withdraw = [this] { db().exec(u"update admission set ledit=0 where loginname='clerk'"_s); };
    {
        SCOPED_TRACE("考核指标类型: 确定 of the editor");
        loginAsClerk(u"考核指标类型"_s, true);
        TFrmPatype list;
        list.show();
        // The handler has to be set before the key is sent: the key opens a modal dialog, and the
        // click returns only after the handler has closed it.
        whenModal<TFrmPatype_ad>([&](TFrmPatype_ad *d) {
            d->edtPatype->setText(u"C"_s);
            withdraw();
            d->btnOk->click();
            // A refused save must leave the editor open with what was typed, so the handler closes
            // it with reject().
            EXPECT_TRUE(d->isVisible());
            d->reject();
        });
        QTest::keyClick(&list, Qt::Key_F2);
        EXPECT_EQ(messages.texts(), QStringList{u"你没有权限访问此功能!"_s});
    }
    for (const int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
        SCOPED_TRACE(key);
        messages.clear();
        // Each round logs in again, because the previous round's withdraw() has taken the right
        // away and the list must open with it.
        loginAsClerk(u"分级标准"_s, true);
        TFrmPaLevel list;
        list.show();
        withdraw();
        // the button still shows the right read at the opening; its click refuses
        EXPECT_TRUE(list.F2BTN->isEnabled());
        EXPECT_EQ(modalOpenedBy([&] { QTest::keyClick(&list, Qt::Key(key)); }), QString());
        EXPECT_EQ(messages.texts(), QStringList{u"你没有权限访问此功能!"_s});
    }
    // One comparison covers the editor's refused save and the three refused keys of the level
    // list.
    EXPECT_EQ(snapshot(), before);
}

// Without the edit right the grids take no typing: weights, scales, scores.
TEST_F(AppraisalWindowsTest, WithoutTheEditRightTheGridsAreReadOnly)
{
    seed();
    PaScoring scoring(db(), AccountCode);
    // Gives the sheet three lines to try to change. It runs before the snapshot, so that these
    // lines belong to the state that must stay as it is.
    scoring.applyTemplate(u"001"_s, u"甲"_s, u"T"_s);
    const QString before = snapshot();

    loginAsClerk(u"考核表模板"_s, false);
    {
        TFrmPaTemplate w;
        w.show();
        ASSERT_EQ(w.DBGrid1->rowCount(), 3);
        EXPECT_EQ(w.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        // even a cell changed by other means is not written
        w.DBGrid1->item(0, 1)->setText(u"99"_s);
    }
    // Built directly with false as its second argument; the window must then offer neither F2BTN
    // nor typing in the grid.
    TFrmKpi_BiaoDu scales(*KpiCatalogue(db()).kpi(scoring.sheet(u"001"_s).first().kpiIssue), false);
    EXPECT_FALSE(scales.F2BTN->isEnabled());
    EXPECT_EQ(scales.DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);

    loginAsClerk(u"考核评分"_s, false);
    // The 1 is a marker that no scoring of this sheet would give: with no scores entered it would
    // become 0, and with the 50 tried below it would be 50 * 40 / 100 = 20.
    db().exec(u"update %1 set PaScore=1 where issue=?"_s.arg(scoring.personTable()), {person});
    TFrmPa list;
    list.show();
    whenModal<TFrmPaCont>([](TFrmPaCont *sheet) {
        EXPECT_FALSE(sheet->F2BTN->isEnabled());
        EXPECT_EQ(sheet->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Column 2 holds the score. As with the template's weight, the change comes from code and
        // must not reach PaCont.
        sheet->DBGrid1->item(0, 2)->setText(u"50"_s);
        sheet->ESCBTN->click();
    });
    list.F5BTN->click();
    EXPECT_EQ(snapshot(), before);
    // the sheet was not scored again
    EXPECT_EQ(Decimal::fromVariantOrZero(personValue(db(), person, u"PaScore"_s)), dec("1"));
}

TEST_F(AppraisalWindowsTest, TypeEditorRefusesADuplicateAndRenamesWithTheIndicators)
{
    seed();
    TFrmPatype list;
    list.show();
    // Lower case b collides with the seeded B because type names are kept in upper case. The
    // refusal leaves the editor open, and LeftOpen::Closes lets the helper close it.
    whenModal<TFrmPatype_ad>(
        [](TFrmPatype_ad *d) {
            d->edtPatype->setText(u"b"_s);
            d->btnOk->click();
        },
        LeftOpen::Closes);
    QTest::keyClick(&list, Qt::Key_F2);
    EXPECT_EQ(messages.last(), kPaRecordExists);

    list.DBGrid1->setCurrentRow(0);  // A
    ASSERT_EQ(list.currentType(), u"A"_s);
    whenModal<TFrmPatype_ad>([](TFrmPatype_ad *d) {
        EXPECT_EQ(d->windowTitle(), u"考核指标类型修改"_s);
        d->edtPatype->setText(u"C"_s);
        d->btnOk->click();
    });
    QTest::keyClick(&list, Qt::Key_F3);
    // After the rename the list must still stand on the same type under its new name, and the
    // three indicators of A must be found under C.
    EXPECT_EQ(list.currentType(), u"C"_s);
    EXPECT_EQ(KpiCatalogue(db()).kpis(u"C"_s).size(), 3);
}

TEST_F(AppraisalWindowsTest, KpiEditorProposesTheSelectedTypeAndScalesTypedAreKeptOnClosing)
{
    seed();
    TFrmKpi w;
    w.show();
    QTreeWidgetItem *root = w.TreeView1->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 2);
    // A type node proposes its own type for the new indicator; the root stands for no type, so the
    // box starts empty.
    for (const auto &[node, proposed] : {std::pair{root->child(1), u"B"_s}, std::pair{root, QString()}}) {
        w.TreeView1->setCurrentItem(node);
        // The capture copies the structured binding into a variable of its own, since C++17
        // lambdas cannot capture a structured binding by name.
        whenModal<TFrmKpi_ad>([proposed = proposed](TFrmKpi_ad *d) { EXPECT_EQ(d->cbxpatype->currentText(), proposed); },
                              LeftOpen::Closes);
        QTest::keyClick(&w, Qt::Key_F2);
    }
    // The root is current now, so the grid shows the indicators of both types: 3 of A and 1 of B.
    // It also shows that neither editor added one.
    EXPECT_EQ(w.model()->rowCount(), 4);

    w.TreeView1->setCurrentItem(root->child(0));
    w.DBGrid1->setCurrentRow(0);
    const qint64 issue = w.currentIssue();
    whenModal<TFrmKpi_BiaoDu>([](TFrmKpi_BiaoDu *d) {
        // Each F2 click appends a row, hence the last row as the target. The typed text stays in
        // the open cell editor, so the next F2 click, and ESCBTN at the end, must take it over
        // before going on.
        for (const QString &t : {u"全勤"_s, u"迟到一次"_s, u"迟到两次以上"_s}) {
            d->F2BTN->click();
            typeInto(d->DBGrid1, d->DBGrid1->rowCount() - 1, 0, t);
        }
        // the last one is still in its editor
        d->ESCBTN->click();
    });
    QTest::keyClick(&w, Qt::Key_F6);
    QStringList texts;
    // Read from the database and not from the grid, to prove that the texts were stored, in the
    // order typed.
    for (const KpiScaleRow &s : KpiCatalogue(db()).scales(issue))
        texts << s.biaodu;
    EXPECT_EQ(texts, (QStringList{u"全勤"_s, u"迟到一次"_s, u"迟到两次以上"_s}));
}

TEST_F(AppraisalWindowsTest, TemplateWindowAddsPickedIndicatorsAndSumsTheWeights)
{
    seed();
    PaTemplates(db()).add(u"U"_s);
    TFrmPaTemplate w;
    w.show();
    ASSERT_EQ(w.TreeView1->topLevelItemCount(), 2);
    // T is current when the window opens: 40 + 30 + 30 = 100. A template without lines shows 0 and
    // not an empty label.
    EXPECT_EQ(w.lblSum->text(), u"100"_s);
    w.TreeView1->setCurrentItem(w.TreeView1->topLevelItem(1));  // U
    EXPECT_EQ(w.lblSum->text(), u"0"_s);

    // 取消 adds nothing; 确定 adds the ticked ones of type A
    for (const bool ok : {false, true}) {
        whenModal<TFrmKpiSel>([ok](TFrmKpiSel *d) {
            d->TreeView1->setCurrentItem(d->TreeView1->topLevelItem(0)->child(0));
            ASSERT_EQ(d->CheckListBox1->count(), 3);
            d->btnAll->click();
            // All three are ticked and 质量 is then unticked, so 确定 adds two lines: 出勤 in row 0 and
            // 效率 in row 1.
            d->CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
            (ok ? d->btnOk : d->btnCancel)->click();
        });
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.DBGrid1->rowCount(), ok ? 2 : 0);
    }
    const QList<PaLine> lines = PaTemplates(db()).lines(u"U"_s);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(1).kpiName, u"效率"_s);
    EXPECT_FALSE(lines.at(0).weight.has_value());

    // Setting the text stores the weight and refreshes the sum at once; the other line's empty
    // weight adds nothing, so the label reads 60.
    w.DBGrid1->item(0, 1)->setText(u"60"_s);
    EXPECT_EQ(w.lblSum->text(), u"60"_s);
    w.DBGrid1->item(1, 1)->setText(u"x"_s);
    EXPECT_EQ(messages.last(), u"请输入正确的数值!"_s);
    // A text that is no number is refused and the cell goes back to its stored value, which is
    // still empty here.
    EXPECT_EQ(w.DBGrid1->item(1, 1)->text(), QString());
    typeInto(w.DBGrid1, 1, 1, u"40"_s);
    // The 40 is still in its cell editor when the window closes, and the stored sum of 60 + 40
    // shows that it was not lost.
    w.ESCBTN->click();
    EXPECT_EQ(PaTemplates(db()).weightSum(u"U"_s), dec("100"));
}

TEST_F(AppraisalWindowsTest, ASheetScoredFromTheListIsWeightedAndGraded)
{
    seed();
    TFrmPa list;
    list.show();
    ASSERT_EQ(list.model()->rowCount(), 1);
    whenModal<TFrmPaCont>([](TFrmPaCont *sheet) {
        EXPECT_EQ(sheet->Panel1->text(), u"  被考核者：001 甲"_s);
        // Set inside the outer handler, before F2BTN is clicked, because the template picker opens
        // on top of the sheet. 确定 takes the entry the picker starts on; T is the only template
        // seeded.
        whenModal<TFrmSelect>([](TFrmSelect *pick) { pick->btnOk->click(); });
        sheet->F2BTN->click();
        ASSERT_EQ(sheet->DBGrid1->rowCount(), 3);
        EXPECT_EQ(sheet->DBGrid1->item(0, 1)->text(), u"40"_s);
        sheet->DBGrid1->item(0, 2)->setText(u"80"_s);
        sheet->DBGrid1->item(1, 2)->setText(u"90"_s);
        // 上笔 from the third line
        sheet->btnLast->click();
        sheet->btnPrior->click();
        EXPECT_EQ(sheet->DBGrid1->currentRow(), 1);
        // The third score is left in its editor, so closing the sheet has to store it before the
        // sheet is scored; without the 70 the result would be 59 and not 80.
        typeInto(sheet->DBGrid1, 2, 2, u"70"_s);
        sheet->ESCBTN->click();
    });
    list.F5BTN->click();
    // (80 * 40 + 90 * 30 + 70 * 30) / 100
    EXPECT_EQ(list.currentValue(u"PaScore"_s).toString().toDouble(), 80.0);
    EXPECT_EQ(Decimal::fromVariantOrZero(personValue(db(), person, u"PaScore"_s)), dec("80"));
    EXPECT_EQ(personValue(db(), person, u"Level_name"_s).toString(), u"良好"_s);
    // The plain sum of the scores, 80 + 90 + 70, which takes no account of the weights, unlike
    // PaScore.
    EXPECT_EQ(PaScoring(db(), AccountCode).scoreSum(u"001"_s), dec("240"));

    // 除去人员 asks with the name and keeps the score
    messages.answers = {Msg::Answer::Yes};
    list.F4BTN->click();
    EXPECT_EQ(messages.last(), u"确定要除去 甲 吗?"_s);
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_EQ(personValue(db(), person, u"Level_name"_s).toString(), u"良好"_s);
}

// The template lines and the score sheet carry 查找, 筛选 and 导出: 查找
// moves to the next line holding the text, 筛选 keeps only such lines (also
// after 刷新), 导出 writes the lines shown, and needs the export right.
TEST_F(AppraisalWindowsTest, TemplateAndSheetToolbarsFindFilterAndExport)
{
    seed();
    QTemporaryDir dir;
    QStringList proposed;
    // Stands in for the file dialog: it records the proposed name and directs the export into the
    // temporary folder. It refers to locals of this test, so it is cleared at the end.
    PaTableTools::chooseExportFile = [&](QWidget *, const QString &name) {
        proposed << name;
        return dir.filePath(name);
    };
    // 筛选 hides rows and does not remove them, so rowCount() still counts them; only rows not
    // hidden are collected here, by the name in column 0.
    const auto shown = [](QTableWidget *grid) {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (!grid->isRowHidden(r))
                out << grid->item(r, 0)->text();
        return out;
    };
    QStringList answers;
    // Serves the prompts from answers in order, with an empty text once they run out. Only the
    // prompts of 查找 and 筛选 are accepted.
    SetInputQueryHandler([&](const QString &caption, const QString &, QString &value) {
        value = answers.isEmpty() ? QString() : answers.takeFirst();
        return caption == u"查找"_s || caption == u"筛选"_s;
    });
    {
        TFrmPaTemplate w;
        w.show();
        ASSERT_EQ(w.DBGrid1->rowCount(), 3);
        w.DBGrid1->setCurrentCell(0, 0);
        // One answer for each of the two finds: the first moves from row 0 to row 2, the second
        // matches nothing and must bring the message.
        answers = {u"效率"_s, u"无此项"_s};
        w.Tools->btnFind->click();
        EXPECT_EQ(w.DBGrid1->currentRow(), 2);
        w.Tools->btnFind->click();
        EXPECT_EQ(messages.last(), u"没有相匹配的记录!"_s);
        answers = {u"质"_s};
        w.Tools->btnFilter->click();
        EXPECT_EQ(shown(w.DBGrid1), QStringList{u"质量"_s});
        w.btnRefresh->click();
        EXPECT_EQ(shown(w.DBGrid1), QStringList{u"质量"_s});
        w.Tools->btnExport->click();
        EXPECT_TRUE(QFile::exists(dir.filePath(u"考核表模板.xlsx"_s)));
        // An empty filter text lifts the filter, and all three lines show again.
        answers = {QString()};
        w.Tools->btnFilter->click();
        EXPECT_EQ(shown(w.DBGrid1).size(), 3);
    }
    PaScoring(db(), AccountCode).applyTemplate(u"001"_s, u"甲"_s, u"T"_s);
    TFrmPa list;
    list.show();
    whenModal<TFrmPaCont>([&](TFrmPaCont *sheet) {
        ASSERT_EQ(sheet->DBGrid1->rowCount(), 3);
        answers = {u"出勤"_s};
        sheet->Tools->btnFilter->click();
        EXPECT_EQ(shown(sheet->DBGrid1), QStringList{u"出勤"_s});
        EXPECT_TRUE(sheet->Tools->btnFind->isEnabled());
        sheet->Tools->btnExport->click();
        sheet->ESCBTN->click();
    });
    list.F5BTN->click();
    EXPECT_EQ(proposed, (QStringList{u"考核表模板.xlsx"_s, u"考核评分.xlsx"_s}));

    // without the export right 导出 is off and writes nothing
    loginAsClerk(u"考核表模板"_s, false);
    {
        TFrmPaTemplate w;
        w.show();
        EXPECT_FALSE(w.Tools->btnExport->isEnabled());
        // Called directly, past the disabled button. The count of proposed names staying at 2
        // shows that it stops before asking for a file.
        w.Tools->exportRows();
    }
    EXPECT_EQ(proposed.size(), 2);
    SetInputQueryHandler(nullptr);
    PaTableTools::chooseExportFile = nullptr;
}

// 导出 of a template's lines that cannot write its file names the cause and
// leaves no file.
TEST_F(AppraisalWindowsTest, AFailedExportNamesItsCauseAndLeavesNoFile)
{
    seed();
    TFrmPaTemplate w;
    w.show();
    for (const WriteFailureCase &c : WriteFailureCases(u"模板.xlsx"_s)) {
        SCOPED_TRACE(c.what);
        messages.clear();
        const WriteFailureRun run = RunWriteFailureCase(c, [&](const QString &target) {
            // Set anew for every case because the target differs, and holding it by value, as the
            // function outlives this callback's argument.
            PaTableTools::chooseExportFile = [target](QWidget *, const QString &) { return target; };
            w.Tools->btnExport->click();
        });
        // Exactly one message, with the path on the first line and the case's reason after the
        // line break.
        EXPECT_EQ(messages.texts(), QStringList{u"无法写入文件: "_s + run.target + u'\n' + c.reason});
        EXPECT_EQ(run.after, run.before);
    }
    PaTableTools::chooseExportFile = nullptr;
}

// 考核评分 takes its saved layout and offers the filter drop-down of
// 清除, 保存 and 载入筛选条件.
TEST_F(AppraisalWindowsTest, TheScoringListTakesItsSavedLayoutAndFilterMenu)
{
    seed();
    {
        // The block ends the first window before the second one opens, so the second can have the
        // layout only from what was saved.
        TFrmPa list;
        list.show();
        QList<GridColumn> columns = list.DBGrid1->columns();
        ASSERT_EQ(columns.first().field.toLower(), u"emp_no"_s);
        columns.first().width = 23;
        // The move shifts emp_no from position 0 to 1, which is why its width of 23 is looked for
        // at index 1 below.
        columns.move(1, 0);  // 员工姓名 first
        list.DBGrid1->setColumns(columns);
        SaveGridLayout(*list.DBGrid1, u"FrmPa"_s, 0);
    }
    TFrmPa list;
    list.show();
    const QList<GridColumn> columns = list.DBGrid1->columns();
    ASSERT_GE(columns.size(), 2);
    EXPECT_EQ(columns.at(0).field.toLower(), u"emp_name"_s);
    EXPECT_EQ(columns.at(1).width, 23);

    QMenu *menu = list.ToolBar1->filterMenu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    // Hidden entries and separators are skipped, so the comparison is with what the user sees, in
    // menu order.
    for (QAction *a : menu->actions())
        if (a->isVisible() && !a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{u"清除筛选条件(&C)"_s, u"保存筛选条件(&S)"_s, u"载入筛选条件(&L)"_s}));
}

TEST_F(AppraisalWindowsTest, ThePickerMarksTheSelectedPersonOnlyOnOk)
{
    addProductionDepartments();
    addPerson(db(), u"007"_s, u"庚"_s, {{u"dept_no"_s, u"001"_s}, {u"zw_name"_s, u"组长"_s}});
    TFrmPa list;
    list.show();
    // 取消 runs first: the list must still be empty after it, and only 确定 brings the one row.
    for (const bool ok : {false, true}) {
        whenModal<TFrmPaRange>([ok](TFrmPaRange *d) {
            QTreeWidgetItem *dept = d->TreeView1->currentItem();
            // A failed ASSERT in here leaves only the handler and not the test, so the checks on
            // the list after the click still run.
            ASSERT_NE(dept, nullptr);
            ASSERT_TRUE(dept->text(0).contains(u"[001]"_s)) << dept->text(0).toStdString();
            // Expanding an item that is already open changes nothing in Qt, so it is collapsed
            // first to make the expansion a real one.
            d->TreeView1->collapseItem(dept);
            d->TreeView1->expandItem(dept);
            QTreeWidgetItem *position = nullptr;
            for (int i = 0; i < dept->childCount(); ++i)
                if (dept->child(i)->text(0) == u"组长"_s)
                    position = dept->child(i);
            ASSERT_NE(position, nullptr);
            // Fills the list for the position node by a direct call, so the test does not depend
            // on how a selection in the tree triggers it.
            d->ListAppraisees(position);
            ASSERT_EQ(d->ListBox1->count(), 1);
            d->ListBox1->setCurrentRow(0);
            (ok ? d->btnOk : d->btnCancel)->click();
        });
        list.F2BTN->click();
        EXPECT_EQ(list.model()->rowCount(), ok ? 1 : 0);
    }
}

}  // namespace

}  // namespace testfile_personnel_appraisalwindows_dbtest
