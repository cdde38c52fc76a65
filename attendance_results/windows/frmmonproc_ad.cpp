/*
 * Shows and edits one stored month row at a time. Each load reads the row into m_row, which stays
 * as the untouched copy: showRow fills the fields from it, collect turns the fields back into a
 * second row, and the difference between the two decides whether a save is pending. The save
 * button's handler, leaving a person and closing all rest on saveClick, so refusals and database
 * errors are shown in one place. EditMonRecord gathers the issues from the list and runs the
 * dialog modally.
 */
#include "attendance_results/windows/frmmonproc_ad.h"

#include "attendance_results/windows/frmmonproc.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "database/dberror.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFieldsPerLine = 3;

// The refusals that say the row is no longer what the dialog shows: it is
// read again, so the clerk sees what the database holds now.
bool rowMovedOn(const QString &message)
{
    // Refusals are told apart by their text, so this works only while the exception carries these
    // same constants. After any other refusal the typed figures stay in the fields.
    return message == MonthEdit::kRowGone || message == MonthEdit::kApprovedMeanwhile ||
           message == MonthEdit::kChangedMeanwhile;
}

// An unset figure gives an empty field, and collect reads an empty field back as unset, so unset
// stays distinct from 0.
QString shown(const std::optional<Decimal> &v)
{
    return v ? v->toString() : QString();
}

}  // namespace

// The base class is initialised before the members, so issues.size() is taken while the list is
// still full; the move into m_issues empties the parameter afterwards.
TFrmMonProc_ad::TFrmMonProc_ad(const QString &accountCode, const QString &caption, QList<qint64> issues, int index,
                               MayWrite mayWrite, QWidget *parent)
    : StepEditDialog(caption, QStringLiteral("月出勤记录维护"), int(issues.size()), index, std::move(mayWrite), parent),
      m_accountCode(accountCode), m_issues(std::move(issues))
{
    QHBoxLayout *nav = makeStepRow();

    auto *person = new QGridLayout;
    auto readOnly = [&](const QString &title, int row, int col) {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        person->addWidget(new QLabel(title, this), row, col * 2);
        person->addWidget(e, row, col * 2 + 1);
        return e;
    };
    edEmpNo = readOnly(QStringLiteral("员工工号"), 0, 0);
    edEmpName = readOnly(QStringLiteral("员工姓名"), 0, 1);
    edDeptNo = readOnly(QStringLiteral("部门编号"), 1, 0);
    edDeptment = readOnly(QStringLiteral("部门名称"), 1, 1);

    PageControl1 = new QTabWidget(this);
    auto *current = new QWidget(PageControl1);
    auto *year = new QWidget(PageControl1);
    auto *currentGrid = new QGridLayout(current);
    auto *yearGrid = new QGridLayout(year);
    const QStringList &columns = MonthEdit::FigureColumns();
    for (int i = 0; i < columns.size(); ++i) {
        const QString &c = columns.at(i);
        // Each figure takes a label cell and a field cell. For i = 7 the line is 2 and col is 2,
        // so the label stands in grid column 2 and the field in column 3.
        const int line = i / kFieldsPerLine;
        const int col = (i % kFieldsPerLine) * 2;
        auto *e = new QLineEdit(current);
        edits.insert(c, e);
        currentGrid->addWidget(new QLabel(MonthEdit::CaptionOf(c), current), line, col);
        currentGrid->addWidget(e, line, col + 1);
        auto *y = new QLineEdit(year);
        y->setReadOnly(true);
        // Keyed by the year column, not the figure column, because showRow looks up yearFigures
        // with this key.
        yearEdits.insert(MonthEdit::YearColumnOf(c), y);
        yearGrid->addWidget(new QLabel(MonthEdit::CaptionOf(c), year), line, col);
        yearGrid->addWidget(y, line, col + 1);
    }
    cbApproved = new QCheckBox(QStringLiteral("核准"), current);
    currentGrid->addWidget(cbApproved, int(columns.size() + kFieldsPerLine - 1) / kFieldsPerLine, 0, 1, 2);
    PageControl1->addTab(current, QStringLiteral("当月"));
    PageControl1->addTab(year, QStringLiteral("累计"));
    // the year so far is the totals' business, not the clerk's
    PageControl1->setTabVisible(1, false);

    auto *all = new QVBoxLayout(this);
    all->addLayout(nav);
    all->addLayout(person);
    all->addWidget(PageControl1);
    ApplyUserIme(this);

    // setChecked in showRow fires this signal too; m_filling holds it back until the fields are
    // filled, and showRow then calls followApproval itself.
    connect(cbApproved, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            followApproval();
    });
    // Comes last because showRow writes to the widgets created above.
    runGuarded([this] { load(); });
}

// An index outside the list, as with an empty list, gives 0, which load takes as no row to read.
qint64 TFrmMonProc_ad::currentIssue() const
{
    return index() >= 0 && index() < m_issues.size() ? m_issues.at(index()) : 0;
}

void TFrmMonProc_ad::load()
{
    // Cleared before the read, so that if the read throws, pending and saveClick find no row
    // instead of the former person's.
    m_row.reset();
    if (const qint64 issue = currentIssue())
        m_row = MonthEditStore(DMSYS->ADOConnection1, m_accountCode).read(issue);
    showRow();
}

void TFrmMonProc_ad::showRow()
{
    m_filling = true;
    const MonthEditRow r = m_row.value_or(MonthEditRow());
    edEmpNo->setText(r.empNo);
    edEmpName->setText(r.empName);
    edDeptNo->setText(r.deptNo);
    edDeptment->setText(r.deptment);
    showFigures(r);
    for (auto it = yearEdits.cbegin(); it != yearEdits.cend(); ++it)
        it.value()->setText(shown(r.yearFigures.value(it.key())));
    cbApproved->setChecked(r.approved);
    cbApproved->setEnabled(m_row.has_value());
    btnSave->setEnabled(m_row.has_value());
    showPosition();
    m_filling = false;
    followApproval();
}

void TFrmMonProc_ad::showFigures(const MonthEditRow &r)
{
    for (auto it = edits.cbegin(); it != edits.cend(); ++it)
        it.value()->setText(shown(r.figures.value(it.key())));
}

// An approved month shows its figures as they are stored, read-only, until
// 核准 is unchecked.
void TFrmMonProc_ad::followApproval()
{
    // Only a month stored as approved freezes. Ticking the box on an unapproved month leaves the
    // fields open, so figures and approval can be saved together. Ticking it again on a stored
    // approved month puts the stored figures back and drops what was typed in between.
    const bool frozen = m_row && m_row->approved && cbApproved->isChecked();
    if (frozen)
        showFigures(*m_row);
    for (QLineEdit *e : std::as_const(edits))
        e->setReadOnly(!m_row || frozen);
}

std::optional<MonthEditRow> TFrmMonProc_ad::collect(bool report) const
{
    if (!m_row)
        return std::nullopt;
    // Starts from the row as read, so whatever the fields don't show is carried over unchanged.
    MonthEditRow r = *m_row;
    for (const QString &c : MonthEdit::FigureColumns()) {
        QLineEdit *e = edits.value(c);
        const QString t = e->text().trimmed();
        if (t.isEmpty()) {
            r.figures[c] = std::nullopt;
            continue;
        }
        const std::optional<Decimal> v = Decimal::parse(t);
        if (!v) {
            if (report) {
                Msg::error(MonthEdit::CaptionOf(c) + QStringLiteral(": 请输入数字!"));
                e->setFocus();
            }
            return std::nullopt;
        }
        r.figures[c] = v;
    }
    r.approved = cbApproved->isChecked();
    return r;
}

bool TFrmMonProc_ad::pending() const
{
    if (!m_row)
        return false;
    const std::optional<MonthEditRow> r = collect(false);
    // Text that is no number makes collect return nothing and counts as a change; leaving the
    // person then runs saveClick, which reports the field and holds the move.
    return !r || !r->sameEdit(*m_row);
}

bool TFrmMonProc_ad::saveClick()
{
    // Without a row there is nothing to save, and true keeps saveClick from blocking a move or
    // close.
    if (!m_row)
        return true;
    const std::optional<MonthEditRow> r = collect(true);
    if (!r)
        return false;
    try {
        BusyWindow busy;
        // Passes the row as read beside the edited one. The right is asked at the moment of
        // saving, and an empty MayWrite function counts as no right.
        MonthEditStore(DMSYS->ADOConnection1, m_accountCode).save(*m_row, *r, mayWrite() && mayWrite()());
    } catch (const MonthEditRefused &e) {
        Msg::error(e.message);
        // Reading again replaces the typed figures with the stored ones. The result is still
        // false, so a move or close does not go ahead on the reloaded row.
        if (rowMovedOn(e.message))
            load();
        return false;
    } catch (const DbError &e) {
        Msg::error(e.reason());
        return false;
    }
    return finishSave();
}

bool TFrmMonProc_ad::leave()
{
    return !pending() || saveClick();
}

void TFrmMonProc_ad::reject()
{
    // a change not yet saved is saved as 保存 would; a failed save keeps
    // the dialog open with its error
    bool keepOpen = true;
    // keepOpen starts as true, so the dialog closes only if this function ran to its end and found
    // nothing pending or saved it.
    runGuarded([this, &keepOpen] { keepOpen = pending() && !saveClick(); });
    if (!keepOpen)
        QDialog::reject();
}

void TFrmMonProc_ad::keyPressEvent(QKeyEvent *event)
{
    // A key handled here must not reach QDialog, which would press the default button on Enter.
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

qint64 EditMonRecord(const QString &mode, const QString &caption, TFrmMonProc *form)
{
    if (!form || mode.toUpper() != QStringLiteral("EDIT") || !form->rights().edit)
        return 0;
    const GridModel *rows = form->PersonRecords;
    QList<qint64> issues;
    for (int r = 0; r < rows->rowCount(); ++r)
        issues << rows->value(r, QStringLiteral("issue")).toLongLong();
    // The pointer turns null if the window is destroyed, and the check below then answers no.
    const QPointer<TFrmMonProc> window(form);
    TFrmMonProc_ad dialog(form->accountCode(), caption, issues, form->DBGrid1->currentRow(),
                          [window] { return window && window->rights().edit; }, form);
    dialog.exec();
    // The dialog object outlives exec, so this is the person last moved to, however the dialog was
    // closed.
    return dialog.currentIssue();
}
