// The stock warnings and summaries as the clerk opens them from the menu:
// the warning window, the issue and receipt summaries over a date range and
// the department summary with its query dialog and its SYLK export, each
// following the rights of its menu item.

#include "core/grid/gridmodel.h"
#include "core/ui/desktopfiles.h"
#include "core/ui/frmdaterange.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"
#include "facilities/rawsummaries.h"
#include "facilities/windows/frmstwarn.h"
#include "facilities/windows/rawsummarydialogs.h"
#include "kernel/gbk.h"
#include "tests/common/modaldialogs.h"
#include "tests/facilities/rawreports_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

namespace testfile_facilities_rawsummaries_dbtest {

namespace {

using G = WarehouseVariant;

// Drives the menu commands as the clerk would: a test registers handlers for the modal dialogs to
// come, calls the command and reads the grids through column() while the dialogs are open. The
// command returns once its dialogs are closed, so values the handlers captured by reference can be
// checked right after the call.
class RawSummariesTest : public RawReportsDbTest {
protected:
    void TearDown() override
    {
        // There is one warning window per variant, and it outlives the command that opened it.
        // Left alive, it would be found again by the next test. For a variant that was not opened
        // the pointer is null, and deleting null does nothing.
        for (G v : Warehouse::kVariants)
            delete StockWarningForm(v);
        // The tests put lambdas here that capture their locals by reference. Both hooks are
        // emptied so that no later call reaches the variables of a finished test.
        RawSylkFileChooser = nullptr;
        DesktopFiles::open = nullptr;
        RawReportsDbTest::TearDown();
    }
    // The texts of a field in the grid's rows, in their order.
    static QStringList column(GridModel &m, const QString &field)
    {
        QStringList out;
        int c = 0;
        // The search ignores case, so ST_NO and st_no find the same column. Without a match c ends
        // at columnCount().
        while (c < m.columnCount() && m.column(c).field.compare(field, Qt::CaseInsensitive) != 0)
            ++c;
        // A missing column gives one marker text instead of an empty list. An empty list would
        // look like a grid without rows, while the marker fails the comparison and names the
        // field.
        if (c == m.columnCount())
            return {QStringLiteral("<no column %1>").arg(field)};
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, c)).toString();
        return out;
    }
    // Answers the date range dialog with the range, then runs next on the
    // dialog the command opens after it.
    template <typename Next>
    void afterRange(const QDate &from, const QDate &to, std::function<void(Next *)> next)
    {
        // This handler runs after afterRange has returned, so it holds copies of the dates and of
        // next. Callers name Next explicitly, because it cannot be deduced from a lambda passed
        // for a std::function.
        whenModal<TFrmDateFromto>([from, to, next](TFrmDateFromto *d) {
            d->DateTimePicker1->setDate(from);
            d->DateTimePicker2->setDate(to);
            // Registered before OK is clicked: once the range is accepted the command goes on to
            // its own modal dialog, and a handler registered after the click could come too late
            // to close it.
            whenModal<Next>(next);
            d->btnOk->click();
        });
    }
    void stock()
    {
        // The figures the tests count on: A1 receives 5 + 2.5 = 7.5 in March, issues 1.5 to 冲压 in
        // March and 1 to 装配 in April. B2 has no receipt and issues 4 to 装配 in March.
        item(QStringLiteral("A1"), QStringLiteral("螺丝"), QStringLiteral("10"));
        item(QStringLiteral("B2"), QStringLiteral("垫片"), QStringLiteral("10"));
        movement(QStringLiteral("A1"), QDate(2024, 3, 2), QStringLiteral("5"), QStringLiteral("0"));
        movement(QStringLiteral("A1"), QDate(2024, 3, 9), QStringLiteral("2.5"), QStringLiteral("0"));
        movement(QStringLiteral("A1"), QDate(2024, 3, 10), QStringLiteral("0"), QStringLiteral("1.5"),
                 {{QStringLiteral("deptment"), QStringLiteral("冲压")}});
        movement(QStringLiteral("B2"), QDate(2024, 3, 12), QStringLiteral("0"), QStringLiteral("4"),
                 {{QStringLiteral("deptment"), QStringLiteral("装配")}});
        movement(QStringLiteral("A1"), QDate(2024, 4, 1), QStringLiteral("0"), QStringLiteral("1"),
                 {{QStringLiteral("deptment"), QStringLiteral("装配")}});
    }
};

TEST_F(RawSummariesTest, TheWarningListsItemsBelowTheirMinimumOnly)
{
    // Balances around the limit: 4.99 is below 5 and is listed, 5 against 5 is not. W3 has equal
    // values written with different decimals, and W4 would be listed by mistake if 10 and 9.5 were
    // compared as texts. W0 shows that a negative balance is below a minimum of 0.
    item(QStringLiteral("W1"), QStringLiteral("手套"), QStringLiteral("4.99"), QStringLiteral("5"));
    item(QStringLiteral("W2"), QStringLiteral("口罩"), QStringLiteral("5"), QStringLiteral("5"));
    item(QStringLiteral("W3"), QStringLiteral("胶带"), QStringLiteral("5.00"), QStringLiteral("5.0000"));
    item(QStringLiteral("W4"), QStringLiteral("毛巾"), QStringLiteral("10"), QStringLiteral("9.5"));
    item(QStringLiteral("W0"), QStringLiteral("扫把"), QStringLiteral("-1"), QStringLiteral("0"));
    OpenStockWarning(G::Goods);
    TFrmStWarn *w = StockWarningForm(G::Goods);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("物品仓存警示"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("注意: 下列物料低於最小库存警告线,建议及时补进"));
    // W0 was entered last and comes first, so the list follows the item number and not the order
    // of entry.
    EXPECT_EQ(column(*w->dset1, QStringLiteral("st_no")), (QStringList{"W0", "W1"}));
    EXPECT_TRUE(w->F6BTN->isEnabled());

    // opened again from the menu: the same window, its rows read again
    db().exec(QStringLiteral("update rawst set bal='4' where st_no='W2'"));
    // The update went straight to the table, past the window. W2 now has 4 against a minimum of 5
    // and can appear only if opening reads the rows anew.
    OpenStockWarning(G::Goods);
    EXPECT_EQ(StockWarningForm(G::Goods), w);
    EXPECT_EQ(column(*w->dset1, QStringLiteral("st_no")), (QStringList{"W0", "W1", "W2"}));

    // the materials' own window, by department
    item(QStringLiteral("M1"), QStringLiteral("钢板"), QStringLiteral("1"), QStringLiteral("2"),
         {{QStringLiteral("deptment"), QStringLiteral("冲压")}}, G::Materials);
    OpenStockWarning(G::Materials);
    TFrmStWarn *m = StockWarningForm(G::Materials);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, w);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("材料仓存警示"));
    EXPECT_EQ(column(*m->dset1, QStringLiteral("deptment")), QStringList{QStringLiteral("冲压")});
    EXPECT_EQ(column(*m->dset1, QStringLiteral("st_no")), QStringList{QStringLiteral("M1")});
}

TEST_F(RawSummariesTest, TheWarningFollowsItsMenuItemsRights)
{
    item(QStringLiteral("W1"), QStringLiteral("手套"), QStringLiteral("1"), QStringLiteral("5"));
    // The clerk gets a row for the goods' warning alone. It lets the window open but gives no
    // right to export, and the materials' item used further down has no row.
    clerkWith(QStringLiteral("物品仓存警示"), true, false, false);
    OpenStockWarning(G::Goods);
    TFrmStWarn *w = StockWarningForm(G::Goods);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->F6BTN->isEnabled());
    // Called directly, because a disabled button ignores a click. The handler has to refuse by
    // itself and not rely on the state of the button.
    w->ExportClick();
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));

    // without a row for the materials' item nothing opens
    OpenStockWarning(G::Materials);
    EXPECT_EQ(StockWarningForm(G::Materials), nullptr);
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));
}

TEST_F(RawSummariesTest, TheIssueSummaryListsEveryItemMonthAndLeavesNoTableBehind)
{
    stock();
    QString sql;
    afterRange<TFrmTotalMonRaw>(QDate(2024, 3, 1), QDate(2024, 4, 30), [&](TFrmTotalMonRaw *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品出库汇总"));
        // The statement is kept because it holds the name of the scratch table, which is needed
        // after the dialog has gone.
        sql = d->dset1->sql();
        // two items in two months, months without issues too
        EXPECT_EQ(column(*d->dset1, QStringLiteral("st_no")), (QStringList{"A1", "A1", "B2", "B2"}));
        QStringList out;
        // The quantities are normalized before they are compared, so 1.5 and 1.5000 count as the
        // same figure whatever number of decimals the database returns.
        for (const QString &f : column(*d->dset1, QStringLiteral("fout")))
            out << Decimal::parse(f)->normalized().toString();
        // The rows run by item and then by month: A1 has 1.5 in March and 1 in April, B2 has 4 in
        // March and 0 in April.
        EXPECT_EQ(out, (QStringList{"1.5", "1", "4", "0"}));
        EXPECT_EQ(column(*d->dset1, QStringLiteral("smon")), (QStringList{"3", "4", "3", "4"}));
        d->btnClose->click();
    });
    ShowIssueSummary(G::Goods);
    ASSERT_TRUE(sql.contains(QStringLiteral("rawmon_"))) << sql.toStdString();
    // Takes the text from rawmon_ up to the next space, which is the table name alone. The select
    // on it must then fail, as the command has to drop its table before it returns.
    const QString name = sql.mid(sql.indexOf(QStringLiteral("rawmon_"))).section(u' ', 0, 0);
    EXPECT_THROW(db().query(QStringLiteral("select * from ") + name), DbError);
    // The text after << is evaluated only when the check fails, so last() is not asked of an empty
    // list.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();
}

TEST_F(RawSummariesTest, TheMaterialsIssueSummaryLeavesOutMonthsWithoutIssues)
{
    item(QStringLiteral("M1"), QStringLiteral("钢板"), QStringLiteral("0"), QStringLiteral("0"),
         {{QStringLiteral("deptment"), QStringLiteral("冲压")}}, G::Materials);
    item(QStringLiteral("M2"), QStringLiteral("铜线"), QStringLiteral("0"), QStringLiteral("0"),
         {{QStringLiteral("deptment"), QStringLiteral("装配")}}, G::Materials);
    // The one issue of the range. M1 has none in April and M2 none at all, so a single line for
    // March is left, where the goods' summary would show zeros.
    movement(QStringLiteral("M1"), QDate(2024, 3, 5), QStringLiteral("0"), QStringLiteral("2"), {}, G::Materials);
    afterRange<TFrmTotalMonRaw>(QDate(2024, 3, 1), QDate(2024, 4, 30), [&](TFrmTotalMonRaw *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("材料出库汇总"));
        EXPECT_EQ(column(*d->dset1, QStringLiteral("deptment")), QStringList{QStringLiteral("冲压")});
        EXPECT_EQ(column(*d->dset1, QStringLiteral("smon")), QStringList{QStringLiteral("3")});
        d->btnClose->click();
    });
    ShowIssueSummary(G::Materials);
}

TEST_F(RawSummariesTest, TheReceiptSummarySumsReceiptsOfTheRange)
{
    stock();
    afterRange<TFrmRawEndMon>(QDate(2024, 3, 1), QDate(2024, 3, 31), [&](TFrmRawEndMon *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("物品入库汇总"));
        // the two receipts of 螺丝 as one line; issues are no receipts
        EXPECT_EQ(column(*d->dset1, QStringLiteral("stcode")), QStringList{QStringLiteral("螺丝")});
        // 5 + 2.5 from 2 and 9 March. B2 has only an issue in March and therefore gets no line.
        EXPECT_EQ(Decimal::parse(column(*d->dset1, QStringLiteral("fin")).value(0)), Decimal::parse(u"7.5"));
        // The grid opens with its last line as the current one, which is row 0 here as there is a
        // single line.
        EXPECT_EQ(d->DBGrid1->currentRow(), d->dset1->rowCount() - 1);
        d->btnClose->click();
    });
    ShowReceiptSummary(G::Goods);

    // a cancelled range opens nothing
    whenModal<TFrmDateFromto>([](TFrmDateFromto *d) { d->btnCancel->click(); });
    ShowReceiptSummary(G::Goods);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(RawSummariesTest, TheDepartmentQuerySendsOnlyTheChoicesMade)
{
    using RawSummaries::DeptQuery;
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    const bool pg = db().kind() == DbKind::PostgreSQL;
    // An empty department or item stands for no restriction and adds no parameter, so the two
    // dates remain.
    EXPECT_EQ(RawSummaries::deptIssueRows(pg, G::Goods, DeptQuery{from, to, {}, {}}).params.size(), 2);
    const SqlPart oneDept = RawSummaries::deptIssueRows(pg, G::Goods, DeptQuery{from, to, QStringLiteral("冲压"), {}});
    EXPECT_EQ(oneDept.params.size(), 3);
    EXPECT_EQ(oneDept.params.at(2), QVariant(QStringLiteral("冲压")));
    const SqlPart oneItem = RawSummaries::deptIssueRows(pg, G::Goods, DeptQuery{from, to, {}, QStringLiteral("螺丝")});
    // With the department left out the item moves up to the third place. The positions depend on
    // the choices made, so the parameters have to be built together with the text of the
    // statement.
    EXPECT_EQ(oneItem.params.size(), 3);
    EXPECT_EQ(oneItem.params.at(2), QVariant(QStringLiteral("螺丝")));
    EXPECT_EQ(RawSummaries::deptIssueRows(pg, G::Goods, DeptQuery{from, to, QStringLiteral("冲压"), QStringLiteral("螺丝")})
                  .params.size(),
              4);
}

TEST_F(RawSummariesTest, TheDepartmentSummaryAndItsSylkFile)
{
    stock();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("领用.xls"));
    QStringList opened;
    // Stands in for the desktop: it records the path and reports success, so no program is started
    // for the file.
    DesktopFiles::open = [&](const QString &path) {
        opened << path;
        return true;
    };
    RawSylkFileChooser = [&](QWidget *) { return file; };
    whenModal<TFrmRawDeptHz_tj>([&](TFrmRawDeptHz_tj *q) {
        EXPECT_EQ(q->windowTitle(), QStringLiteral("输入查询条件"));
        QStringList depts, items;
        for (int i = 0; i < q->cbDept->count(); ++i)
            depts << q->cbDept->itemText(i);
        for (int i = 0; i < q->cbItem->count(); ++i)
            items << q->cbItem->itemText(i);
        // The entry for no restriction comes first, then the names found in the data. The index
        // chosen further down relies on this order.
        EXPECT_EQ(depts, (QStringList{"所有部门", "冲压", "装配"}));
        EXPECT_EQ(items, (QStringList{"所有物品", "垫片", "螺丝"}));

        // First try: the range is the wrong way round, which must give a message and leave the
        // dialog open. The ASSERT below ends this handler only, not the whole test.
        q->DateFrom->setDate(QDate(2024, 3, 31));
        q->DateTo->setDate(QDate(2024, 3, 1));
        q->btnOk->click();
        EXPECT_EQ(messages.last(), QStringLiteral("从日期不可大於至日期!"));
        ASSERT_TRUE(q->isVisible());

        // a range without issues: the query dialog stays for another try
        q->DateFrom->setDate(QDate(2023, 1, 1));
        q->DateTo->setDate(QDate(2023, 1, 31));
        q->btnOk->click();
        EXPECT_EQ(messages.last(), QStringLiteral("没有符合条件的记录!"));
        EXPECT_EQ(messages.shown.last().title, QStringLiteral("确认"));

        q->DateFrom->setDate(QDate(2024, 3, 1));
        q->DateTo->setDate(QDate(2024, 3, 31));
        q->cbDept->setCurrentIndex(1);  // 冲压
        whenModal<TFrmRawdeptHz>([&](TFrmRawdeptHz *s) {
            EXPECT_EQ(s->windowTitle(), QStringLiteral("部门领用汇总"));
            EXPECT_EQ(s->Label1->text(),
                      QStringLiteral("从: 2024-03-01 到: 2024-03-31     部门: 冲压  物品名称: 所有物品"));
            // In March 装配 took 4 of 垫片 as well. The single line 螺丝 shows that the chosen
            // department reached the query.
            EXPECT_EQ(column(*s->dset1, QStringLiteral("stcode")), QStringList{QStringLiteral("螺丝")});
            s->btnExport->click();
            s->btnClose->click();
        });
        // The click returns when the summary has been closed by its handler, so the next check
        // sees the query dialog as the clerk finds it afterwards.
        q->btnOk->click();
        EXPECT_TRUE(q->isVisible());  // behind the summary for a further query
        q->btnCancel->click();
    });
    ShowRawDeptHzQuery(G::Goods);

    // The exported file is handed to the desktop exactly once, under the path that was chosen.
    EXPECT_EQ(opened, QStringList{file});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is text in GBK despite its .xls name, so it is decoded before the comparison. A
    // SYLK file begins with an ID record and ends with an E record.
    const QString sylk = fromGbk(f.readAll());
    EXPECT_TRUE(sylk.startsWith(QStringLiteral("ID;PWXL;N;E\r\n"))) << sylk.toStdString();
    EXPECT_TRUE(sylk.contains(QStringLiteral("K\"部门\""))) << sylk.toStdString();
    EXPECT_TRUE(sylk.contains(QStringLiteral("K\"冲压\"")));
    EXPECT_TRUE(sylk.contains(QStringLiteral("K\"螺丝\"")));
    EXPECT_TRUE(sylk.endsWith(QStringLiteral("E\r\n")));
    // Nothing but the chosen file may remain in the folder, so a working file left beside it would
    // show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("领用.xls")});
}

TEST_F(RawSummariesTest, ASylkFileThatCannotBeWrittenLeavesNothing)
{
    stock();
    QTemporaryDir dir;
    // The folder in this path does not exist, so the file cannot be created.
    const QString file = dir.filePath(QStringLiteral("没有的目录/领用.xls"));
    RawSylkFileChooser = [&](QWidget *) { return file; };
    bool opened = false;
    DesktopFiles::open = [&](const QString &) { return opened = true; };
    // The summary is built directly from a query, without the query dialog. The empty texts take
    // in every department and item.
    TFrmRawdeptHz s(G::Goods, RawSummaries::DeptQuery{QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {}});
    s.ExportClick();
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("执行该操作发生错误!"))) << messages.last().toStdString();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(QFile::exists(file));
    // Hidden files are listed too, so a leftover working file with a leading dot would also be
    // noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(RawSummariesTest, TheSummariesFollowTheirMenuItemsRights)
{
    stock();
    // 部门领用汇总 without its export right: the summary shows, the file is refused
    clerkWith(QStringLiteral("部门领用汇总"), true, false, false);
    bool chosen = false;
    RawSylkFileChooser = [&](QWidget *) {
        chosen = true;
        return QString();
    };
    TFrmRawdeptHz s(G::Goods, RawSummaries::DeptQuery{QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {}});
    EXPECT_FALSE(s.btnExport->isEnabled());
    s.ExportClick();
    // The right is checked before the clerk is asked for a file name, so the chooser must not have
    // run.
    EXPECT_FALSE(chosen);
    EXPECT_EQ(messages.last(), QStringLiteral("你没有权限访问此功能!"));

    // no row for the issue and receipt summaries: refused before any dialog
    messages.clear();
    EXPECT_EQ(modalOpenedBy([] { ShowIssueSummary(G::Goods); }), QString());
    EXPECT_EQ(modalOpenedBy([] { ShowReceiptSummary(G::Goods); }), QString());
    // One refusal for each of the two commands. The messages were cleared before them, so the
    // refused export above is not counted.
    EXPECT_EQ(messages.texts(), (QStringList{"你没有权限访问此功能!", "你没有权限访问此功能!"}));
}

}  // namespace

}  // namespace testfile_facilities_rawsummaries_dbtest
