/*
 * Builds the person-scope controls and turns the radio choice into a list of employee numbers or a
 * scope for flag updates. Every toggle runs one routine that works out again which controls are
 * enabled. The scope itself is read from the buttons at call time; only the hand-picked list is
 * stored, and it stays through changes of choice until the next pick or clear. The department box
 * is empty until loadDepartments() runs, so that call comes before any department is selected. A
 * failed check throws AbortAction, which is why the click and focus handlers go through
 * runGuarded.
 */
#include "core/ui/personscopepanel.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/personflagupdate.h"
#include "core/personpick.h"
#include "core/scopepersons.h"
#include "core/ui/formhelpers.h"
#include "core/ui/persondialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QVBoxLayout>

namespace {

// Leaving the number edit shows the name. A blank number is left alone,
// and so is a move to a push button: 确定 checks the number itself, and
// 关闭 has no use for it, so one click never shows the message twice.
class LeaveFilter : public QObject {
public:
    // The panel is the filter's QObject parent, so the filter dies with it and m_panel never
    // outlives its target.
    LeaveFilter(TPersonScopePanel *panel) : QObject(panel), m_panel(panel) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt has already moved focusWidget() to the new widget when FocusOut arrives, so the cast
        // tests where the focus is going. A null focus widget counts as no button, and the check
        // runs.
        if (event->type() == QEvent::FocusOut && !m_panel->edtemp_no->text().trimmed().isEmpty()
            && !qobject_cast<QPushButton *>(QApplication::focusWidget()))
            runGuarded([this] { m_panel->checkEmployee(); });
        // The filter only watches: the event still reaches the edit, which needs it for its own
        // focus handling.
        return QObject::eventFilter(watched, event);
    }

private:
    TPersonScopePanel *m_panel;
};

}  // namespace

TPersonScopeBox::TPersonScopeBox(QWidget *parent, RangeRow range) : QWidget(parent)
{
    const bool first = range == RangeRow::First;
    const bool walks = range != RangeRow::Below;
    // created in tab order: Enter walks the controls in this order
    auto makeRange = [this] {
        rbCustom = new QRadioButton(QStringLiteral("自定义范围"), this);
        rbGrid = new QRadioButton(QStringLiteral("表格选择范围"), this);
        auto *group = new QButtonGroup(this);
        group->addButton(rbCustom);
        group->addButton(rbGrid);
        // Checked before any toggled signal is connected, so updateEnabled() does not run on a
        // half-built box; the constructor's last line sets the first state.
        rbCustom->setChecked(true);
    };
    if (first)
        makeRange();

    GroupBox1 = new QGroupBox(QStringLiteral(" 人员选择 "), this);
    rbemp = new QRadioButton(QStringLiteral("员工工号"), GroupBox1);
    edtemp_no = new QLineEdit(GroupBox1);
    edtemp_no->setMaxLength(20);
    edtemp_name = new QLineEdit(GroupBox1);
    edtemp_name->setReadOnly(true);
    if (walks)
        edtemp_name->setFocusPolicy(Qt::NoFocus);
    else
        edtemp_name->setEnabled(false);
    rbdept = new QRadioButton(QStringLiteral("部门名称"), GroupBox1);
    cbxdept = new QComboBox(GroupBox1);
    cbxdept->setEditable(false);
    cbxdept->setMinimumContentsLength(20);
    rball = new QRadioButton(QStringLiteral("全公司"), GroupBox1);
    rbmulti = new QRadioButton(QStringLiteral("多选"), GroupBox1);
    btnSelect = new QPushButton(QStringLiteral("选择人员..."), GroupBox1);
    // A push button inside a QDialog is auto-default, so Enter in a field could press it instead
    // of walking on.
    if (walks)
        btnSelect->setAutoDefault(false);
    // A group of its own keeps these four exclusive among themselves, apart from the pair of the
    // range row.
    auto *who = new QButtonGroup(this);
    for (QRadioButton *rb : {rbemp, rbdept, rball, rbmulti})
        who->addButton(rb);
    rbemp->setChecked(true);

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(rbemp, 0, 0);
    grid->addWidget(edtemp_no, 0, 1);
    grid->addWidget(edtemp_name, 0, 2);
    grid->addWidget(rbdept, 1, 0);
    grid->addWidget(cbxdept, 1, 1, 1, 2);
    grid->addWidget(rball, 2, 0);
    grid->addWidget(rbmulti, 3, 0);
    grid->addWidget(btnSelect, 3, 1);

    if (range == RangeRow::Below)
        makeRange();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout *rangeRow = nullptr;
    // Without a range row rangeRow stays null; the two addLayout calls that use it run only for
    // First and Below, where makeRange() has created the buttons.
    if (rbCustom) {
        rangeRow = new QHBoxLayout;
        rangeRow->addWidget(rbCustom);
        rangeRow->addWidget(rbGrid);
        rangeRow->addStretch();
    }
    if (first)
        layout->addLayout(rangeRow);
    layout->addWidget(GroupBox1);
    if (range == RangeRow::Below)
        layout->addLayout(rangeRow);

    // Changing a choice toggles two buttons, so updateEnabled() runs twice; it reads only the
    // current state, so the last run is right.
    for (QRadioButton *rb : {rbemp, rbdept, rball, rbmulti, rbCustom, rbGrid}) {
        if (rb)
            connect(rb, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    }
    // textEdited fires for typing but not for setText(), so code can fill in a number and its name
    // without the name being wiped.
    connect(edtemp_no, &QLineEdit::textEdited, edtemp_name, &QLineEdit::clear);
    updateEnabled();
}

// Needs a box made with a range row, as the buttons are null otherwise. Hiding does not change the
// choice: rbCustom stays as the constructor checked it.
void TPersonScopeBox::hideRangeChoice()
{
    rbCustom->hide();
    rbGrid->hide();
}

void TPersonScopeBox::updateEnabled()
{
    // A box without the range row acts as if 自定义范围 were chosen.
    const bool custom = !rbCustom || rbCustom->isChecked();
    // A disabled group disables its children whatever their own flag says, so the lines below need
    // not look at m_busy.
    GroupBox1->setEnabled(custom && !m_busy);
    edtemp_no->setEnabled(custom && rbemp->isChecked());
    cbxdept->setEnabled(custom && rbdept->isChecked());
    btnSelect->setEnabled(custom && rbmulti->isChecked());
}

// The flag is set before updateEnabled() reads it. The range buttons stand outside the group and
// are switched here. When the run ends, only the control of the current choice comes back, such as
// cbxdept under rbdept.
void TPersonScopeBox::setBusy(bool busy)
{
    m_busy = busy;
    for (QRadioButton *rb : {rbCustom, rbGrid}) {
        if (rb)
            rb->setEnabled(!busy);
    }
    updateEnabled();
}

void TPersonScopeBox::loadDepartments()
{
    // Emptied first, so a second call reloads the list instead of doubling it; the earlier
    // selection is lost.
    cbxdept->clear();
    for (const QString &item : DepartmentItems(DMSYS->ADOConnection1))
        cbxdept->addItem(item, DepartmentCodeOfText(item));
    if (cbxdept->count() > 0)
        cbxdept->setCurrentIndex(0);
}

// With no item current the text is empty and names no department, so the callers below test
// currentIndex() first.
QString TPersonScopeBox::departmentCode() const
{
    return DepartmentCodeOfText(cbxdept->currentText());
}

void TPersonScopeBox::selectDepartment(const QString &code)
{
    const QString wanted = code.trimmed();
    for (int i = 0; i < cbxdept->count(); ++i) {
        if (DepartmentCodeOfText(cbxdept->itemText(i)) == wanted) {
            cbxdept->setCurrentIndex(i);
            return;
        }
    }
    // Index -1 is what persons() turns into an empty list and flagScope() into an unset deptCode,
    // so an unknown code never leaves the previous department chosen.
    cbxdept->setCurrentIndex(-1);
}

TPersonScopePanel::TPersonScopePanel(QWidget *parent) : TPersonScopeBox(parent), m_picker(PickPersons)
{
    // m_picker is read at the click, so a picker set after construction is the one used.
    connect(btnSelect, &QPushButton::clicked, this, [this] { runGuarded([this] { pickPersons(); }); });
    edtemp_no->installEventFilter(new LeaveFilter(this));
}

// Slots 0, 1 and 2 hold number, name and department. A blank number leaves both edits alone, and a
// blank department leaves the box alone. The radio choice is not touched, and the number is not
// checked here.
void TPersonScopePanel::applyPersonContext()
{
    const QString empNo = CurrentPersonContext[0].toString().trimmed();
    if (!empNo.isEmpty()) {
        edtemp_no->setText(empNo);
        edtemp_name->setText(CurrentPersonContext[1].toString().trimmed());
    }
    const QString dept = CurrentPersonContext[2].toString().trimmed();
    if (!dept.isEmpty())
        selectDepartment(dept);
}

void TPersonScopePanel::pickPersons()
{
    // Each pick replaces the whole earlier list; a picker that returns nothing empties it.
    m_chosen = m_picker ? m_picker() : QStringList();
}

// The first check that applies wins: a check set with setNameCheck() is used even when a leavers'
// date is set, and ShowEmployeeName is the fallback. The trimmed number is written back first, so
// each check sees it without blanks.
void TPersonScopePanel::checkEmployee()
{
    edtemp_no->setText(edtemp_no->text().trimmed());
    if (m_nameCheck) {
        m_nameCheck(edtemp_no, edtemp_name);
    } else if (m_leaversFrom.isValid()) {
        // a leaver of the term is one of the run's persons too
        ScopePersons scope(DMSYS->ADOConnection1);
        scope.setLeaversFrom(m_leaversFrom);
        const std::optional<ScopePersons::Person> p = scope.find(edtemp_no->text());
        if (!p) {
            // Cleared before the message, so the name of an earlier person does not stand beside a
            // wrong number.
            edtemp_name->clear();
            Msg::error(QStringLiteral("没有这个员工工号!"));
            throw AbortAction();
        }
        edtemp_name->setText(p->name);
    } else {
        ShowEmployeeName(edtemp_no, edtemp_name);
    }
}

QStringList TPersonScopePanel::persons()
{
    // The panel is always built with the default range row, so rbGrid is not null here.
    if (rbGrid->isChecked()) {
        // Asked once and kept, as the source clears the selection when it answers.
        const QStringList selected = m_selection ? m_selection() : QStringList();
        if (selected.isEmpty()) {
            Msg::error(QStringLiteral("没有选择任何范围!"));
            throw AbortAction();
        }
        QStringList out;
        for (const QString &no : selected)
            out << no.trimmed();
        return out;
    }
    if (rbemp->isChecked()) {
        // Runs for a blank number too, unlike the focus filter, which lets a blank one pass.
        checkEmployee();
        return {edtemp_no->text().trimmed()};
    }
    ScopePersons scope(DMSYS->ADOConnection1);
    scope.setLeaversFrom(m_leaversFrom);
    if (rbdept->isChecked())
        return cbxdept->currentIndex() < 0 ? QStringList() : scope.department(departmentCode());
    if (rball->isChecked())
        return scope.company();
    // Only 多选 is left: the stored pick, in the order the picker gave.
    return m_chosen;
}

// Fills only the field that belongs to the kind; the others keep their defaults. A blank number,
// or no current department, gives a scope with its value unset, and the caller has to deal with
// that.
PersonFlagScope TPersonScopePanel::flagScope(NumberCheck check)
{
    using Kind = PersonFlagScope::Kind;
    PersonFlagScope s;
    if (rbGrid->isChecked()) {
        s.kind = Kind::Persons;
        s.empNos = persons();  // "没有选择任何范围!" without rows
    } else if (rbemp->isChecked()) {
        s.kind = Kind::Person;
        s.empNo = edtemp_no->text().trimmed();
        // a number of no live person would reach nobody and still say OK
        if (!s.empNo.isEmpty() && check == NumberCheck::LivePersons)
            checkEmployee();
    } else if (rbdept->isChecked()) {
        s.kind = Kind::Department;
        if (cbxdept->currentIndex() >= 0)
            s.deptCode = departmentCode();
    } else if (rball->isChecked()) {
        s.kind = Kind::Company;
    } else {
        s.kind = Kind::Persons;
        s.empNos = chosenPersons();
    }
    return s;
}
