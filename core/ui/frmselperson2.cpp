/*
 * Offers candidate persons in a source list, lets the user move them to a target list and returns
 * the employee numbers of those chosen. The radio buttons are the hub: entering or changing an
 * input checks its option, and the option's toggled signal refills the source list from a query or
 * from the base list held in m_index. The first show loads that base list, and until m_loaded is
 * set the focus, department and date handlers stay quiet. Buttons, double clicks, keys and drops
 * all end in PersonListMover's two static moves. The PickPersons functions differ only in the
 * parameters they hand to RunPersonPicker.
 */
#include "core/ui/frmselperson2.h"
#include "core/ui/persondialogs.h"

#include "core/accounttables.h"
#include "core/datahelpers.h"
#include "core/dmsys.h"
#include "core/grid/gridfilter.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/frmfilter.h"
#include "core/ui/trees.h"
#include "database/dialect.h"

#include <QApplication>
#include <QDateEdit>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

// ---- TPersonList

TPersonList::TPersonList(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

QStringList TPersonList::texts() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

// Rebuilds every item, so selection and current row are lost; a caller that wants them back must
// note the rows first, as moveSelectedItems does. Painting is suspended so the list does not flash
// empty in between.
void TPersonList::setTexts(QStringList texts)
{
    SortItems(texts);
    setUpdatesEnabled(false);
    clear();
    addItems(texts);
    setUpdatesEnabled(true);
}

QList<int> TPersonList::selectedRows() const
{
    // Walking by index gives ascending rows, which lets the mover take first() as the topmost
    // selected one.
    QList<int> rows;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            rows << i;
    return rows;
}

// The drag carries only the number of selected items; the receiving list reads the items
// themselves from its partner's selection. The result of exec() is ignored and no row is removed
// here, unlike in the base class, because the drop has already rebuilt both lists.
void TPersonList::startDrag(Qt::DropActions)
{
    const int selected = int(selectedItems().size());
    if (selected == 0)
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/x-attend-persons"), QByteArray::number(selected));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void TPersonList::dragEnterEvent(QDragEnterEvent *event)
{
    // source() is null for a drag from another program, so without the check on m_partner a list
    // that has no partner would take such a drag as its own.
    if (m_partner && event->source() == m_partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPersonList::dragMoveEvent(QDragMoveEvent *event)
{
    // Enter and move events are answered separately, so the same test is needed here or the base
    // class would decide while the pointer moves.
    if (m_partner && event->source() == m_partner)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPersonList::dropEvent(QDropEvent *event)
{
    if (!m_partner || event->source() != m_partner) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);  // the items are moved by us, not by the view
    event->accept();
    // The drop position plays no part, as the target list is sorted again on the way in.
    PersonListMover::moveSelectedItems(m_partner, this);
    emit droppedFromPartner();
}

// ---- PersonListMover

PersonListMover::PersonListMover(TPersonList *source, TPersonList *target, QPushButton *include,
                                 QPushButton *includeAll, QPushButton *exclude, QPushButton *excludeAll,
                                 bool allSkipsDuplicates, QObject *parent)
    : QObject(parent), m_source(source), m_target(target), m_skipDuplicates(allSkipsDuplicates)
{
    // Each list accepts drops only from its partner, so the link has to be set both ways.
    source->setPartner(target);
    target->setPartner(source);
    connect(include, &QPushButton::clicked, this, [this] { moveSelectedItems(m_source, m_target); });
    connect(exclude, &QPushButton::clicked, this, [this] { moveSelectedItems(m_target, m_source); });
    connect(includeAll, &QPushButton::clicked, this, [this] { moveAllItems(m_source, m_target, m_skipDuplicates); });
    connect(excludeAll, &QPushButton::clicked, this, [this] { moveAllItems(m_target, m_source, m_skipDuplicates); });
    connect(source, &QListWidget::itemDoubleClicked, this, [this] { moveSelectedItems(m_source, m_target); });
    connect(target, &QListWidget::itemDoubleClicked, this, [this] { moveSelectedItems(m_target, m_source); });
    // The filter sees "+" and "-" before the lists do, which would otherwise use typed characters
    // to search for an item.
    source->installEventFilter(this);
    target->installEventFilter(this);
}

void PersonListMover::moveSelectedItems(TPersonList *from, TPersonList *to)
{
    // Rows are noted before anything changes, because setTexts below wipes the selection. The move
    // is worked out on plain string lists, and the widgets are refilled only when both are final.
    const QList<int> selected = from->selectedRows();
    const int first = selected.isEmpty() ? -1 : selected.first();
    QStringList source = from->texts();
    QStringList target = to->texts();
    MoveSelected(source, selected, target);
    from->setTexts(source);
    to->setTexts(target);
    from->setFocus();
    // With rows 2 and 3 of five selected, first is 2 and the count after the move is 3;
    // RowToReselect turns these into the row to select, so repeated moves can go on from the
    // keyboard. A negative result selects nothing.
    const int row = RowToReselect(first, from->count());
    if (row >= 0)
        from->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void PersonListMover::moveAllItems(TPersonList *from, TPersonList *to, bool skipDuplicates)
{
    QStringList source = from->texts();
    QStringList target = to->texts();
    MoveAll(source, target, skipDuplicates);
    to->setTexts(target);
    // The source is emptied outright, so entries left out of the target as duplicates disappear
    // from it too.
    from->clear();
    from->setFocus();
}

bool PersonListMover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Comparing the text rather than the key code makes the main and the keypad keys work
        // alike. "-" in the source or "+" in the target falls through to the list.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        if (watched == m_source && text == QStringLiteral("+")) {
            moveSelectedItems(m_source, m_target);
            return true;
        }
        if (watched == m_target && text == QStringLiteral("-")) {
            moveSelectedItems(m_target, m_source);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---- TFrmSelPerson2

TFrmSelPerson2::TFrmSelPerson2(const SelPersonParams &params, QWidget *parent)
    : QDialog(parent),
      m_params(params),
      m_queries(DMSYS->ADOConnection1, params.resigned, params.condition)
{
    // Has to come before the first query, which runs when the dialog is shown.
    if (params.termRows)
        m_queries.setTermRows(*params.termRows);
    setWindowTitle(QStringLiteral("选择人员"));

    rb4 = new QRadioButton(QStringLiteral("拼音查询"), this);
    Edit1 = new QLineEdit(this);
    rb1 = new QRadioButton(QStringLiteral("员工工号"), this);
    edtemp_no = new QLineEdit(this);
    rb2 = new QRadioButton(QStringLiteral("部门名称"), this);
    TreeCombo1 = new TTreeCombo(this);
    TreeCombo1->setMaxVisibleItems(20);
    rb3 = new QRadioButton(QStringLiteral("入职日期"), this);
    dfrom = new QDateEdit(QDate::currentDate(), this);
    dto = new QDateEdit(QDate::currentDate(), this);
    dfrom->setCalendarPopup(true);
    dto->setCalendarPopup(true);
    rb5 = new QRadioButton(QStringLiteral("高级筛选"), this);
    SpeedButton1 = new QPushButton(QStringLiteral("开始筛选..."), this);
    rb6 = new QRadioButton(QStringLiteral("未排班人员"), this);
    // Only the value 1 offers this option; loadLists makes the same test before checking it.
    rb6->setVisible(params.unscheduledFlag == 1);

    auto *options = new QGridLayout;
    options->addWidget(rb4, 0, 0);
    options->addWidget(Edit1, 0, 1, 1, 3);
    options->addWidget(rb1, 1, 0);
    options->addWidget(edtemp_no, 1, 1, 1, 3);
    options->addWidget(rb2, 2, 0);
    options->addWidget(TreeCombo1, 2, 1, 1, 3);
    options->addWidget(rb3, 3, 0);
    options->addWidget(dfrom, 3, 1);
    options->addWidget(new QLabel(QStringLiteral("至"), this), 3, 2);
    options->addWidget(dto, 3, 3);
    options->addWidget(rb5, 4, 0);
    options->addWidget(SpeedButton1, 4, 1);
    options->addWidget(rb6, 4, 2, 1, 2);

    const PersonListPair pair = MakePersonListPair(this);
    SrcList = pair.source;
    DstList = pair.target;
    IncludeBtn = pair.include;
    IncAllBtn = pair.includeAll;
    ExcludeBtn = pair.exclude;
    ExcAllBtn = pair.excludeAll;
    QHBoxLayout *lists = pair.layout;

    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    // An auto-default button could be pressed by Enter from another control, while here Enter is
    // meant to step through the inputs (see keyPressEvent).
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    // Refilling SrcList does not look at DstList, so a person already chosen can be listed again;
    // hence the true, which asks the whole-list moves to skip duplicates. The dialog owns the
    // mover.
    new PersonListMover(SrcList, DstList, IncludeBtn, IncAllBtn, ExcludeBtn, ExcAllBtn, true, this);

    runGuarded([&] {
        const QString perdet = AccountTables::sharedTable(QStringLiteral("perdet"));
        // The tree has to be filled before loadLists runs, since that searches it for the starting
        // department.
        FillTreeCombo(TreeCombo1,
                      QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by nkey").arg(perdet),
                      QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"));
    });

    // entering an input checks its option; checking an option runs it. Only
    // a move of the focus inside the dialog counts, not its activation.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // The signal covers the whole application. old or now is null when the focus comes from or
        // goes to another program, and an old widget outside this dialog means it has only just
        // been entered.
        if (!m_loaded || !old || !now || !isAncestorOf(old))
            return;
        if (now == Edit1)
            rb4->setChecked(true);
        else if (now == edtemp_no)
            rb1->setChecked(true);
        else if (now == TreeCombo1)
            rb2->setChecked(true);
        else if (now == dfrom || now == dto || dfrom->isAncestorOf(now) || dto->isAncestorOf(now))
            rb3->setChecked(true);
    });
    Edit1->installEventFilter(this);
    // Switching options emits toggled twice, once for the button going off, so only the "on" call
    // runs a search. Checking an option that is already on emits nothing.
    connect(rb4, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { runPinyin(); }); });
    connect(rb1, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { numberChanged(); }); });
    connect(rb2, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { runDepartment(); }); });
    connect(rb3, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { runHireDate(); }); });
    connect(rb5, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { runAdvanced(); }); });
    connect(rb6, &QRadioButton::toggled, this, [this](bool on) { if (on) runGuarded([this] { runUnscheduled(); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { runGuarded([this] { pinyinChanged(); }); });
    connect(edtemp_no, &QLineEdit::textChanged, this, [this] {
        // If rb1 was off, this already filters through toggled; the call below is for further
        // typing, when rb1 is on and stays silent.
        rb1->setChecked(true);
        runGuarded([this] { numberChanged(); });
    });
    connect(TreeCombo1, &QComboBox::currentTextChanged, this, [this] {
        // loadLists sets the starting department itself; without this guard that change could
        // switch the option to rb2 and run a query during loading.
        if (!m_loaded)
            return;
        // An already checked rb2 would emit nothing, so the query is run directly; otherwise
        // checking it runs the query through toggled. Either way it runs once per change.
        if (rb2->isChecked())
            runGuarded([this] { runDepartment(); });
        else
            rb2->setChecked(true);
    });
    for (QDateEdit *d : {dfrom, dto})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // Same pattern as for the department: run directly when rb3 is on, else let checking
            // it do the work.
            if (!m_loaded)
                return;
            if (rb3->isChecked())
                runGuarded([this] { runHireDate(); });
            else
                rb3->setChecked(true);
        });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runGuarded([this] { startAdvancedFilter(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runGuarded([this] { okClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 520);
}

TFrmSelPerson2::~TFrmSelPerson2() = default;

void TFrmSelPerson2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events, for instance after being hidden; reloading then would
    // throw away the current candidates.
    if (m_loaded)
        return;
    runGuarded([this] { loadLists(); });
    // Set only after loading, because runPinyin and the change handlers use the flag to tell
    // loading from the user's own actions.
    m_loaded = true;
}

void TFrmSelPerson2::loadLists()
{
    // the scoped list is also the pinyin base list: read it once
    m_index.setItems(m_queries.scoped());
    SrcList->setTexts(m_index.items());

    QStandardItem *node = nullptr;
    QStandardItemModel *model = TreeCombo1->treeModel();
    if (!m_params.department.isEmpty()) {
        // Every text contains the empty pattern, so with the recursive flag this returns the nodes
        // of all levels.
        const QList<QStandardItem *> found =
            model->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive);
        // The wanted department may be given as the node's full text or as its name part alone;
        // the first match wins.
        for (QStandardItem *item : found)
            if (item->text().trimmed() == m_params.department.trimmed()
                || NameOfItem(item->text().trimmed()) == m_params.department.trimmed()) {
                node = item;
                break;
            }
    }
    // Without a department, or when none matches, the first top-level node is taken; with an empty
    // tree node stays null.
    if (!node && model->rowCount() > 0)
        node = model->item(0);
    TreeCombo1->setSelectedItem(node);

    // Checking rb4 runs runPinyin, which at this point only filters the list just read. If rb6 is
    // checked afterwards it replaces that result, so it has to come last.
    rb4->setChecked(true);
    Edit1->setFocus();
    if (m_params.unscheduledFlag == 1)
        rb6->setChecked(true);
}

void TFrmSelPerson2::runPinyin()
{
    // Coming back to this option later reads the base list afresh; during loading it has just been
    // read. The number search uses the same list but does not refresh it.
    if (m_loaded)
        m_index.setItems(m_queries.scoped());
    Edit1->setFocus();
    pinyinChanged();
}

void TFrmSelPerson2::pinyinChanged()
{
    SrcList->setTexts(m_index.filter(Edit1->text()));
}

void TFrmSelPerson2::numberChanged()
{
    // Filters the base list rather than what SrcList shows, so the result of another option does
    // not narrow this search.
    SrcList->setTexts(FilterByEmpNo(m_index.items(), edtemp_no->text()));
}

void TFrmSelPerson2::runDepartment()
{
    const QString text = TreeCombo1->currentText().trimmed();
    // The "all departments" entry and an empty text both mean no restriction, so the whole scoped
    // list is shown.
    if (text == QStringLiteral("所有部门") || text.isEmpty())
        SrcList->setTexts(m_queries.scoped());
    else
        SrcList->setTexts(m_queries.departmentTree(DepartmentCodeOfText(text)));
}

void TFrmSelPerson2::runHireDate()
{
    SrcList->setTexts(m_queries.hiredBetween(dfrom->date(), dto->date()));
}

// Builds the model and filter on first use and keeps them for the dialog's lifetime, so the query
// is not run for users who never open the advanced option. Anything that dereferences m_advModel
// or m_advFilter has to call this first.
void TFrmSelPerson2::ensureAdvancedModel()
{
    if (m_advModel)
        return;
    m_advModel = std::make_unique<GridModel>(DMSYS->ADOConnection1);
    m_advModel->setUniqueKey(PersonPickQueries::advancedFilterKey());
    const SqlPart query = m_queries.advancedFilterQuery();
    m_advModel->open(query.sql, query.params);
    // the person and user-defined columns, captioned as the catalogue has them
    QList<GridColumn> columns;
    for (const PersonColumnCaption &c : PersonColumnCaptions(DMSYS->ADOConnection1)) {
        // Captions can exist for fields this query does not return; those are left out.
        if (m_advModel->fieldIndex(c.field, Qt::CaseInsensitive) < 0)
            continue;
        GridColumn col;
        col.field = c.field;
        col.title = c.caption;
        columns << col;
    }
    // If no caption matched, the model keeps its own columns, and the filter fields below are
    // taken from those.
    if (!columns.isEmpty())
        m_advModel->setColumns(columns);
    // The filter is given a bare pointer to the model. m_advFilter is declared after m_advModel in
    // the class and is therefore destroyed first; keep that order.
    m_advFilter = std::make_unique<GridFilter>(m_advModel.get());
    m_advFilter->defaultMatch = MatchType::Anywhere;
    m_advFilter->caption = QStringLiteral("筛选");
    for (const GridColumn &c : m_advModel->columns())
        m_advFilter->fields << c.field;
}

GridFilter &TFrmSelPerson2::advancedFilter()
{
    // Builds on demand, so the reference can be asked for before the option was ever used; it
    // stays valid as long as the dialog.
    ensureAdvancedModel();
    return *m_advFilter;
}

void TFrmSelPerson2::applyAdvancedFilter()
{
    ensureAdvancedModel();
    m_advFilter->apply();
    const QStringList items = PersonPickQueries::itemsOf(*m_advModel);
    // an empty result keeps the list as it was
    if (!items.isEmpty())
        SrcList->setTexts(items);
}

void TFrmSelPerson2::runAdvanced()
{
    ensureAdvancedModel();
    // Takes the model's rows as they stand, without applying the conditions again. As in
    // applyAdvancedFilter, an empty result leaves the list alone.
    const QStringList items = PersonPickQueries::itemsOf(*m_advModel);
    if (!items.isEmpty())
        SrcList->setTexts(items);
}

void TFrmSelPerson2::startAdvancedFilter()
{
    // If rb5 was off, this runs runAdvanced first, so the source list can change before the filter
    // dialog opens, and cancelling that dialog does not undo it.
    rb5->setChecked(true);
    rb5->setFocus();
    ensureAdvancedModel();
    TFrmFilter dialog(*m_advFilter, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Conditions are replaced only after acceptance; a cancelled dialog leaves the previous ones
    // in force.
    m_advFilter->conditions = dialog.conditions();
    applyAdvancedFilter();
}

void TFrmSelPerson2::runUnscheduled()
{
    // Year, month and book are read from the current login state at each run, not from m_params.
    SrcList->setTexts(m_queries.unscheduled(AccountYear, AccountMonth, CurrentBook() == Book::B));
}

void TFrmSelPerson2::okClick()
{
    // Cleared first, so a refused confirmation leaves nothing picked; the dialog then stays open.
    m_picked.clear();
    if (DstList->count() == 0) {
        Msg::error(QStringLiteral("已选人员不能为空！"));
        return;
    }
    m_picked = EmpNosOfItems(DstList->texts());
    accept();
}

bool TFrmSelPerson2::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only the keypad's plus is caught; the one on the main keys is typed into the search text
        // as usual.
        if (key->key() == Qt::Key_Plus && (key->modifiers() & Qt::KeypadModifier)) {
            // the first candidate, straight away
            if (SrcList->count() > 0) {
                // Takes the top entry of the source list as the whole result, whatever has been
                // moved to DstList.
                m_picked = QStringList{EmpNoOfItem(SrcList->item(0)->text())};
                accept();
            }
            // Consumed even when there is no candidate, so the plus never ends up in the search
            // text.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSelPerson2::keyPressEvent(QKeyEvent *event)
{
    // Keys it does not handle go on to QDialog, which closes the dialog on Esc.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

QStringList RunPersonPicker(const SelPersonParams &params)
{
    TFrmSelPerson2 dialog(params, QApplication::activeWindow());
    // Cancelling and picking nobody look the same to callers: both give an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.picked();
}

QStringList PickPersons()
{
    return RunPersonPicker({});
}

QStringList PickPersonsOfTerm(const SqlPart &termRows)
{
    SelPersonParams p;
    p.termRows = termRows;
    return RunPersonPicker(p);
}

QStringList PickPersonsForSchedule(int flag)
{
    SelPersonParams p;
    // Any flag other than 1 opens the ordinary picker, without the unscheduled option.
    p.unscheduledFlag = flag;
    return RunPersonPicker(p);
}

QStringList PickPersonsWhere(const QString &condition, const QString &department)
{
    SelPersonParams p;
    p.condition = condition;
    p.department = department;
    return RunPersonPicker(p);
}

QStringList PickPersonsByStatus(const QString &condition, const QString &department, int resigned)
{
    SelPersonParams p;
    p.condition = condition;
    p.department = department;
    // Only 1 asks for resigned persons; 0, 2 or any other value becomes false.
    p.resigned = resigned == 1;
    return RunPersonPicker(p);
}

QGroupBox *MakeNoteBox(const QString &text, QWidget *parent)
{
    auto *note = new QGroupBox(QStringLiteral(" 说明 "), parent);
    auto *label = new QLabel(text, note);
    // Without wrapping, a long note would force the whole dialog to the width of its text.
    label->setWordWrap(true);
    (new QVBoxLayout(note))->addWidget(label);
    return note;
}

PersonListPair MakePersonListPair(QWidget *parent)
{
    // The struct only carries pointers and may be copied freely; the widgets belong to parent or
    // to their group boxes.
    PersonListPair p;
    p.sourceBox = new QGroupBox(QStringLiteral("待选人员:"), parent);
    p.source = new TPersonList(p.sourceBox);
    (new QVBoxLayout(p.sourceBox))->addWidget(p.source);
    p.targetBox = new QGroupBox(QStringLiteral("已选人员:"), parent);
    p.target = new TPersonList(p.targetBox);
    (new QVBoxLayout(p.targetBox))->addWidget(p.target);
    p.include = new QPushButton(QStringLiteral(">"), parent);
    p.includeAll = new QPushButton(QStringLiteral(">>"), parent);
    p.exclude = new QPushButton(QStringLiteral("<"), parent);
    p.excludeAll = new QPushButton(QStringLiteral("<<"), parent);
    auto *moves = new QVBoxLayout;
    // This stretch and the one after the loop keep the four buttons centred beside the lists.
    moves->addStretch();
    for (QPushButton *b : {p.include, p.includeAll, p.exclude, p.excludeAll}) {
        b->setAutoDefault(false);
        moves->addWidget(b);
    }
    moves->addStretch();
    // Created without a parent, so the caller has to add it to a layout of its own, as the picker
    // does with addLayout.
    p.layout = new QHBoxLayout;
    p.layout->addWidget(p.sourceBox);
    p.layout->addLayout(moves);
    p.layout->addWidget(p.targetBox);
    return p;
}
