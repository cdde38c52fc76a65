/*
 * Edits the attendance rules of the account and the list of night allowance steps that belongs to
 * them. The rules dialog loads both into members when it is built, and adding, changing or
 * deleting a step touches only the list in memory. OK writes rules and steps together in one
 * save() call, so cancelling drops step changes as well. A second, small dialog edits a single
 * step and hands it back by value once it has passed the store's check. After each change the
 * table is rebuilt from the list, so a table row and a list index mean the same step.
 */
#include "attendance_results/windows/frmattrules.h"

#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "kernel/clocktime.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QSpinBox *minutesEdit(QWidget *parent)
{
    auto *e = new QSpinBox(parent);
    // The upper limit is the number of minutes in a day, 24 times 60.
    e->setRange(0, 1440);
    return e;
}

QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field could
        // then press one of them.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

}  // namespace

// ---- 夜勤补贴规则

TFrmNightFeeRule_ad::TFrmNightFeeRule_ad(const QString &caption, const NightStep &step, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    edtNightTime = new QLineEdit(this);
    // The mask takes digits around a fixed colon but does not limit them to real clock times, so
    // "99:99" can be typed; the text goes through NormalizedClock() and checkStep() before it is
    // accepted.
    edtNightTime->setInputMask(QStringLiteral("99:99"));
    edtNightTime->setText(step.nightTime);
    edtNightAmt = new QLineEdit(this);
    // Up to 16 digits with at most two decimals can be typed: "12.50" fits, "12.505" does not. An
    // empty field passes the pattern too.
    edtNightAmt->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,16}(\\.\\d{0,2})?")), edtNightAmt));
    // A step without an amount shows an empty field, which keeps it apart from an amount of zero.
    edtNightAmt->setText(step.nightAmt ? step.nightAmt->toString() : QString());
    cbxNextDay = new QCheckBox(QStringLiteral("是否跨天"), this);
    cbxNextDay->setChecked(step.nextDay);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("超过："), edtNightTime);
    form->addRow(QStringLiteral("补贴金额："), edtNightAmt);
    form->addRow(QString(), cbxNextDay);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({btnOk, btnCancel}));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmNightFeeRule_ad::okClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

// Builds the step from the controls at each call. okClick() checks one such result and the caller
// fetches another after the dialog has closed, which works because the controls still hold their
// values then.
NightStep TFrmNightFeeRule_ad::step() const
{
    NightStep s;
    s.nightTime = NormalizedClock(edtNightTime->text());
    s.nightAmt = Decimal::parse(edtNightAmt->text());
    s.nextDay = cbxNextDay->isChecked();
    return s;
}

void TFrmNightFeeRule_ad::okClick()
{
    // A refused step keeps the dialog open, so addStep() and editStep() receive only steps that
    // passed checkStep(). Refusals that do not name the amount put the focus on the time.
    if (const auto refused = AttRulesStore::checkStep(step())) {
        Msg::error(refused->message);
        (refused->field == QLatin1String("nightamt") ? edtNightAmt : edtNightTime)->setFocus();
        return;
    }
    accept();
}

void TFrmNightFeeRule_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// ---- 考勤规则

TFrmAttRules::TFrmAttRules(QWidget *parent) : QDialog(parent)
{
    // The title is more than a label: okClick() looks up the edit right by it, and the step
    // dialogs build their captions from it. Changing it changes which right is read.
    setWindowTitle(QStringLiteral("考勤规则"));
    AttRulesStore store(DMSYS->ADOConnection1, AccountCode);
    m_rules = store.loadRules();
    m_steps = store.loadSteps();

    auto *general = new QGroupBox(QStringLiteral("一般"), this);
    auto *gl = new QHBoxLayout(general);
    edtMinSpace = minutesEdit(general);
    gl->addWidget(new QLabel(QStringLiteral("时段内最小刷卡间隔"), general));
    gl->addWidget(edtMinSpace);
    gl->addWidget(new QLabel(QStringLiteral("分钟"), general));
    gl->addStretch();

    auto *late = new QGroupBox(QStringLiteral("迟到早退定义"), this);
    auto *ll = new QGridLayout(late);
    edtDLate = minutesEdit(late);
    edtDLear = minutesEdit(late);
    ll->addWidget(new QLabel(QStringLiteral("迟到定义: 上班卡超过规定上班时间"), late), 0, 0);
    ll->addWidget(edtDLate, 0, 1);
    ll->addWidget(new QLabel(QStringLiteral("分钟以上"), late), 0, 2);
    ll->addWidget(new QLabel(QStringLiteral("早退定义: 下班卡早于规定下班时间"), late), 1, 0);
    ll->addWidget(edtDLear, 1, 1);
    ll->addWidget(new QLabel(QStringLiteral("分钟以上"), late), 1, 2);

    cbxNightFee = new QCheckBox(QStringLiteral("启用夜勤补贴规则(夜班或加班超过的时间及补助规定) "), this);
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("超过"), QStringLiteral("补贴金额"), QStringLiteral("是否跨天")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionsClickable(false);
    DBGrid1->verticalHeader()->setVisible(false);
    FitTableToColumns(DBGrid1);
    btnAdd = new QPushButton(QStringLiteral("增加"), this);
    btnEdit = new QPushButton(QStringLiteral("修改"), this);
    btnDelete = new QPushButton(QStringLiteral("删除"), this);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);

    auto *stepButtons = new QVBoxLayout;
    // These buttons stand beside the table and do not go through buttonRow(), so auto-default is
    // switched off here as well.
    for (QPushButton *b : {btnAdd, btnEdit, btnDelete}) {
        b->setAutoDefault(false);
        stepButtons->addWidget(b);
    }
    stepButtons->addStretch();
    auto *stepRow = new QHBoxLayout;
    stepRow->addWidget(DBGrid1, 1);
    stepRow->addLayout(stepButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(late);
    layout->addWidget(cbxNightFee);
    layout->addLayout(stepRow);
    layout->addLayout(buttonRow({btnOk, btnCancel}));

    edtMinSpace->setValue(m_rules.minSpace);
    edtDLate->setValue(m_rules.dLate);
    edtDLear->setValue(m_rules.dLear);
    if (m_rules.enaNightFee) {
        cbxNightFee->setChecked(*m_rules.enaNightFee);
    } else {
        // stored as undecided: shown so until the user decides
        cbxNightFee->setTristate(true);
        // The partly checked state stands for a setting with no value. Once the user clicks it
        // away the box drops to two states, so undecided cannot be chosen again by hand.
        cbxNightFee->setCheckState(Qt::PartiallyChecked);
        connect(cbxNightFee, &QCheckBox::stateChanged, this, [this](int state) {
            if (state != Qt::PartiallyChecked)
                cbxNightFee->setTristate(false);
        });
    }
    showSteps(0);

    connect(btnAdd, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttRules::addStep));
    connect(btnEdit, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttRules::editStep));
    connect(btnDelete, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttRules::deleteStep));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttRules::okClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);
}

AttRulesRow TFrmAttRules::rules() const
{
    // The copy starts from the loaded row, so whatever it holds besides the four values set below
    // is passed back to the store unchanged.
    AttRulesRow r = m_rules;
    r.minSpace = edtMinSpace->value();
    r.dLate = edtDLate->value();
    r.dLear = edtDLear->value();
    // The partly checked state must be tested first: isChecked() is true for it as well, so an
    // undecided setting would be saved as switched on.
    if (cbxNightFee->checkState() == Qt::PartiallyChecked)
        r.enaNightFee.reset();
    else
        r.enaNightFee = cbxNightFee->isChecked();
    return r;
}

void TFrmAttRules::showSteps(int select)
{
    // Table rows follow the order of m_steps exactly, and currentStep() relies on that when it
    // uses a row number as a list index.
    DBGrid1->setRowCount(int(m_steps.size()));
    for (int i = 0; i < m_steps.size(); ++i) {
        const NightStep &s = m_steps.at(i);
        auto *time = new QTableWidgetItem(s.nightTime);
        auto *amount = new QTableWidgetItem(s.nightAmt ? s.nightAmt->toString(2) : QString());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *nextDay = new QTableWidgetItem;
        // Leaving out the user-checkable flag makes the box a display only; the value changes
        // through the step dialog.
        nextDay->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        nextDay->setCheckState(s.nextDay ? Qt::Checked : Qt::Unchecked);
        DBGrid1->setItem(i, 0, time);
        DBGrid1->setItem(i, 1, amount);
        DBGrid1->setItem(i, 2, nextDay);
    }
    // The wanted row is held within the list: after the last of three steps is deleted, select is
    // 2 and the clamp gives 1. An empty list skips this, since clamp needs an upper bound not
    // below the lower one.
    if (!m_steps.isEmpty())
        DBGrid1->selectRow(std::clamp(select, 0, int(m_steps.size()) - 1));
}

int TFrmAttRules::currentStep() const
{
    const int row = DBGrid1->currentRow();
    // Falls back to the first step when no table row is current. For an empty list this is still
    // 0, so callers must test for that before they use the index.
    return row >= 0 && row < m_steps.size() ? row : 0;
}

void TFrmAttRules::addStep()
{
    TFrmNightFeeRule_ad dialog(windowTitle() + QStringLiteral("增加"), NightStep(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NightStep added = dialog.step();
    m_steps << added;
    // Sorting may move the new step, so its place is searched for afterwards by time and next-day
    // mark together. If several steps share both, the last of them is selected.
    SortNightSteps(m_steps);
    int at = 0;
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps.at(i).nightTime == added.nightTime && m_steps.at(i).nextDay == added.nextDay)
            at = i;
    showSteps(at);
}

void TFrmAttRules::editStep()
{
    if (m_steps.isEmpty()) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return;
    }
    const int row = currentStep();
    TFrmNightFeeRule_ad dialog(windowTitle() + QStringLiteral("修改"), m_steps.at(row), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_steps[row] = dialog.step();
    // A copy is kept because after the sort the same index may hold another step.
    const NightStep edited = m_steps.at(row);
    SortNightSteps(m_steps);
    int at = 0;
    for (int i = 0; i < m_steps.size(); ++i)
        if (m_steps.at(i).nightTime == edited.nightTime && m_steps.at(i).nextDay == edited.nextDay)
            at = i;
    showSteps(at);
}

void TFrmAttRules::deleteStep()
{
    if (m_steps.isEmpty()) {
        Msg::error(QStringLiteral("没有记录可操作!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    // The same index is selected again after the removal, which lands on the step that moved up.
    // Deleting index 1 of three selects what was index 2.
    const int row = currentStep();
    m_steps.removeAt(row);
    showSteps(row);
}

void TFrmAttRules::okClick()
{
    // the rules are every workstation's: the edit right is read again where
    // they are written
    if (!LoadWindowRights(windowTitle()).edit) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    try {
        // save() returns the row that replaces m_rules; if it throws, the assignment does not
        // happen and the loaded row stays. Only AttRulesRefused is handled here, so other
        // exceptions go on to the guarded slot.
        m_rules = AttRulesStore(DMSYS->ADOConnection1, AccountCode).save(rules(), m_steps);
    } catch (const AttRulesRefused &refused) {
        Msg::error(refused.message);
        // The refusal names a column, and each one is matched to its control. Any other name is
        // taken to concern the steps, so the focus goes to the table.
        if (refused.field == QLatin1String("Ena_NightFee"))
            cbxNightFee->setFocus();
        else if (refused.field == QLatin1String("minspace"))
            edtMinSpace->setFocus();
        else if (refused.field == QLatin1String("dlate"))
            edtDLate->setFocus();
        else if (refused.field == QLatin1String("dlear"))
            edtDLear->setFocus();
        else
            DBGrid1->setFocus();
        return;
    }
    accept();
}

void TFrmAttRules::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

void ShowAttRules()
{
    TFrmAttRules dialog(QApplication::activeWindow());
    dialog.exec();
}
