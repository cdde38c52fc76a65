/*
 * Lists the largest or smallest value of each daily figure with its holder and lets the user
 * choose one row. Each click on a radio button reads the list anew through load, which fills the
 * grid by the order of kColumns. locateClick copies the current row into m_target and accepts; the
 * caller then fetches it with target, which stays empty when the dialog is left by 退出.
 */
#include "attendance_results/windows/frmmaxmin.h"

#include "attendance_results/dailyextremes.h"
#include "core/dmsys.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is fixed: locateClick picks its cells by position, with 0 for the item, 1 for the
// value and 2 for the employee number. Moving an entry means changing those numbers as well.
const QList<QPair<QString, QString>> kColumns = {
    {QStringLiteral("item"), QStringLiteral("项目")},         {QStringLiteral("val"), QStringLiteral("值")},
    {QStringLiteral("emp_no"), QStringLiteral("员工工号")},   {QStringLiteral("emp_name"), QStringLiteral("员工姓名")},
    {QStringLiteral("dept_no"), QStringLiteral("部门编号")},  {QStringLiteral("deptment"), QStringLiteral("部门名称")},
};

// Null becomes empty text and blanks at the ends are cut. locateClick takes its texts from the
// cells, so the target carries the values in this form.
QString cellText(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

TFrmMaxMin::TFrmMaxMin(const QString &accountCode, QWidget *parent) : QDialog(parent), m_accountCode(accountCode)
{
    setWindowTitle(QStringLiteral("最大最小值"));
    rbMax = new QRadioButton(QStringLiteral("最大值"), this);
    rbMin = new QRadioButton(QStringLiteral("最小值"), this);
    auto *group = new QButtonGroup(this);
    group->addButton(rbMax);
    group->addButton(rbMin);
    rbMax->setChecked(true);
    auto *top = new QHBoxLayout;
    top->addWidget(rbMax);
    top->addWidget(rbMin);
    top->addStretch();

    Grid = new QTableWidget(0, int(kColumns.size()), this);
    QStringList titles;
    for (const auto &c : kColumns)
        titles << c.second;
    Grid->setHorizontalHeaderLabels(titles);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();

    btnLocate = new QPushButton(QStringLiteral("定位到"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    auto *keys = new QHBoxLayout;
    keys->addStretch();
    keys->addWidget(btnLocate);
    keys->addWidget(btnExit);

    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Grid);
    all->addLayout(keys);
    resize(640, 420);

    // clicked comes from the user and not from setChecked, so the constructor has to load the
    // first list itself at its end.
    connect(rbMax, &QRadioButton::clicked, this, [this] { runGuarded([this] { load(true); }); });
    connect(rbMin, &QRadioButton::clicked, this, [this] { runGuarded([this] { load(false); }); });
    connect(btnLocate, &QPushButton::clicked, this, guardedSlot(this, &TFrmMaxMin::locateClick));
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { runGuarded([this] { locateClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    runGuarded([this] { load(true); });
}

void TFrmMaxMin::load(bool largest)
{
    const RowSet rows = DailyExtremes::read(DMSYS->ADOConnection1, m_accountCode, largest);
    // Going through zero rows drops the old cells before the new ones are set.
    Grid->setRowCount(0);
    Grid->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < kColumns.size(); ++c)
            Grid->setItem(r, c, new QTableWidgetItem(cellText(rows.value(r, kColumns.at(c).first))));
    // Makes the first row current, so 定位到 works without a click in the grid.
    if (rows.rowCount() > 0)
        Grid->selectRow(0);
}

void TFrmMaxMin::locateClick()
{
    const int r = Grid->currentRow();
    // With an empty grid currentRow is -1 and the dialog stays open.
    if (r < 0 || r >= Grid->rowCount())
        return;
    m_target = Target{Grid->item(r, 2)->text(), Grid->item(r, 0)->text(), Grid->item(r, 1)->text()};
    accept();
}
