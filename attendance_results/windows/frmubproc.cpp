/*
 * Collects the conditions of a quick filter and hands them back as one QuickFilterInput. The
 * constructor builds two groups, the range of days, departments, persons and shift, and the
 * thresholds with the abnormal-or-normal choice. On btnOk the controls are read by input(), the
 * filter is shown as text, and the values are kept in m_result before the dialog accepts. The
 * caller reads result() after the dialog has closed; the dialog itself runs no filter.
 */
#include "attendance_results/windows/frmubproc.h"

#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/trees.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {

const QString kAllDepartments = QStringLiteral("所有部门");

// The code of a department combo's choice: its text up to the first blank;
// none for 所有部门 or no choice.
QString deptCode(const TTreeCombo *combo)
{
    const QStandardItem *item = combo->selectedItem();
    if (!item)
        return QString();
    const QString text = item->text().trimmed();
    // An empty code stands for no department limit entered, so a missing choice, a blank text and
    // the entry for all departments come out alike. contains rather than equality also catches
    // that entry when other text stands around it.
    if (text.isEmpty() || text.contains(kAllDepartments))
        return QString();
    // An item text of "0102 Sales" gives "0102"; a text without a blank is returned whole.
    return text.section(u' ', 0, 0);
}

}  // namespace

TFrmUbProc::TFrmUbProc(const QString &personSuffix, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("异常处理"));
    auto *range = new QGroupBox(QStringLiteral(" 修改范围输入 "), this);
    auto *rg = new QGridLayout(range);
    dtFrom = new QDateEdit(QDate::currentDate(), range);
    dtTo = new QDateEdit(QDate::currentDate(), range);
    for (QDateEdit *d : {dtFrom, dtTo}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    cbDeptFrom = new TTreeCombo(range);
    cbDeptTo = new TTreeCombo(range);
    // The suffix picks which perdet table fills both combos, so it has to be one for which such a
    // table exists with the four columns selected below.
    const QString perdet = QStringLiteral("perdet") + personSuffix;
    for (TTreeCombo *c : {cbDeptFrom, cbDeptTo}) {
        // Each combo is filled under its own guard, from the same query, so that the two offer the
        // same departments. perdet is captured by reference, so the call has to finish within this
        // loop.
        runGuarded([c, &perdet] {
            FillTreeCombo(c, QStringLiteral("select nkey,parent,dept_no,deptment from %1 order by nkey").arg(perdet),
                          QStringLiteral("deptment"), perdet, true, QStringLiteral("dept_no"));
        });
    }
    edEmpFrom = new QLineEdit(range);
    edEmpTo = new QLineEdit(range);
    edEmpName = new QLineEdit(range);
    edTeamNo = new QLineEdit(range);
    const QList<QPair<QString, QWidget *>> rangeRows = {
        {QStringLiteral("起始日期："), dtFrom},     {QStringLiteral("终止日期："), dtTo},
        {QStringLiteral("部门(从)："), cbDeptFrom}, {QStringLiteral("部门(到)："), cbDeptTo},
        {QStringLiteral("员工编号(从)："), edEmpFrom}, {QStringLiteral("员工编号(到)："), edEmpTo},
        {QStringLiteral("员工姓名："), edEmpName},  {QStringLiteral("班次："), edTeamNo},
    };
    // Two pairs to a grid row, which sets each "from" beside its "to": i = 3 gives row 1, label in
    // column 2 and field in column 3. Adding a row in the middle of the list shifts the pairs
    // after it.
    for (int i = 0; i < rangeRows.size(); ++i) {
        rg->addWidget(new QLabel(rangeRows.at(i).first, range), i / 2, (i % 2) * 2);
        rg->addWidget(rangeRows.at(i).second, i / 2, (i % 2) * 2 + 1);
    }

    // each threshold in the unit its daily column holds
    auto *limits = new QGroupBox(QStringLiteral(" 异常条件输入  "), this);
    auto *lg = new QGridLayout(limits);
    // Minutes run up to 1440, one full day, matching the 24 of the hour boxes below. Both kinds
    // start at 0, the lowest value of their range.
    auto minutes = [limits] {
        auto *s = new QSpinBox(limits);
        s->setRange(0, 24 * 60);
        return s;
    };
    auto hours = [limits] {
        auto *s = new QDoubleSpinBox(limits);
        s->setRange(0, 24);
        s->setDecimals(2);
        s->setSingleStep(0.5);
        return s;
    };
    spLate = minutes();
    spEarly = minutes();
    spAbsent = hours();
    spLeave = hours();
    spOvertime = hours();
    spWork = hours();
    const QList<std::tuple<QString, QWidget *, QString>> limitRows = {
        {QStringLiteral("迟到:(大于等于)"), spLate, QStringLiteral("分钟")},
        {QStringLiteral("早退:(大于等于)"), spEarly, QStringLiteral("分钟")},
        {QStringLiteral("旷工:(大于等于)"), spAbsent, QStringLiteral("小时")},
        {QStringLiteral("请假:(大于等于)"), spLeave, QStringLiteral("小时")},
        {QStringLiteral("加班:(大于等于)"), spOvertime, QStringLiteral("小时")},
        {QStringLiteral("上班:(大于等于)"), spWork, QStringLiteral("小时")},
    };
    for (int i = 0; i < limitRows.size(); ++i) {
        // Three columns for each limit, label, box and unit: i = 5 gives row 2 and columns 3, 4
        // and 5.
        const int row = i / 2, col = (i % 2) * 3;
        lg->addWidget(new QLabel(std::get<0>(limitRows.at(i)), limits), row, col);
        lg->addWidget(std::get<1>(limitRows.at(i)), row, col + 1);
        lg->addWidget(new QLabel(std::get<2>(limitRows.at(i)), limits), row, col + 2);
    }
    // The two buttons exclude each other without a button group because they share the parent
    // limits; Qt makes sibling radio buttons exclusive by default.
    rbAbnormal = new QRadioButton(QStringLiteral("异常"), limits);
    rbNormal = new QRadioButton(QStringLiteral("正常"), limits);
    rbAbnormal->setChecked(true);
    auto *kind = new QHBoxLayout;
    kind->addWidget(new QLabel(QStringLiteral("异常刷卡:"), limits));
    kind->addWidget(rbAbnormal);
    kind->addWidget(rbNormal);
    kind->addStretch();
    // The six limits fill rows 0 to 2, so this line takes row 3 across all six columns. A seventh
    // limit would land on row 3 as well, and this number would have to move.
    lg->addLayout(kind, 3, 0, 1, 6);

    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnOk);
    keys->addWidget(btnClose);

    auto *all = new QVBoxLayout(this);
    all->addWidget(range);
    all->addWidget(limits);
    all->addLayout(keys);
    ApplyUserIme(this);

    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmUbProc::btnOkClick));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Reads the controls as they stand and changes nothing, so it can be called before the dialog is
// accepted. The person and shift texts go out as typed, untrimmed; only the department codes are
// cut out of their item texts.
QuickFilterInput TFrmUbProc::input() const
{
    QuickFilterInput in;
    in.from = dtFrom->date();
    in.to = dtTo->date();
    in.deptFrom = deptCode(cbDeptFrom);
    in.deptTo = deptCode(cbDeptTo);
    in.empFrom = edEmpFrom->text();
    in.empTo = edEmpTo->text();
    in.empName = edEmpName->text();
    in.teamNo = edTeamNo->text();
    in.lateMinutes = spLate->value();
    in.earlyMinutes = spEarly->value();
    in.absentHours = spAbsent->value();
    in.leaveHours = spLeave->value();
    in.overtimeHours = spOvertime->value();
    in.workHours = spWork->value();
    in.abnormal = rbAbnormal->isChecked();
    return in;
}

// The message comes first and m_result is set only after it, so an exception while the text is
// made leaves the result unset. It must be set before accept, since the caller looks at it once
// exec returns; btnClose goes to reject and never touches it.
void TFrmUbProc::btnOkClick()
{
    const QuickFilterInput in = input();
    Msg::information(QuickFilter::text(in));
    m_result = in;
    accept();
}
