/*
 * Shows the stored shift swaps of an account as a register list and runs the one editor that adds
 * or changes them. ShiftSwapEditing hands the list its add, change and delete actions. The add and
 * change actions open TFrmDiaoBan_ad in one of three modes, which decide whose swap is written and
 * which controls show. On OK the editor reads the edit right again, gathers its controls into a
 * Swap and passes that to DiaoBanStore. Only after a successful store does it announce the changed
 * table and close, while a refusal or a cancel leaves it open with the entries intact.
 */
#include "attendance_records/windows/frmdiaoban.h"

#include "core/accounttables.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "core/termday.h"
#include "database/dberror.h"
#include "database/dialect.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const QString kDiaobanCaption = QStringLiteral("调班登记");
const QString kDiaobanEditorCaption = QStringLiteral("调班登记维护");

// The tables a stored swap changes: its own and the daily results it
// recomputed, so that the open lists of both read their rows again.
// (the recompute announces the daily results itself)
QStringList ChangedTables(const QString &accountCode)
{
    return {AccountTables::bookTable(QStringLiteral("DiaoBanRec"), AcctCode(accountCode))};
}


}  // namespace

// ---- the list

RegisterListConfig TFrmDiaoBan::Config(const QString &accountCode)
{
    return {
        .caption = kDiaobanCaption,
        .objectName = QStringLiteral("FrmDiaoBan"),
        .table = QStringLiteral("DiaoBanRec") + accountCode,
        .reportName = QStringLiteral("DiaoBanRec"),
        .filterName = QStringLiteral("DiaoBanRec"),
        .columns = RegisterListColumns({15, 12, 12, 19}, {
            ReadOnlyColumn("dbType", 12, "调班方式"), ReadOnlyColumn("fromdate", 18, "调班日期"),
            ReadOnlyColumn("todate", 18, "对调日期"), ReadOnlyColumn("dbweek", 12, "调后类型"),
            ReadOnlyColumn("issue", 15, "电脑号"),
        }),
        .addText = QStringLiteral("F2设定调班"),
        .editOnDoubleClick = true,
    };
}

// Config is static because it runs while the base class is still being constructed. The rows are
// loaded in the body, once the base has its columns and table name.
TFrmDiaoBan::TFrmDiaoBan(QWidget *parent) : TFrmRegisterWindow(Config(AccountCode), ShiftSwapEditing(), parent)
{
    load();
}

const RegisterEditing &ShiftSwapEditing()
{
    // Built once, on the first call, so the returned reference stays valid for later callers. The
    // lambdas capture nothing: account, caption and rows arrive as arguments at each call, so no
    // state of an earlier window is kept.
    static const RegisterEditing editing = [] {
        RegisterEditing e;
        e.addFromList = [](QWidget *parent, const QString &code, const QString &caption) {
            return RunEditor<TFrmDiaoBan_ad>(code, caption, TFrmDiaoBan_ad::Mode::FromList, ShiftSwapRow{}, kDiaobanCaption,
                                             parent);
        };
        // The account argument is unnamed because AddShiftSwapForPerson works on the global
        // AccountCode.
        e.addForPerson = [](QWidget *parent, const QString &, const QString &caption, const QString &empNo,
                            const QString &empName) {
            return AddShiftSwapForPerson(empNo, empName, caption, kDiaobanCaption, parent);
        };
        e.change = [](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows, int r) {
            return RunEditor<TFrmDiaoBan_ad>(code, caption, TFrmDiaoBan_ad::Mode::Change, ShiftSwapRowAt(rows, r),
                                             kDiaobanCaption, parent);
        };
        e.remove = [](const QString &code, const QList<qint64> &issues) {
            return DiaoBanStore(DMSYS->ADOConnection1, code).remove(issues);
        };
        return e;
    }();
    return editing;
}

ShiftSwapRow ShiftSwapRowAt(const GridModel &rows, int r)
{
    // The person part is filled first through the base, then the swap's own fields. The texts are
    // trimmed because the editor compares the way with ShiftSwaps::kTwoDays and looks the day type
    // up by exact text, where padding would prevent a match.
    ShiftSwapRow row{RegisterPersonAt(rows, r)};
    row.swap.way = rows.value(r, QStringLiteral("dbtype")).toString().trimmed();
    row.swap.day = Dialect::dateFromDb(rows.value(r, QStringLiteral("fromdate")));
    row.swap.other = Dialect::dateFromDb(rows.value(r, QStringLiteral("todate")));
    row.swap.dayType = rows.value(r, QStringLiteral("dbweek")).toString().trimmed();
    return row;
}

namespace {
// QPointer turns null by itself when the window is destroyed, so a closed list leaves no dangling
// pointer behind.
QPointer<TFrmDiaoBan> g_diaoBanList;
}  // namespace

void ShowDiaoBanList()
{
    ShowListWindow(g_diaoBanList, [] { return new TFrmDiaoBan; }, true);
}

// ---- the editor

TFrmDiaoBan_ad::TFrmDiaoBan_ad(const QString &accountCode, const QString &caption, Mode mode,
                               const ShiftSwapRow &row, const QString &rightsOf, QWidget *parent)
    : RegisterEditor(accountCode, caption, kDiaobanEditorCaption, QStringLiteral("FrmDiaoBan_ad"), parent), m_mode(mode),
      m_row(row), m_rightsOf(rightsOf)
{
    addSelectButton();
    addPersonLine();
    rbTwoDays = new QRadioButton(ShiftSwaps::kTwoDays, this);
    rbOneDay = new QRadioButton(ShiftSwaps::kOneDay, this);
    dtpFrom = new QDateEdit(this);
    dtpTo = new QDateEdit(this);
    for (QDateEdit *d : {dtpFrom, dtpTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setDate(ProposedDay());
    }
    lblTo = new QLabel(QStringLiteral("对调日期"), this);
    lblDayType = new QLabel(QStringLiteral("调后类型"), this);
    cbxDayType = new QComboBox(this);
    cbxDayType->addItems(ShiftSwaps::DayTypes());
    // Adding items to an empty combo box selects the first one. Resetting to -1 makes the clerk
    // choose a type, and until then swap() sends an empty dayType.
    cbxDayType->setCurrentIndex(-1);

    auto *form = new QGridLayout;
    // line advances on the last widget of each grid row. The select button and the person line
    // share row 0, since only one of them is shown in any mode.
    int line = 0;
    form->addWidget(btnSelect, line, 0);
    form->addWidget(lblPerson, line++, 0, 1, 2);
    auto *ways = new QHBoxLayout;
    ways->addWidget(rbTwoDays);
    ways->addWidget(rbOneDay);
    ways->addStretch();
    form->addLayout(ways, line++, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("调班日期"), this), line, 0);
    form->addWidget(dtpFrom, line++, 1);
    form->addWidget(lblTo, line, 0);
    form->addWidget(dtpTo, line++, 1);
    form->addWidget(lblDayType, line, 0);
    form->addWidget(cbxDayType, line++, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addLayout(okCancelRow());

    if (m_mode == Mode::FromList) {
        lblPerson->hide();
    } else {
        btnSelect->hide();
        showPerson(m_row);
    }
    if (m_mode == Mode::Change) {
        (m_row.swap.way.trimmed() == ShiftSwaps::kTwoDays ? rbTwoDays : rbOneDay)->setChecked(true);
        // findText gives -1 for a text that is not in the list, which leaves the box without a
        // choice.
        cbxDayType->setCurrentIndex(cbxDayType->findText(m_row.swap.dayType.trimmed()));
        dtpFrom->setDate(m_row.swap.day);
        if (m_row.swap.other.isValid())
            dtpTo->setDate(m_row.swap.other);
        // the way of a stored swap stays
        rbTwoDays->hide();
        rbOneDay->hide();
        // Marks 对调日期 as already set, so that followFrom below does not replace the stored date
        // when 调班日期 is changed.
        m_toTouched = true;
    } else {
        rbTwoDays->setChecked(true);
    }
    // Called by hand because setChecked does not emit clicked, the signal wayClick is connected
    // to. Without it the fields of both ways would show until the first click.
    wayClick();
    ApplyUserIme(this);

    connect(rbTwoDays, &QRadioButton::clicked, this, [this] { wayClick(); });
    connect(rbOneDay, &QRadioButton::clicked, this, [this] { wayClick(); });
    // an addition's 对调日期 starts from the 调班日期, the first time only; a
    // date set before the picker is entered stays
    followFrom(dtpTo, dtpFrom, TouchedBy::Change);
}

// Shows the second date for 两班对调 and the day type for 单日调班. A hidden control keeps its value, so
// switching back and forth loses nothing, and swap() leaves the hidden one out.
void TFrmDiaoBan_ad::wayClick()
{
    const bool both = rbTwoDays->isChecked();
    lblTo->setVisible(both);
    dtpTo->setVisible(both);
    lblDayType->setVisible(!both);
    cbxDayType->setVisible(!both);
}

// Fills only the field that belongs to the way. With 单日调班 checked, dayType takes the combo's text
// and other keeps its default, whatever date the hidden picker holds. The radio buttons still
// carry the way in a change, although they are hidden there.
DiaoBanStore::Swap TFrmDiaoBan_ad::swap() const
{
    DiaoBanStore::Swap s;
    s.way = rbTwoDays->isChecked() ? ShiftSwaps::kTwoDays : ShiftSwaps::kOneDay;
    s.day = dtpFrom->date();
    if (s.bothDays())
        s.other = dtpTo->date();
    else
        s.dayType = cbxDayType->currentIndex() < 0 ? QString() : cbxDayType->currentText();
    return s;
}

void TFrmDiaoBan_ad::btnOkClick()
{
    // the right is read again where the rows are written
    if (!LoadWindowRights(m_rightsOf).edit)
        return;
    // the store checks the dates and the type before the persons, in that order
    DiaoBanStore swaps(DMSYS->ADOConnection1, m_accountCode);
    if (!store(swaps, swap()))
        return;
    // Reached only when rows were written, so open lists are not told to read again after a
    // refusal or a cancel.
    m_changed = true;
    TableChanges::announce(ChangedTables(m_accountCode));
    accept();
}

// Runs the write for the mode inside storeOrShow, which gets a handler for ShiftSwapRefused. The
// write also returns normally when the clerk cancels, so the separate stored flag is what tells a
// cancel from a success.
bool TFrmDiaoBan_ad::store(DiaoBanStore &swaps, const DiaoBanStore::Swap &s)
{
    bool stored = false;
    const auto write = [&] {
        switch (m_mode) {
        case Mode::FromList: {
            DiaoBanStore::Added added;
            {
                // The inner block destroys the busy window before the result is examined and
                // TellApprovedKept runs. That is why added is declared outside it.
                BusyWindow busy;
                added = swaps.addForPersons(PickedEmpNos, s, RegisterRows::AskClerk());
            }
            // Cancel stores nothing and leaves the editor open
            if (added.cancelled)
                return;
            ChangedDays::TellApprovedKept(added.approvedKept);
            break;
        }
        case Mode::ForPerson:
            ChangedDays::TellApprovedKept(swaps.addForPerson(m_row.empNo, s).approvedKept);
            break;
        case Mode::Change:
            // Only the row's issue and the new swap go to the store, so the person of a stored row
            // cannot be changed from here.
            ChangedDays::TellApprovedKept(swaps.change(m_row.issue, s));
            break;
        }
        // A refusal thrown by the store skips this line, and so does the cancel's early return.
        stored = true;
    };
    // Shows the refusal's message, then moves the focus to the control it concerns. The field is
    // named like the table column, todate or dbweek. For other names the focus is not moved.
    const auto refused = [this](const ShiftSwapRefused &r) {
        Msg::error(r.message);
        if (r.field == QStringLiteral("todate"))
            dtpTo->setFocus();
        else if (r.field == QStringLiteral("dbweek"))
            cbxDayType->setFocus();
    };
    return storeOrShow<ShiftSwapRefused>(write, refused) && stored;
}

bool AddShiftSwapForPerson(const QString &empNo, const QString &empName, const QString &caption,
                           const QString &rightsOf, QWidget *parent)
{
    // Only the person is filled in, because ForPerson mode does not read the row's swap. The
    // number is trimmed here since the store receives it just as the row holds it.
    ShiftSwapRow row;
    row.empNo = empNo.trimmed();
    row.empName = empName.trimmed();
    return RunEditor<TFrmDiaoBan_ad>(AccountCode, caption, TFrmDiaoBan_ad::Mode::ForPerson, row, rightsOf, parent);
}

// The row's issue is looked up in the table of the current AccountCode, so the row must come from
// that same account.
bool ChangeShiftSwap(const ShiftSwapRow &row, const QString &caption, const QString &rightsOf, QWidget *parent)
{
    return RunEditor<TFrmDiaoBan_ad>(AccountCode, caption, TFrmDiaoBan_ad::Mode::Change, row, rightsOf, parent);
}
