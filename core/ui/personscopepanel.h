#pragma once

// The person-scope panel of the run dialogs (calculate attendance, month
// totals, approvals, reports, charges): one person by number, a department
// with its sub-departments, the whole company or a hand-picked set, or the
// rows selected in the calling list window.
//
// TPersonScopeBox is what every scope box shows: 自定义范围 with the group
// 人员选择 (员工工号, 部门名称, 全公司, 多选 with 选择人员...) and 表格选择范围,
// the controls enabled as the choice says, the departments. A box adds what
// the chosen scope means: TPersonScopePanel below for the attendance and
// charge dialogs, PayScopeBox over the members of a pay account, and
// 班次替换 takes the bare box. payroll/windows/payscopebox.cpp is a whole box
// built this way: start a new scope box from it.

#include <QDate>
#include <QStringList>
#include <QWidget>
#include <functional>

struct PersonFlagScope;

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TPersonScopeBox : public QWidget {
    Q_OBJECT
public:
    // Where the range row stands: below the group; first (above it and
    // first in the Enter order); or nowhere (the dialog acts on the group's
    // choice alone). First and None are the dialogs where Enter walks the
    // fields: the name box takes no focus and 选择人员... is no default button.
    enum class RangeRow { Below, First, None };
    explicit TPersonScopeBox(QWidget *parent = nullptr, RangeRow range = RangeRow::Below);

    QGroupBox *GroupBox1;     // 人员选择
    QRadioButton *rbemp;      // 员工工号
    QLineEdit *edtemp_no;
    QLineEdit *edtemp_name;   // read-only
    QRadioButton *rbdept;     // 部门名称
    QComboBox *cbxdept;       // "PadRight(dept_no,5) deptment"
    QRadioButton *rball;      // 全公司
    QRadioButton *rbmulti;    // 多选
    QPushButton *btnSelect;   // 选择人员...
    QRadioButton *rbCustom = nullptr;  // 自定义范围 (none without the range row)
    QRadioButton *rbGrid = nullptr;    // 表格选择范围

    // A dialog without a calling list offers the group's choice alone: the
    // range row (自定义范围 chosen) is hidden.
    void hideRangeChoice();
    // The departments from the database ("PadRight(dept_no,5) deptment",
    // the code as item data), the first one selected.
    void loadDepartments();
    // The code of the chosen department item (its text up to the first blank).
    QString departmentCode() const;
    // Selects the department item of that code; none when no item has it.
    void selectDepartment(const QString &code);
    // While a run goes on nothing can be chosen.
    void setBusy(bool busy);
    bool busy() const { return m_busy; }

private:
    void updateEnabled();

    bool m_busy = false;
};

class TPersonScopePanel : public TPersonScopeBox {
    Q_OBJECT
public:
    explicit TPersonScopePanel(QWidget *parent = nullptr);

    // Takes the person and department of CurrentPersonContext, when it has them.
    void applyPersonContext();

    // The persons picked with 选择人员... (empty until a choice).
    QStringList chosenPersons() const { return m_chosen; }
    void clearChosenPersons() { m_chosen.clear(); }

    // What 表格选择范围 takes: the emp_no of the rows selected in the calling
    // list window (its current row when none is selected), the selection
    // cleared. Empty, or no source, means nothing is selected.
    using SelectionSource = std::function<QStringList()>;
    void setSelectionSource(SelectionSource source) { m_selection = std::move(source); }
    // The picker behind 选择人员...; by default the person picker over the
    // live persons.
    using Picker = std::function<QStringList()>;
    void setPicker(Picker picker) { m_picker = std::move(picker); }
    // What leaving the number edit checks; by default ShowEmployeeName (live
    // persons). A report over resigned persons sets ShowResignedEmployeeName.
    using NameCheck = std::function<void(QLineEdit *numberEdit, QLineEdit *nameEdit)>;
    void setNameCheck(NameCheck check) { m_nameCheck = std::move(check); }
    // A department or the company takes the leavers of the month too
    // (ScopePersons::setLeaversFrom).
    void setLeaversFrom(const QDate &termFrom) { m_leaversFrom = termFrom; }

    // The list of the chosen scope, in order. 员工工号 checks the number
    // ("没有这个员工工号!"), 表格选择范围 needs a selection ("没有选择任何范围!");
    // both stop the action (AbortAction) after their message. The list may
    // be empty: the caller says "请选择人员!".
    QStringList persons();

    // Checks the typed number and shows the name; "没有这个员工工号!" and
    // AbortAction for a number of no live person.
    void checkEmployee();

    // Whether flagScope checks a typed number among the live persons first.
    // The daily approval leaves it to its store: the days of a resigned
    // person still count there.
    enum class NumberCheck { LivePersons, ByCaller };
    // The chosen scope as the flag updates take it (approvals): 表格选择范围
    // and 多选 as their numbers, a department by its code, the typed number
    // checked first ("没有这个员工工号!" ends the action).
    PersonFlagScope flagScope(NumberCheck check = NumberCheck::LivePersons);

private:
    void pickPersons();

    QStringList m_chosen;
    SelectionSource m_selection;
    Picker m_picker;
    NameCheck m_nameCheck;
    QDate m_leaversFrom;
};
