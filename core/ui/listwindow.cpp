/*
 * Builds the shared parts of a list window on a given form and runs its commands. A button, a
 * pop-up entry or a double click ends in trigger(), which asks allowed() and runs the command
 * under runGuarded; a bound key clicks its button. The form's other events also come in through
 * eventFilter(): closing saves the kept check boxes, and activation asks for the deferred refresh.
 * Order matters: addGrid comes before addToolbar, editFilter and addCountLine, which use the main
 * grid, and layOut comes after addToolbar and addTree, since it places what exists by then.
 */
#include "core/ui/listwindow.h"

#include "core/configpaths.h"
#include "core/grid/gridmodel.h"
#include "core/ui/deptpersontree.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/persondialogs.h"
#include "kernel/inifile.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// F6's pop-up opens this far above its button
constexpr int kFindMenuRise = 70;
const QString kOtherIni = QStringLiteral("Kother.ini");
const QString kParaSection = QStringLiteral("PARA");

}  // namespace

ListWindow::ListWindow(QWidget *form, const QString &caption, const QString &objectName,
                       const QString &rightsCaption)
    : QObject(form), m_form(form), m_caption(caption)
{
    form->setObjectName(objectName);
    form->setWindowTitle(caption);
    m_rights = LoadWindowRights(rightsCaption.isEmpty() ? caption : rightsCaption);
    // The grid is tested when the find runs, not now: addGrid is called only after this
    // constructor. A window may replace the function.
    quickFind = [this] {
        if (m_grid)
            QuickFindPerson(0, *m_grid);
    };
    // the function keys reach the form from whichever child has the focus
    form->installEventFilter(this);
}

ListWindow::~ListWindow() = default;

QHBoxLayout *ListWindow::keyRow()
{
    if (!m_keyRow)
        m_keyRow = new QHBoxLayout;
    return m_keyRow;
}

bool ListWindow::holds(ListRight need) const
{
    switch (need) {
    case ListRight::None:
        return true;
    case ListRight::Edit:
        return m_rights.edit;
    case ListRight::Print:
        return m_rights.print;
    case ListRight::Export:
        return m_rights.exportRows;
    case ListRight::NotYet:
        return false;
    }
    // A value outside the enum holds no right.
    return false;
}

ListCommand *ListWindow::command(ListRight need, std::function<void()> run, std::function<bool()> when)
{
    // Each command lives in its own allocation, so its address stays the same when the vector
    // grows. The buttons' and entries' handlers keep that raw pointer for the life of the window.
    auto c = std::make_unique<ListCommand>();
    c->need = need;
    c->run = std::move(run);
    c->when = std::move(when);
    m_commands.push_back(std::move(c));
    return m_commands.back().get();
}

bool ListWindow::allowed(const ListCommand *command) const
{
    // The tests run left to right: a null command or one without a run function is refused first,
    // and the window's own condition is asked only once the right is held.
    return command && command->run && holds(command->need) && (!command->when || command->when());
}

void ListWindow::trigger(ListCommand *command)
{
    // Asked again at the moment of running: the button may still look enabled from the last
    // updateCommands() although the window's condition has changed since.
    if (allowed(command))
        runGuarded(command->run);
}

void ListWindow::updateCommands()
{
    for (const auto &c : m_commands) {
        const bool on = allowed(c.get());
        // The lists hold QPointers, which turn null when a button or entry is destroyed, so a dead
        // one is skipped.
        for (QPushButton *b : c->buttons)
            if (b)
                b->setEnabled(on);
        for (QAction *a : c->entries)
            if (a)
                a->setEnabled(on);
    }
}

GridModel *ListWindow::newModel(const QStringList &uniqueKey)
{
    auto *model = new GridModel(DMSYS->ADOConnection1, m_form);
    model->setUniqueKey(uniqueKey);
    return model;
}

DataGrid *ListWindow::addGrid(GridModel *model, QAbstractItemView::SelectionMode mode)
{
    auto *grid = new DataGrid(m_form);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(mode);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setGridModel(model);
    // Later grids leave the main one alone; model(), the toolbar, the find menu and the issue
    // functions go on using the first.
    if (!m_grid)
        m_grid = grid;
    return grid;
}

GridModel *ListWindow::model() const
{
    return m_grid ? m_grid->gridModel() : nullptr;
}

GridToolbar *ListWindow::addToolbar(GridToolbarOptions options)
{
    // These three replace whatever the caller put in the options, so a window cannot grant itself
    // export or print through them.
    options.caption = m_caption;
    options.canExport = m_rights.exportRows;
    options.canPrint = m_rights.print;
    m_toolbar = new GridToolbar(m_grid, options, m_form);
    return m_toolbar;
}

GridToolbar *ListWindow::addToolbar(GridToolbarOptions options, const QString &personTable)
{
    addToolbar(std::move(options));
    m_toolbar->addFilterMenu(personTable);
    return m_toolbar;
}

DeptPersonTree *ListWindow::addTree()
{
    m_tree = new DeptPersonTree(m_form);
    return m_tree;
}

void ListWindow::filterPersonsInto(QStringList &persons, std::function<void()> requery)
{
    // persons is captured by reference in both handlers, so the window's list must live as long as
    // the toolbar can call them. The toolbar must already exist here.
    m_toolbar->onFilterChanged = [this, &persons] { runGuarded([this, &persons] { applyRowFilters(persons); }); };
    m_toolbar->onPersonsFiltered = [&persons, requery = std::move(requery)](const QStringList &chosen) {
        persons = chosen;
        runGuarded(requery);
    };
}

bool ListWindow::editFilter()
{
    GridFilter &filter = m_toolbar->filter();
    m_grid->clearSelection();
    filter.caption = QStringLiteral("筛选");
    // Model, caption and fields are set before the dialog opens and stay set when it is cancelled;
    // only the conditions wait for an accepted dialog.
    filter.setModel(m_grid->gridModel());
    filter.fields.clear();
    for (const GridColumn &c : m_grid->columns())
        filter.fields << c.field;
    TFrmFilter dialog(filter, m_form);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    filter.conditions = dialog.conditions();
    return true;
}

QLineEdit *ListWindow::addQuickBox(QHBoxLayout *row, const QString &label, const QString &field,
                                   const QString &fieldLabel, const std::function<void()> &changed)
{
    row->addWidget(new QLabel(label, m_form));
    auto *edit = new QLineEdit(m_form);
    row->addWidget(edit);
    m_quickBoxes << QuickBox{edit, field, fieldLabel};
    // The callback is copied into the handler, because the reference passed in may be gone when
    // the clerk types.
    connect(edit, &QLineEdit::textChanged, this, [changed] { runGuarded(changed); });
    return edit;
}

DateRangeBox ListWindow::addDateRange(QBoxLayout *row, const QString &label, QWidget *parent)
{
    QWidget *owner = parent ? parent : m_form;
    DateRangeBox box;
    box.check = new QCheckBox(label, owner);
    row->addWidget(box.check);
    box.from = new QDateEdit(owner);
    box.to = new QDateEdit(owner);
    for (QDateEdit *d : {box.from, box.to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    row->addWidget(box.from);
    row->addWidget(new QLabel(QStringLiteral("到"), owner));
    row->addWidget(box.to);
    return box;
}

QList<FilterCondition> ListWindow::quickConditions() const
{
    QList<FilterCondition> out;
    for (const QuickBox &box : m_quickBoxes) {
        // The text is trimmed first, so a box holding only blanks adds no condition, and " 12 "
        // searches for "12".
        const QString text = box.edit->text().trimmed();
        if (!text.isEmpty())
            out << containsCondition(box.field, box.label, text);
    }
    return out;
}

void ListWindow::applyRowFilters(const QStringList &persons)
{
    GridModel *m = model();
    const QList<FilterCondition> conditions = m_toolbar->filter().conditions + quickConditions();
    // The batch holds back the reading while conditions and key filter change one after the other;
    // finish() then reads once for both. The comparisons keep an unchanged filter from being set
    // again.
    GridModel::Batch batch(*m);
    if (m->filterConditions() != conditions)
        m->setFilterConditions(conditions);
    // An empty list means no restriction by person, not a list without rows: a key filter left
    // from earlier is removed.
    if (!persons.isEmpty()) {
        if (!m->hasKeyFilter() || m->keyFilterValues() != persons)
            m->setKeyFilter(QStringLiteral("emp_no"), persons);
    } else if (m->hasKeyFilter()) {
        m->clearKeyFilter();
    }
    batch.finish();
}

FilterCondition ListWindow::containsCondition(const QString &field, const QString &label, const QString &text)
{
    // taken literally: the model binds the text and escapes its wildcards
    FilterCondition c;
    c.field = field;
    c.label = label;
    c.match = MatchType::Anywhere;
    c.value = text;
    return c;
}

QPushButton *ListWindow::addKey(int key, const QString &text, ListCommand *command)
{
    QPushButton *b = KeyButton(text, m_form, keyRow());
    bindButton(b, command, key);
    return b;
}

void ListWindow::bindButton(QPushButton *button, ListCommand *command, int key)
{
    // The key is recorded even when there is no command. The button is then disabled, and
    // pressKey() still takes the key without doing anything.
    if (key != 0)
        m_keys.append({key, button});
    if (command) {
        command->buttons << button;
        button->setEnabled(allowed(command));
        connect(button, &QPushButton::clicked, this, [this, command] { trigger(command); });
    } else {
        button->setEnabled(false);
    }
}

ListEditKeys ListWindow::addEditKeys(const QString &addText, std::function<void()> add, std::function<void()> change,
                                     std::function<void()> remove, bool functionKeys)
{
    ListEditKeys keys;
    // Made ahead of the button, so that the F3 button and a double click can share one command and
    // one decision.
    keys.changeCommand = command(ListRight::Edit, std::move(change));
    keys.add = addKey(functionKeys ? Qt::Key_F2 : 0, addText, command(ListRight::Edit, std::move(add)));
    keys.change = addKey(functionKeys ? Qt::Key_F3 : 0, QStringLiteral("F3更改"), keys.changeCommand);
    keys.remove =
        addKey(functionKeys ? Qt::Key_F4 : 0, QStringLiteral("F4删除"), command(ListRight::Edit, std::move(remove)));
    return keys;
}

QPushButton *ListWindow::addEscKey()
{
    return addKey(Qt::Key_Escape, QStringLiteral("ESC退出"), command(ListRight::None, [this] { CloseMdiChild(m_form); }));
}

QLabel *ListWindow::addCountLine()
{
    m_count = new QLabel(m_form);
    // Position 0 puts the label left of the buttons, even those added before it.
    keyRow()->insertWidget(0, m_count);
    // The connection is to the model the main grid has now. Without a grid the label is made but
    // follows nothing.
    if (GridModel *m = model())
        connect(m, &GridModel::rowsReopened, this, [this] { updateCount(); });
    return m_count;
}

void ListWindow::updateCount()
{
    if (m_count && model())
        m_count->setText(DataGrid::recordCountText(model()->rowCount()));
}

QAction *ListWindow::addEntry(QMenu *menu, const QString &text, ListCommand *command)
{
    QAction *a = menu->addAction(text);
    if (command) {
        command->entries << a;
        a->setEnabled(allowed(command));
        connect(a, &QAction::triggered, this, [this, command] { trigger(command); });
    } else {
        a->setEnabled(false);
    }
    return a;
}

void ListWindow::popupOn(QWidget *view, QMenu *menu, const std::function<void()> &before)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view, menu, before](const QPoint &pos) {
        // Entries are refreshed before the window's own hook runs, so what the hook enables or
        // disables is what the menu shows.
        updateCommands();
        if (before)
            before();
        // A scroll area reports the position in its viewport's coordinates, a plain widget in its
        // own. Mapping from the wrong one would shift the menu by the headers.
        auto *area = qobject_cast<QAbstractScrollArea *>(view);
        menu->popup((area ? area->viewport() : view)->mapToGlobal(pos));
    });
}

void ListWindow::runOnDoubleClick(QAbstractItemView *view, ListCommand *command)
{
    connect(view, &QAbstractItemView::doubleClicked, this, [this, command] { trigger(command); });
}

QMenu *ListWindow::addFindMenu(const FindOptions &options)
{
    m_findOptions = options;
    m_findMenu = new QMenu(m_form);
    // The two entries are not commands: they ask for no right and updateCommands() leaves them
    // alone, so they guard their own errors.
    m_findNo = m_findMenu->addAction(QStringLiteral("&1.  按工号"), this, [this] { runGuarded([this] { findByNumber(); }); });
    m_findName = m_findMenu->addAction(QStringLiteral("&2.  按姓名"), this, [this] { runGuarded([this] { findByName(); }); });
    return m_findMenu;
}

void ListWindow::findByNumber()
{
    findBy(m_findOptions.numberPrompt, QStringLiteral("emp_no"));
}

void ListWindow::findByName()
{
    findBy(m_findOptions.namePrompt, QStringLiteral("emp_name"));
}

// 寻找: the first row whose field begins with the answer.
void ListWindow::findBy(const QString &prompt, const QString &field)
{
    if (m_findOptions.checkRecords)
        CheckGridHasRecords(*m_grid);
    FindGridRowByPrefix(*m_grid, prompt, field, m_findOptions.cs);
}

void ListWindow::popupFindMenu(QWidget *anchor)
{
    // On an empty grid this ends the action, so the menu does not open.
    CheckGridHasRecords(*m_grid);
    // Measured from the anchor's top left corner: with the button at y 500 on the screen the menu
    // is placed at 430.
    m_findMenu->popup(anchor->mapToGlobal(QPoint(0, -kFindMenuRise)));
}

void ListWindow::runQuickFind()
{
    if (quickFind)
        quickFind();
}

qint64 ListWindow::currentIssue() const
{
    GridModel *m = model();
    const int row = m_grid ? m_grid->currentRow() : -1;
    // A missing model, no current row and a row number beyond the present count all give 0, which
    // locateIssue() refuses.
    return !m || row < 0 || row >= m->rowCount() ? 0 : m->value(row, QStringLiteral("issue")).toLongLong();
}

bool ListWindow::locateIssue(qint64 issue)
{
    return issue != 0 && LocateGridRow(*m_grid, QStringLiteral("issue"), issue);
}

void ListWindow::refreshOnSameRow()
{
    // The read below already brings the rows up to date, so a request still waiting would only
    // read them again.
    cancelRefresh();
    // The issue is noted before the read, because row numbers can shift: the row at 5 may come
    // back at 7.
    const qint64 issue = currentIssue();
    model()->refresh();
    // The old row may be gone, or there was none; the first row then takes its place, if there is
    // one.
    if (!locateIssue(issue) && model()->rowCount() > 0)
        m_grid->setCurrentRow(0);
}

void ListWindow::keepChecked(QCheckBox *box, const QString &key)
{
    // Setting the box would otherwise fire the window's toggle handlers while it is still being
    // built. A key missing from the file reads as unchecked.
    const QSignalBlocker quiet(box);
    box->setChecked(IniFile(ConfigPaths::configFile(kOtherIni)).readBool(kParaSection, key, false));
    m_kept.append({box, key});
}

void ListWindow::watchTables(const QStringList &tables, std::function<void()> refresh)
{
    // The first call's refresh function is the one kept. A later call adds its tables to the same
    // deferred refresh, and its own function is dropped.
    if (!m_deferred)
        m_deferred = std::make_unique<DeferredRefresh>(m_form, std::move(refresh));
    TableChanges::subscribe(m_form, tables, [this](const QStringList &) { requestRefresh(); });
}

void ListWindow::requestRefresh()
{
    // Without an earlier watchTables() there is no refresh to ask for, and the request does
    // nothing; the same holds for requests made on activation.
    if (m_deferred)
        m_deferred->request();
}

void ListWindow::cancelRefresh()
{
    if (m_deferred)
        m_deferred->cancel();
}

bool ListWindow::refreshPending() const
{
    return m_deferred && m_deferred->pending();
}

void ListWindow::refreshOnActivation()
{
    // Set this before the form is first shown: the Show event is where the sub-window gets
    // connected, and it looks at this flag.
    m_refreshOnActivation = true;
}

// Stacks toolbar, body and key row on the form. A top row is wrapped together with the content, so
// that in a window with a tree it stands beside the tree and not above it. Call it once, since a
// widget takes only one layout.
QVBoxLayout *ListWindow::layOut(QWidget *content, QBoxLayout *top)
{
    QWidget *middle = content;
    if (top) {
        middle = new QWidget(m_form);
        auto *middleLayout = new QVBoxLayout(middle);
        middleLayout->setContentsMargins(0, 0, 0, 0);
        middleLayout->addLayout(top);
        middleLayout->addWidget(content, 1);
    }
    QWidget *body = middle;
    if (m_tree) {
        auto *splitter = new QSplitter(Qt::Horizontal, m_form);
        splitter->addWidget(m_tree);
        splitter->addWidget(middle);
        // Index 1 is the content: it takes the extra width when the window grows, while the tree
        // keeps about its starting share of 200 to 800.
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({200, 800});
        body = splitter;
    }
    auto *layout = new QVBoxLayout(m_form);
    if (m_toolbar)
        layout->addWidget(m_toolbar);
    layout->addWidget(body, 1);
    // keyRow() makes an empty row here when no key was added.
    layout->addLayout(keyRow());
    return layout;
}

bool ListWindow::pressKey(QKeyEvent *event)
{
    // The modifiers must be exactly Ctrl. Any other combination, such as Shift+F3, is left to the
    // form.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_F) {
        runGuarded([this] { runQuickFind(); });
        return true;
    }
    if (event->modifiers() != Qt::NoModifier)
        return false;
    for (const auto &[key, button] : m_keys) {
        // A key whose button was destroyed is passed over, so a later binding of the same key can
        // still answer.
        if (key != event->key() || !button)
            continue;
        // a key acts only when its button does
        if (button->isEnabled() && !button->isHidden())
            button->click();
        // The key counts as handled even when its button is disabled or hidden; the form does not
        // see it and no second binding is tried.
        return true;
    }
    return false;
}

// Sees the form's events before the form does. Only a handled key press is kept back; the other
// events return false and go on to the form's own handlers.
bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_form)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (pressKey(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::Close:
        // This runs before the form's own close handling, so the states are written even if the
        // form then refuses to close. A destroyed box is skipped and its stored value stays.
        if (!m_kept.isEmpty()) {
            // a failed write only loses the boxes' state for the next run
            IniFile ini(ConfigPaths::configFile(kOtherIni));
            for (const auto &[box, key] : m_kept)
                if (box)
                    ini.writeBool(kParaSection, key, box->isChecked());
            ini.save();
        }
        break;
    case QEvent::ActivationChange:
        // The event comes on losing activation too, which isActiveWindow() sorts out. When the
        // main window is activated, its inactive children can get here as well; only the active
        // sub-window asks for a refresh. A form outside an MDI area always asks.
        if (m_refreshOnActivation && m_form->isActiveWindow()) {
            auto *sub = qobject_cast<QMdiSubWindow *>(m_form->parentWidget());
            if (!sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub)
                requestRefresh();
        }
        break;
    case QEvent::Show:
        // The sub-window is looked up on Show because the form may not have been placed in one
        // when the flag was set. The second flag keeps a form shown again from connecting twice,
        // which would double the requests.
        if (m_refreshOnActivation && !m_activationHooked) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(m_form->parentWidget())) {
                m_activationHooked = true;
                // moving between the main window's children activates no window
                connect(sub, &QMdiSubWindow::windowStateChanged, this,
                        [this](Qt::WindowStates oldState, Qt::WindowStates newState) {
                            // Only the step from inactive to active counts: maximising a window
                            // that is already active changes its state but asks for nothing.
                            if (!(oldState & Qt::WindowActive) && (newState & Qt::WindowActive))
                                requestRefresh();
                        });
            }
        }
        break;
    default:
        break;
    }
    return false;
}
