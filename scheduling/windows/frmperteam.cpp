/*
 * Shows who has fuzzy-shift candidates above and who has none below, and edits the candidates in a
 * modal dialog. The list's commands go through EditPerTeam or EditPerTeamForPerson to runEditor,
 * which reads the upper list again after a save, while the commands that add or delete also read
 * the lower one. The dialog takes its mode from its caption, so opener and caption must agree.
 * Changes made elsewhere reach the lower list through TableChanges, gathered by m_lowerPending
 * into one delayed read.
 */
#include "scheduling/windows/frmperteam.h"

#include "core/ui/grid/gridrows.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personscope.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/mdichild.h"
#include "core/ui/persondialogs.h"
#include "core/ui/runchange.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"
#include "scheduling/perteamstore.h"
#include "scheduling/shiftpicks.h"
#include "scheduling/windows/dialogparts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kPerTeamCaption = QStringLiteral("模糊班次");
// The editor's caption for one person: the list's 设定 and the candidate
// viewer of the daily results.
const QString kOnePersonCaption = QStringLiteral("模糊班次数据增加");

// Each line carries its code and name as item data, so the save never has to take them apart from
// the displayed text.
constexpr int kCodeRole = Qt::UserRole;
constexpr int kShiftNameRole = Qt::UserRole + 1;

// Makes a new store at each call, with the connection and account of that moment. approvedKept()
// must therefore be asked of the same store object that made the change, not of another one from
// here.
PerTeamStore perTeamStore()
{
    return PerTeamStore(DMSYS->ADOConnection1, AccountCode);
}

PersonListSetup perTeamListSetup()
{
    const PerTeamStore s = perTeamStore();
    PersonListSetup setup;
    setup.caption = kPerTeamCaption;
    setup.formName = QStringLiteral("FrmPerTeam");
    setup.tableName = QStringLiteral("PerTeam");
    setup.filterTable = s.table();
    setup.query = s.candidatesQuery();
    setup.uniqueKey = PerTeamStore::candidatesKey();
    setup.columns = PersonListColumns(QStringLiteral("部门代号")) + QList<GridColumn>{
        {QStringLiteral("team_no"), 12, QStringLiteral("模糊班别代号"), true, QString()},
        {QStringLiteral("team_name"), 16, QStringLiteral("模糊班别名称"), true, QString()},
    };
    setup.f2Caption = QStringLiteral("F2设定班次");
    setup.f3Caption = QStringLiteral("F3单人更改");
    setup.columnsButton = false;
    return setup;
}

// Turns a null field, or the invalid value lowerValue gives without a row, into an empty string,
// which the callers test for as "no person".
QString trimmedText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

// ---- the list

TFrmPerTeam::TFrmPerTeam(QWidget *parent) : PersonListFrame(perTeamListSetup(), parent)
{
    Panel2 = new QLabel(QStringLiteral(" 未设定模糊班次的人员："), this);
    DBGrid2 = new DataGrid(this);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dset2 = new GridModel(DMSYS->ADOConnection1, this);
    dset2->setUniqueKey(PerTeamStore::personsWithoutKey());
    DBGrid2->setGridModel(dset2);

    auto *bar = new QWidget(this);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(0, 0, 0, 0);
    Button1 = new QPushButton(QStringLiteral("设定"), bar);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setEnabled(rights().edit);
    barRow->addWidget(Button1);
    barRow->addStretch();

    // under the frame's row of buttons: the caption, the lower grid, its bar
    if (auto *column = qobject_cast<QVBoxLayout *>(layout())) {
        column->addWidget(Panel2);
        column->addWidget(DBGrid2, 1);
        column->addWidget(bar);
    }
    connect(Button1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeam::Button1Click));

    // another window's change of candidates or persons: read again once the
    // event loop is back
    const PerTeamStore s = perTeamStore();
    // Several notices before the event loop returns lead to one read: the first sets the flag and
    // queues the timer, the later ones stop at the flag. A direct requeryLower() in between clears
    // the flag, and the queued call then does nothing. The timer is bound to this window, so it
    // does not fire once the window is destroyed.
    TableChanges::subscribe(this, {s.table(), s.personTable()}, [this](const QStringList &) {
        if (m_lowerPending)
            return;
        m_lowerPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_lowerPending)
                runGuarded([this] { requeryLower(); });
        });
    });

    runGuarded([this] {
        const SqlPart q = perTeamStore().personsWithoutQuery(PersonScope::hiddenRule());
        // The rows are opened before the columns are built, because the loop below needs the field
        // names of the result. A column that matches no field keeps its name as written.
        dset2->open(q.sql, q.params);
        QList<GridColumn> columns = PersonListColumns(QStringLiteral("部门代号")) + QList<GridColumn>{
            {QStringLiteral("ZW_NAME"), 10, QStringLiteral("职务"), true, QString()},
            {QStringLiteral("GZ_NAME"), 10, QStringLiteral("工种"), true, QString()},
        };
        // PostgreSQL names the fields in lower case
        for (GridColumn &c : columns) {
            const int f = dset2->fieldIndex(c.field, Qt::CaseInsensitive);
            if (f >= 0)
                c.field = dset2->fieldNames().at(f);
        }
        dset2->setColumns(columns);
        DBGrid2->applyColumnWidths();
        if (lowerRowCount() > 0)
            DBGrid2->setCurrentRow(0);
    });
}

// Remembers the person by emp_no as well as by row number, since the rows may shift when read
// again. The number is looked for first; the old row position serves when that person has left the
// list.
void TFrmPerTeam::requeryLower()
{
    // Cleared before the read, so that a read that fails does not leave the flag set and block
    // every later notice.
    m_lowerPending = false;
    const QString current = trimmedText(lowerValue(DBGrid2->currentRow(), QStringLiteral("emp_no")));
    const int row = DBGrid2->currentRow();
    dset2->refresh();
    const int f = dset2->fieldIndex(QStringLiteral("emp_no"), Qt::CaseInsensitive);
    for (int r = 0; !current.isEmpty() && f >= 0 && r < lowerRowCount(); ++r) {
        if (trimmedText(dset2->value(r, f)) == current) {
            DBGrid2->setCurrentRow(r);
            return;
        }
    }
    // With row 4 of five current and its person gone, four rows remain and qBound(0, 4, 3) picks
    // row 3, the new last one. A current row of -1 becomes 0; an empty list gets no current row.
    if (lowerRowCount() > 0)
        DBGrid2->setCurrentRow(qBound(0, row, lowerRowCount() - 1));
}

int TFrmPerTeam::lowerRowCount() const
{
    return dset2->rowCount();
}

QVariant TFrmPerTeam::lowerValue(int row, const QString &field) const
{
    if (row < 0 || row >= lowerRowCount())
        return QVariant();
    return dset2->value(row, dset2->fieldIndex(field, Qt::CaseInsensitive));
}

void TFrmPerTeam::f2Command()
{
    // The upper list is read again only after a save, inside runEditor. The lower one is read here
    // in either case, as persons who got candidates no longer belong in it.
    EditPerTeam(QStringLiteral("Append"), windowTitle() + QStringLiteral("增加"), this);
    requeryLower();
}

void TFrmPerTeam::f3Command()
{
    checkHasRecords();
    EditPerTeam(QStringLiteral("Edit"), windowTitle() + QStringLiteral("修改"), this);
}

void TFrmPerTeam::f4Command()
{
    checkHasRecords();
    const bool yes = Msg::confirm(QStringLiteral("确定要删除吗?"));
    if (yes) {
        // Without a selection the current row alone is deleted. The issues are collected before
        // the store is called, while the row numbers still match the rows shown.
        QList<int> rows = DBGrid1->selectedRowNumbers();
        if (rows.isEmpty())
            rows = {DBGrid1->currentRow()};
        QList<qint64> issues;
        for (const QVariant &issue : CheckedRowValues(*dset1, rows, QStringLiteral("issue")))
            issues << issue.toLongLong();
        try {
            PerTeamStore s = perTeamStore();
            s.remove(issues, UseFuzzyShift);
            ChangedDays::TellApprovedKept(s.approvedKept());
        } catch (const DbError &e) {
            Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        }
    }
    // in either case both lists are read again
    requery();
    requeryLower();
    // Also cleared when the deletion failed; answering no keeps the selection.
    if (yes)
        DBGrid1->clearSelection();
}

void TFrmPerTeam::Button1Click()
{
    // The button is already disabled without the edit right; the slot checks again because it is
    // public and can be called without the button.
    if (!rights().edit)
        return;
    const int row = DBGrid2->currentRow();
    // With an empty lower list the row is out of range and both texts are empty;
    // EditPerTeamForPerson then takes the person of the upper list's current row.
    EditPerTeamForPerson(QStringLiteral("Append"), kOnePersonCaption, this,
                         trimmedText(lowerValue(row, QStringLiteral("emp_no"))),
                         trimmedText(lowerValue(row, QStringLiteral("emp_name"))));
    requeryLower();
}

// ---- the editor

TFrmPerTeam_ad::TFrmPerTeam_ad(const QString &caption, const QString &empNo, const QString &empName, qint64 issue,
                               const QString &teamNo, QWidget *parent)
    : QDialog(parent), m_issue(issue)
{
    setObjectName(QStringLiteral("FrmPerTeam_ad"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("模糊班次维护") : caption);
    // The order of the tests matters: 修改 wins even if the caption also names the one-person form.
    // A caption that matches neither, an empty one included, gives Picked. The mode must be set
    // before the code below, which decides by it what is shown and whose numbers are filled in.
    if (caption.contains(QStringLiteral("修改")))
        m_mode = Mode::Edit;
    else if (caption.contains(kOnePersonCaption))
        m_mode = Mode::OnePerson;
    else
        m_mode = Mode::Picked;

    auto *layout = new QVBoxLayout(this);
    btnSelPerson = new QPushButton(QStringLiteral("选择人员..."), this);
    LabelPerson = new QLabel(this);
    auto *personRow = new QHBoxLayout;
    personRow->addWidget(btnSelPerson);
    personRow->addWidget(LabelPerson);
    personRow->addStretch();
    layout->addLayout(personRow);

    CheckListBox1 = AddColumnList(this, layout, TeamSeleHeaderLine(), Header1, 1);

    auto *buttons = new QHBoxLayout;
    btnAll = new QPushButton(QStringLiteral("全选"), this);
    buttons->addWidget(btnAll);
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    // An auto-default button in a QDialog is pressed by Enter. Here Enter is offered to
    // EnterToNextControl first, so these buttons must not take it.
    for (QPushButton *b : {btnAll, BitBtn1, BitBtn2})
        b->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    resize(640, 400);

    runGuarded([this] {
        for (const PerTeamStore::ShiftLine &line : perTeamStore().shiftLines()) {
            QListWidgetItem *item = AddTickableLine(CheckListBox1, line.text);
            item->setData(kCodeRole, line.code);
            item->setData(kShiftNameRole, line.name);
        }
    });

    btnSelPerson->setVisible(m_mode == Mode::Picked);
    LabelPerson->setVisible(m_mode != Mode::Picked);
    if (m_mode != Mode::Picked)
        LabelPerson->setText(QStringLiteral("工号: ") + empNo.trimmed() + QStringLiteral("    姓名: ") + empName.trimmed());
    if (m_mode == Mode::OnePerson)
        PickedEmpNos = QStringList{empNo.trimmed()};
    if (m_mode == Mode::Edit) {
        PickedEmpNos = QStringList{empNo.trimmed()};
        // Needs the lines loaded above, since it searches them for the candidate's present code.
        checkCode(teamNo);
    }

    // Connected after the initial tick, so that filling the dialog does not run itemChanged.
    connect(CheckListBox1, &QListWidget::itemChanged, this, &TFrmPerTeam_ad::itemChanged);
    connect(btnSelPerson, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeam_ad::SelPersonClick));
    connect(btnAll, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeam_ad::SelAllClick));
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot(this, &TFrmPerTeam_ad::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, BitBtn1, BitBtn2);
}

QStringList TFrmPerTeam_ad::checkedCodes() const
{
    QStringList out;
    for (const QListWidgetItem *item : TickedItems(CheckListBox1))
        out << item->data(kCodeRole).toString();
    return out;
}

// Compares without case and surrounding blanks and stops at the first match; an empty code matches
// nothing. Other ticks are not touched here: once the signal is connected, itemChanged removes
// them in Edit mode.
bool TFrmPerTeam_ad::checkCode(const QString &code)
{
    const QString wanted = code.trimmed();
    for (int i = 0; !wanted.isEmpty() && i < CheckListBox1->count(); ++i) {
        QListWidgetItem *item = CheckListBox1->item(i);
        if (item->data(kCodeRole).toString().compare(wanted, Qt::CaseInsensitive) == 0) {
            item->setCheckState(Qt::Checked);
            return true;
        }
    }
    return false;
}

void TFrmPerTeam_ad::itemChanged(QListWidgetItem *item)
{
    // while editing one line at most is checked (全选 aside)
    if (m_mode != Mode::Edit || m_checkingAll || item->checkState() != Qt::Checked)
        return;
    // Keeps the unticking below from calling this slot again for each line.
    const QSignalBlocker quiet(CheckListBox1);
    for (int i = 0; i < CheckListBox1->count(); ++i) {
        if (CheckListBox1->item(i) != item)
            CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    }
    CheckListBox1->viewport()->update();
}

void TFrmPerTeam_ad::SelPersonClick()
{
    // Replaces the earlier choice; a second picking is not added to the first.
    PickedEmpNos = PickPersons();
}

void TFrmPerTeam_ad::SelAllClick()
{
    // The flag makes itemChanged stand aside; in Edit mode each tick would otherwise remove the
    // one before and only the last line would stay ticked.
    m_checkingAll = true;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(Qt::Checked);
    m_checkingAll = false;
}

void TFrmPerTeam_ad::BitBtn1Click()
{
    QList<PerTeamStore::Shift> shifts;
    for (const QListWidgetItem *item : TickedItems(CheckListBox1))
        shifts << PerTeamStore::Shift{item->data(kCodeRole).toString(), item->data(kShiftNameRole).toString()};
    // Declared outside the change itself, because approvedKept() is read from it after the change
    // has run.
    PerTeamStore s = perTeamStore();
    // Editing goes by m_issue and needs no persons; both adding modes need at least one number.
    if (m_mode != Mode::Edit && PickedEmpNos.isEmpty()) {
        Msg::error(QStringLiteral("请选择人员!"));
        return;
    }
    const bool stored = RunRefusableChange<PerTeamRefused>(
        [&] {
            if (m_mode == Mode::Edit) {
                // one candidate: the first checked line (全选 may have checked more)
                if (!shifts.isEmpty())
                    s.change(m_issue, shifts.first(), UseFuzzyShift);
            } else {
                BusyWindow busy;
                s.add(PickedEmpNos, shifts, PersonScope::hiddenRule(), UseFuzzyShift);
            }
        },
        QStringLiteral("执行该操作发生错误,数据保存失败!"));
    // When nothing was stored the dialog stays open with its persons and ticks, ready for another
    // try.
    if (!stored)
        return;
    ChangedDays::TellApprovedKept(s.approvedKept());
    PickedEmpNos.clear();
    PerTeamSaved = true;
    accept();
}

void TFrmPerTeam_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- openers

namespace {

// The one place where the list's commands run the editor. For adding, issue is 0 and teamNo empty;
// the editor uses the two only in Edit mode. A cancelled editor leaves the list unread.
bool runEditor(const QString &caption, PersonListFrame *list, const QString &empNo, const QString &empName,
               qint64 issue, const QString &teamNo)
{
    TFrmPerTeam_ad editor(caption, empNo, empName, issue, teamNo, list);
    const bool saved = editor.exec() == QDialog::Accepted;
    if (saved)
        list->requery();
    return saved;
}

}  // namespace

// mode decides only whether the current row's values are handed over; what the editor does follows
// from the caption. "Edit" must therefore come with a caption containing 修改, or the dialog would
// open for adding.
bool EditPerTeam(const QString &mode, const QString &caption, PersonListFrame *list)
{
    if (mode.compare(QStringLiteral("EDIT"), Qt::CaseInsensitive) == 0) {
        return runEditor(caption, list, trimmedText(list->currentValue(QStringLiteral("emp_no"))),
                         trimmedText(list->currentValue(QStringLiteral("emp_name"))),
                         list->currentValue(QStringLiteral("issue")).toLongLong(),
                         trimmedText(list->currentValue(QStringLiteral("team_no"))));
    }
    return runEditor(caption, list, QString(), QString(), 0, QString());
}

bool EditPerTeamForPerson(const QString &mode, const QString &caption, PersonListFrame *list, const QString &empNo,
                          const QString &empName)
{
    Q_UNUSED(mode);
    QString no = empNo.trimmed();
    QString name = empName.trimmed();
    if (no.isEmpty()) {
        // the person of the candidate list's current row; none, nothing to add
        no = trimmedText(list->currentValue(QStringLiteral("emp_no")));
        // The name is replaced together with the number, so a name passed without a number is not
        // shown beside another person.
        name = trimmedText(list->currentValue(QStringLiteral("emp_name")));
        if (no.isEmpty())
            return false;
    }
    return runEditor(caption, list, no, name, 0, QString());
}

namespace {

// the one list the menu opens
QPointer<TFrmPerTeam> g_perTeamList;

}  // namespace

// The QPointer becomes null when the window is destroyed, so the next call finds no stale window
// and a new one can be made.
void ShowPerTeamList()
{
    runGuarded([] { ShowSingleMdiChildMaximized(g_perTeamList, [] { return new TFrmPerTeam; }); });
}
