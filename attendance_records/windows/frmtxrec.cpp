/*
 * Holds the list window of the rest-day swaps, the editing functions it shares with the per-person
 * viewer, and the editor they open. The editor works in three modes: adding for picked persons,
 * adding for one given person, and changing one row. OK checks the days, the persons and the edit
 * right in that order, then store writes through TxRecStore, announces the table if something
 * changed and closes the dialog. A refusal by the store is shown while the editor stays open.
 */
#include "attendance_records/windows/frmtxrec.h"

#include "attendance_records/registerrows.h"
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
#include "database/dberror.h"
#include "database/dialect.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kTxRecEditorCaption = QStringLiteral("调休登记维护");
}  // namespace

bool MayEditTxRecs()
{
    // Loaded on each call and not remembered, so a right withdrawn while the editor is open counts
    // at the next OK.
    return LoadWindowRights(kTxRecCaption).edit;
}

// ---- the list

RegisterListConfig TFrmTxRec::Config(const QString &accountCode)
{
    // The live table carries the account code, as in TxRec202612 for account 202612, while the
    // report and filter names are the same for every account.
    return {
        .caption = kTxRecCaption,
        .objectName = QStringLiteral("FrmTxRec"),
        .table = QStringLiteral("TxRec") + accountCode,
        .reportName = QStringLiteral("TxRec"),
        .filterName = QStringLiteral("TxRec"),
        .columns = RegisterListColumns({15, 16, 17, 21}, {
            ReadOnlyColumn("cq_date", 18, "调前出勤日期"), ReadOnlyColumn("xx_date", 16, "调前休息日期"),
            ReadOnlyColumn("tx_flag", 14, "调休时间"), ReadOnlyColumn("issue", 15, "电脑号"),
        }),
        .addText = QStringLiteral("F2设定调休"),
    };
}

TFrmTxRec::TFrmTxRec(QWidget *parent) : TFrmRegisterWindow(Config(AccountCode), TxRecEditing(), parent)
{
    load();
}

const RegisterEditing &TxRecEditing()
{
    // Built on the first call and then shared; callers get a reference that stays valid, and one
    // that needs another behaviour works on its own copy.
    static const RegisterEditing editing = [] {
        RegisterEditing e;
        // An empty TxRow is passed because in this mode the persons come from the selection made
        // in the editor.
        e.addFromList = [](QWidget *parent, const QString &code, const QString &caption) {
            return RunEditor<TFrmTxRec_ad>(code, TFrmTxRec_ad::Mode::ListAdd, caption, TxRow(), parent);
        };
        e.addForPerson = [](QWidget *parent, const QString &code, const QString &caption, const QString &empNo,
                            const QString &empName) {
            TxRow row;
            row.empNo = empNo;
            row.empName = empName;
            return RunEditor<TFrmTxRec_ad>(code, TFrmTxRec_ad::Mode::PersonAdd, caption, row, parent);
        };
        e.change = [](QWidget *parent, const QString &code, const QString &caption, const GridModel &rows, int r) {
            return RunEditor<TFrmTxRec_ad>(code, TFrmTxRec_ad::Mode::Edit, caption, TxRowAt(rows, r), parent);
        };
        e.remove = [](const QString &code, const QList<qint64> &issues) {
            return TxRecStore(DMSYS->ADOConnection1, code).remove(issues);
        };
        return e;
    }();
    return editing;
}

namespace {
// A QPointer turns null by itself when the window is deleted, so it does not point at a closed
// list.
QPointer<TFrmTxRec> g_txList;
}  // namespace

void ShowTxRecList()
{
    ShowListWindow(g_txList, [] { return new TFrmTxRec; }, true);
}

TxRow TxRowAt(const GridModel &model, int row)
{
    TxRow r{RegisterPersonAt(model, row)};
    r.swap.workDay = Dialect::dateFromDb(model.value(row, QStringLiteral("cq_date")));
    r.swap.restDay = Dialect::dateFromDb(model.value(row, QStringLiteral("xx_date")));
    // Trimmed because the editor compares the flag with the radio button texts exactly; trailing
    // blanks would leave no button checked.
    r.swap.flag = model.value(row, QStringLiteral("Tx_flag")).toString().trimmed();
    return r;
}

// ---- the editor

TFrmTxRec_ad::TFrmTxRec_ad(const QString &accountCode, Mode mode, const QString &caption, const TxRow &row,
                           QWidget *parent)
    : RegisterEditor(accountCode, caption, kTxRecEditorCaption, QStringLiteral("FrmTxRec_ad"), parent), m_mode(mode),
      m_row(row)
{
    // Keeps Enter from pressing the select button as the dialog's automatic default.
    addSelectButton()->setAutoDefault(false);
    addPersonLine();

    auto *days = new QGridLayout;
    const auto picker = [this](bool enabled) {
        auto *d = new QDateEdit(this);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setEnabled(enabled);
        return d;
    };
    // Only the two days before the swap can be entered; the other two are disabled mirrors,
    // crosswise. Work on 2026-12-05 and rest on 2026-12-07 become rest on the 5th and work on the
    // 7th.
    dtpWorkDay = picker(true);
    dtpRestDay = picker(true);
    dtpAfterWork = picker(false);
    dtpAfterRest = picker(false);
    days->addWidget(new QLabel(QStringLiteral("调前出勤日期"), this), 0, 0);
    days->addWidget(dtpWorkDay, 0, 1);
    days->addWidget(new QLabel(QStringLiteral("调后休息日期"), this), 0, 2);
    days->addWidget(dtpAfterRest, 0, 3);
    days->addWidget(new QLabel(QStringLiteral("调前休息日期"), this), 1, 0);
    days->addWidget(dtpRestDay, 1, 1);
    days->addWidget(new QLabel(QStringLiteral("调后出勤日期"), this), 1, 2);
    days->addWidget(dtpAfterWork, 1, 3);

    gbRestTime = new QGroupBox(QStringLiteral(" 休息时间 "), this);
    rbWhole = new QRadioButton(TxRecs::Flags().at(0), gbRestTime);
    rbMorning = new QRadioButton(TxRecs::Flags().at(1), gbRestTime);
    rbAfternoon = new QRadioButton(TxRecs::Flags().at(2), gbRestTime);
    auto *flags = new QHBoxLayout(gbRestTime);
    for (QRadioButton *rb : {rbWhole, rbMorning, rbAfternoon})
        flags->addWidget(rb);

    auto *all = new QVBoxLayout(this);
    all->addWidget(btnSelect, 0, Qt::AlignLeft);
    all->addWidget(lblPerson);
    all->addLayout(days);
    all->addWidget(gbRestTime);
    all->addLayout(okCancelRow());

    // the mirrors follow on every change
    connect(dtpRestDay, &QDateEdit::dateChanged, dtpAfterWork, &QDateEdit::setDate);
    connect(dtpWorkDay, &QDateEdit::dateChanged, dtpAfterRest, &QDateEdit::setDate);

    // Adding from the list needs the select button and has no single person to name; the other
    // modes have their person fixed by the row passed in.
    if (m_mode == Mode::ListAdd) {
        lblPerson->hide();
    } else {
        btnSelect->hide();
        showPerson(m_row);
    }
    if (m_mode == Mode::Edit) {
        dtpWorkDay->setDate(m_row.swap.workDay);
        dtpRestDay->setDate(m_row.swap.restDay);
        for (QRadioButton *rb : {rbWhole, rbMorning, rbAfternoon})
            rb->setChecked(rb->text() == m_row.swap.flag);
    } else {
        // The date comes from the server, so a wrong clock on the workstation does not shift the
        // suggested day.
        const QDate today = DMSYS->serverNow().date();
        dtpWorkDay->setDate(today);
        dtpRestDay->setDate(today);
        rbWhole->setChecked(true);
    }
    // dateChanged is emitted only when a date really differs, so the mirrors are also set outright
    // and do not rely on the signals for their first value.
    dtpAfterWork->setDate(dtpRestDay->date());
    dtpAfterRest->setDate(dtpWorkDay->date());
    // the rest day starts from the work day, the first time it is entered
    // (in a change too)
    followFrom(dtpRestDay, dtpWorkDay, TouchedBy::Entry);
}

// Reads only the two enabled pickers, as the mirrors hold nothing of their own. The flag is the
// text of the checked button, which comes from TxRecs::Flags().
TxRecStore::Swap TFrmTxRec_ad::swap() const
{
    TxRecStore::Swap s;
    s.workDay = dtpWorkDay->date();
    s.restDay = dtpRestDay->date();
    for (QRadioButton *rb : {rbWhole, rbMorning, rbAfternoon})
        if (rb->isChecked())
            s.flag = rb->text();
    return s;
}

void TFrmTxRec_ad::btnOkClick()
{
    const TxRecStore::Swap s = swap();
    // Equal days would swap a day with itself; this is caught before any right is read or the
    // database is touched.
    if (s.workDay == s.restDay) {
        Msg::error(TxRecs::kSameDays);
        dtpRestDay->setFocus();
        return;
    }
    if (m_mode == Mode::ListAdd && !personsPicked())
        return;
    // the right is read again where the rows are written
    if (!MayEditTxRecs())
        return;
    // The store can refuse too, and its same-days message puts the focus on the rest day just as
    // the check above does.
    storeOrShow<TxRefused>([this] { store(); },
                           [this](const TxRefused &r) {
                               Msg::error(r.message);
                               if (r.message == TxRecs::kSameDays)
                                   dtpRestDay->setFocus();
                           });
}

void TFrmTxRec_ad::store()
{
    TxRecStore store(DMSYS->ADOConnection1, m_accountCode);
    const TxRecStore::Swap s = swap();
    int approvedKept = 0;
    switch (m_mode) {
    case Mode::ListAdd: {
        // Declared outside the inner block, so that the result outlives the busy window, which is
        // gone before any message below appears.
        TxRecStore::Added added;
        {
            BusyWindow busy;
            added = store.addForPersons(PickedEmpNos, s, RegisterRows::AskClerk());
        }
        // Cancel stores nothing and leaves the editor open
        if (added.cancelled)
            return;
        // With nothing stored, m_changed becomes false and no table is announced, yet the editor
        // still closes; only a cancel keeps it open.
        m_changed = added.stored > 0;
        approvedKept = added.approvedKept;
        break;
    }
    case Mode::PersonAdd:
        // The number comes from the row the editor was opened with, not from the picked persons.
        // If the store throws, m_changed is not set and accept is not reached.
        approvedKept = store.addForPerson(m_row.empNo, s).approvedKept;
        m_changed = true;
        break;
    case Mode::Edit:
        // The row is found by its issue, so both days and the flag may change without losing it.
        approvedKept = store.change(m_row.issue, s);
        m_changed = true;
        break;
    }
    if (m_changed)
        TableChanges::announce({store.tableName()});
    // Told after the write, and before accept closes the editor.
    ChangedDays::TellApprovedKept(approvedKept);
    accept();
}
