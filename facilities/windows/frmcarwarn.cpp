/*
 * Shows the car reminders on three tabs and marks rows as handled. Each tab's grid, model and
 * toolbar sit in parallel arrays indexed by the integer value of CarReminderList. The constructor
 * reads the lists through openList; later reads go through requery, which keeps the cursor near
 * its old row. The F3 key, the button and a double click on a violation all end in F3BTNClick,
 * which sends violations to a memo dialog and due rows to one bulk update. After handling, the
 * list is read again only if the write succeeded.
 */
#include "facilities/windows/frmcarwarn.h"

#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/grid/gridtoolbar.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/unsavedchanges.h"
#include "facilities/windows/frmcar_ad.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("汽车提醒管理");
const QString kFormName = QStringLiteral("FrmCarWarn");

struct Page {
    CarReminderList list;
    const char *caption;
    QList<GridColumn> columns;
};

// The entries must stand in the numeric order of CarReminderList, 0 to 2. Tabs are added in this
// order and openList takes pages().at(int(list)), so a swapped entry would give a grid another
// list's columns and make shownList name the wrong list.
const QList<Page> &pages()
{
    static const QList<Page> all{
        {CarReminderList::Insurance,
         "保险即将或已经到期",
         {ReadOnlyColumn("car_no", 12, "车牌号"), ReadOnlyColumn("bxitem", 12, "保险项目"),
          ReadOnlyColumn("fromdate", 10, "入保日期"), ReadOnlyColumn("todate", 10, "到期日期")}},
        {CarReminderList::Inspection,
         "年检即将或已经到期",
         {ReadOnlyColumn("car_no", 12, "车牌号"), ReadOnlyColumn("nsdate", 10, "年审到期日"),
          ReadOnlyColumn("nsitem", 14, "年审项目"), ReadOnlyColumn("nsdesc", 20, "年审结果")}},
        {CarReminderList::Violations,
         "未处理违章",
         {ReadOnlyColumn("car_no", 12, "车牌号"), ReadOnlyColumn("wzper", 10, "违章人"),
          ReadOnlyColumn("wzdate", 10, "违章日期"), ReadOnlyColumn("addr", 16, "违章地点"),
          ReadOnlyColumn("cont", 20, "违章内容"), ReadOnlyColumn("amount", 10, "罚款金额"),
          ReadOnlyColumn("kfen", 6, "扣分"), ReadOnlyColumn("result", 20, "处理结果")}},
    };
    return all;
}

CarReminders reminders()
{
    return CarReminders(DMSYS->ADOConnection1);
}

// The QPointer turns null by itself when the window is destroyed, so after a close the next
// ShowCarWarnWhenOn builds a new window instead of touching a deleted one.
QPointer<TFrmCarWarn> g_carWarn;

}  // namespace

TFrmCarWarn::TFrmCarWarn(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(kFormName);
    setWindowTitle(kCaption);
    // Loaded before any control is built, because the toolbars' export option and the state of
    // F3BTN are taken from it.
    m_rights = LoadWindowRights(kCarCaption);

    auto *layout = new QVBoxLayout(this);
    Toolbars = new QStackedWidget(this);
    PageControl1 = new QTabWidget(this);
    layout->addWidget(Toolbars);
    layout->addWidget(PageControl1, 1);

    for (const Page &p : pages()) {
        // Array slots count from 0 but the names from 1: slot 0 gives the grid DBGrid1 and the
        // layout section FrmCarWarn_1. Changing the numbering changes the section name the toolbar
        // is given.
        const int k = int(p.list);
        auto *grid = new DataGrid(PageControl1);
        grid->setObjectName(QStringLiteral("DBGrid%1").arg(k + 1));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        // due rows are handled several at once (Shift); violations one by one
        grid->setSelectionMode(p.list == CarReminderList::Violations ? QAbstractItemView::SingleSelection
                                                                    : QAbstractItemView::ExtendedSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        auto *model = new GridModel(DMSYS->ADOConnection1, this);
        model->setUniqueKey({QStringLiteral("issue")});
        grid->setGridModel(model);
        grids[k] = grid;
        dsets[k] = model;
        PageControl1->addTab(grid, QString::fromUtf8(p.caption));

        GridToolbarOptions tools;
        tools.layoutSection = kFormName + QStringLiteral("_%1").arg(k + 1);
        tools.caption = kCaption;
        tools.canExport = m_rights.exportRows;
        tools.leftOut = {GridButton::Filter, GridButton::Sort,   GridButton::Columns,
                         GridButton::Freeze, GridButton::Format, GridButton::Print};
        toolbars[k] = new GridToolbar(grid, tools, Toolbars);
        // Copied so that the callback holds its own value: each toolbar refreshes the list of its
        // own page, whichever page is shown.
        const CarReminderList list = p.list;
        toolbars[k]->onRefresh = [this, list] { requery(list); };
        Toolbars->addWidget(toolbars[k]);
    }

    auto *buttons = new QHBoxLayout;
    F3BTN = KeyButton(QStringLiteral("F3处理"), this, buttons);
    EscBTN = KeyButton(QStringLiteral("ESC退出"), this, buttons);
    buttons->addStretch();
    layout->addLayout(buttons);
    // This state also governs the F3 key and the double click, which both test isEnabled before
    // they act.
    F3BTN->setEnabled(m_rights.edit);
    connect(F3BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmCarWarn::F3BTNClick));
    connect(EscBTN, &QPushButton::clicked, this, &QWidget::close);
    connect(grids[int(CarReminderList::Violations)], &QAbstractItemView::doubleClicked, this, [this] {
        if (F3BTN->isEnabled())
            runGuarded([this] { F3BTNClick(); });
    });
    // Qt reports -1 when no page is current, and the toolbar stack is then left as it is.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            Toolbars->setCurrentIndex(index);
    });

    // both day-limited lists are read whichever switch opened the window
    runGuarded([this] {
        // An exception in one openList ends the loop and leaves the later lists unopened; requery
        // returns at once for such a list.
        for (const Page &p : pages())
            openList(p.list);
    });
    showList(CarReminderList::Insurance);
    resize(760, 420);
}

// Relies on tab positions being the enum values. An index of -1 is clamped to 0, so the result can
// always be used as an array slot.
CarReminderList TFrmCarWarn::shownList() const
{
    return CarReminderList(qBound(0, PageControl1->currentIndex(), 2));
}

void TFrmCarWarn::showList(CarReminderList list)
{
    PageControl1->setCurrentIndex(int(list));
    // Set here as well because currentChanged is not emitted when the tab is already current, as
    // with page 0 at the end of the constructor.
    Toolbars->setCurrentIndex(int(list));
}

// First read of a list. The order matters: the query is opened and sorted inside one batch, and
// only then are the columns worked out, since ColumnsForFields is given the opened model. Widths
// and footer follow because they belong to the columns just set.
void TFrmCarWarn::openList(CarReminderList list)
{
    const int k = int(list);
    const SqlPart q = reminders().query(list);
    GridModel *model = dsets[k];
    {
        GridModel::Batch batch(*model);
        model->open(q.sql, q.params);
        model->setIndexFieldNames(QStringLiteral("car_no ASC"));
        batch.finish();
    }
    const QList<GridColumn> columns = ColumnsForFields(*model, pages().at(k).columns);
    model->setColumns(columns);
    grids[k]->applyColumnWidths();
    // The record count hangs on the first column that ColumnsForFields returned, so that list must
    // not be empty.
    grids[k]->setRecordCountFooter(columns.first().field);
    if (model->rowCount() > 0)
        grids[k]->setCurrentRow(0);
}

void TFrmCarWarn::requery(CarReminderList list)
{
    const int k = int(list);
    if (!dsets[k]->isOpen())
        return;
    // Remembered before the refresh, because handled rows may drop out and shorten the list. With
    // the cursor on row 4 of 5 rows and two of them gone, qBound(0, 4, 2) puts it on row 2, the
    // new last one; -1 becomes row 0.
    const int row = grids[k]->currentRow();
    // Row numbers chosen before the refresh would point at different records after it.
    grids[k]->clearSelection();
    dsets[k]->refresh();
    if (dsets[k]->rowCount() > 0)
        grids[k]->setCurrentRow(qBound(0, row, dsets[k]->rowCount() - 1));
}

void TFrmCarWarn::F3BTNClick()
{
    // Tested here too, since the method is public and can be called without going through the
    // disabled button.
    if (!m_rights.edit)
        return;
    const CarReminderList list = shownList();
    CheckGridHasRecords(*grids[int(list)]);
    if (list == CarReminderList::Violations)
        handleViolation();
    else
        handleDue(list);
}

// Works on the current row alone. A null result opens the memo empty, otherwise the stored text is
// offered for editing. The memo does the writing itself, so Accepted means the text was stored and
// the list can be read again.
void TFrmCarWarn::handleViolation()
{
    const int k = int(CarReminderList::Violations);
    const int row = grids[k]->currentRow();
    const qint64 issue = dsets[k]->value(row, QStringLiteral("issue")).toLongLong();
    const QVariant result = dsets[k]->value(row, QStringLiteral("result"));
    const std::unique_ptr<TFrmMemo> memo =
        NewViolationMemo(issue, result.isNull() ? QString() : result.toString().trimmed(), this);
    if (memo->exec() == QDialog::Accepted)
        requery(CarReminderList::Violations);
}

void TFrmCarWarn::handleDue(CarReminderList list)
{
    const int k = int(list);
    if (!Msg::confirm(QStringLiteral("确定要处理吗?")))
        return;
    QList<int> rows = grids[k]->selectedRowNumbers();
    // With nothing selected the current row stands in: current row 2 gives the single entry 2.
    // Without a current row either, the list stays empty and the message below ends the action.
    if (rows.isEmpty() && grids[k]->currentRow() >= 0)
        rows << grids[k]->currentRow();
    if (rows.isEmpty()) {
        Msg::error(QStringLiteral("没有选择任何范围!"));
        return;
    }
    // Row numbers are turned into issues before the write, as the update goes by record and not by
    // place in the grid.
    QList<qint64> issues;
    for (const QVariant &issue : CheckedRowValues(*dsets[k], rows, QStringLiteral("issue")))
        issues << issue.toLongLong();
    if (!CarEditAllowed())
        return;
    // all the chosen rows or none: a failure leaves the list as it was
    if (RunCarChange([&] { reminders().markHandled(list, issues); }))
        requery(list);
}

void TFrmCarWarn::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Escape) {
            close();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_F3) {
            // Going through click() keeps the key on the button's guarded slot. The key is
            // accepted even when the button is disabled, so it goes no further.
            if (F3BTN->isEnabled())
                F3BTN->click();
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

TFrmMemo::TFrmMemo(const QString &text, std::function<bool(const QString &)> store, QWidget *parent)
    : QDialog(parent), m_store(std::move(store))
{
    setObjectName(QStringLiteral("FrmMemo"));
    setWindowTitle(QStringLiteral("处理结果"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setPlainText(text);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    layout->addLayout(OkCancelRow(this, BitBtn1, BitBtn2));
    // The lambda reads Memo1 when it runs, so it passes the text as it stands at that moment; its
    // result tells StoreOnOk whether the text was stored.
    StoreOnOk(this, BitBtn1, BitBtn2, [this] { return m_store(Memo1->toPlainText()); });
}

// The dialog keeps the store function after this call has returned, so issue is captured by value.
// Without the edit right the && stops before RunCarChange and the function returns false, as it
// does for a failed write.
std::unique_ptr<TFrmMemo> NewViolationMemo(qint64 issue, const QString &result, QWidget *parent)
{
    return std::make_unique<TFrmMemo>(
        result,
        [issue](const QString &text) {
            return CarEditAllowed() && RunCarChange([&] { reminders().handleViolation(issue, text); });
        },
        parent);
}

TFrmCarWarn *CarWarnWindow()
{
    return g_carWarn;
}

// The switches are read anew on each call. When both are off the function returns first, so a
// window already open is neither raised nor closed.
void ShowCarWarnWhenOn()
{
    if (!reminders().settings().anyOn())
        return;
    if (g_carWarn) {
        g_carWarn->raise();
        g_carWarn->activateWindow();
        return;
    }
    // Without a parent nobody else deletes the window, so WA_DeleteOnClose does. It is placed
    // before it is shown, by subtracting its own centre from the screen's: on a free area of 1920
    // by 1040 at the origin, (959,519) minus (379,209) gives the top left corner (580,310).
    auto *w = new TFrmCarWarn;
    w->setAttribute(Qt::WA_DeleteOnClose);
    g_carWarn = w;
    // centred on the screen
    if (QScreen *screen = QGuiApplication::primaryScreen())
        w->move(screen->availableGeometry().center() - w->rect().center());
    w->show();
    w->raise();
}
