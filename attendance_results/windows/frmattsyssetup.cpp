/*
 * Shows one settings record on four tab pages and writes it back when the user confirms. The
 * constructor builds the controls and fills them from the store through showValues; values reads
 * them back into a new SysSetup, so the two methods have to cover the same members. okClick checks
 * the edit right, saves the record, hands it to the login state and accepts, while a refusal from
 * the store leads the user to the control concerned. Accepting and rejecting both end in done,
 * which reloads the shared UseFuzzyShift flag from the stored row.
 */
#include "attendance_results/windows/frmattsyssetup.h"

#include "core/configpaths.h"
#include "core/dmsys.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/unsavedchanges.h"
#include "database/dberror.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The button ids are the caption positions, 0 for the first, and these ids are what showValues and
// values exchange with the stored settings. Reordering the captions would change the meaning of
// numbers already stored.
QButtonGroup *radioGroup(QWidget *box, const QStringList &captions, QBoxLayout *layout)
{
    // Exclusivity comes from the group rather than from the parent widget: the two rows of buttons
    // in 节假日上班处理方法 share one box and still keep a choice each.
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *rb = new QRadioButton(captions.at(i), box);
        group->addButton(rb, i);
        layout->addWidget(rb);
    }
    return group;
}

// The box is returned for the caller's layout, so the group comes back through a reference to the
// caller's pointer; the member passed in has no usable value before this call.
QGroupBox *radioBox(QWidget *parent, const QString &title, const QStringList &captions, QButtonGroup *&group)
{
    auto *box = new QGroupBox(title, parent);
    auto *layout = new QHBoxLayout(box);
    group = radioGroup(box, captions, layout);
    layout->addStretch();
    return box;
}

// An id that no button carries changes nothing. A group without a choice then stays without one,
// and values reports 0 for it.
void check(QButtonGroup *group, int id)
{
    if (QAbstractButton *b = group->button(id))
        b->setChecked(true);
}

QLineEdit *priceEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    // Up to 14 digits before the point and 4 after it, both optional: 0.5825 can be typed, a fifth
    // decimal or a minus sign cannot.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,14}(\\.\\d{0,4})?")), e));
    e->setAlignment(Qt::AlignRight);
    return e;
}

// Text that does not parse becomes a default Decimal instead of an error, so values can be called
// while a price is half typed.
Decimal priceOf(const QLineEdit *e)
{
    return Decimal::parse(e->text()).value_or(Decimal());
}

}  // namespace

// The controls have to exist before showValues at the end, which writes to them without a null
// check. An exception from the load leaves the constructor, so no dialog opens.
TFrmAttSysSetup::TFrmAttSysSetup(QWidget *parent) : QDialog(parent)
{
    // The title is also the name okClick passes to LoadWindowRights; a changed title would look up
    // the rights of another window.
    setWindowTitle(QStringLiteral("系统设置"));
    PageControl1 = new QTabWidget(this);

    // 常规设置
    auto *general = new QWidget(PageControl1);
    auto *gl = new QVBoxLayout(general);
    cbxShowNav = new QCheckBox(QStringLiteral("进入系统后显示系统导航面板"), general);
    cbxIDReader = new QCheckBox(QStringLiteral("有二代身份证阅读器"), general);
    auto *brand = new QGroupBox(QStringLiteral("品牌："), general);
    auto *bl = new QVBoxLayout(brand);
    rbCvr100u = new QRadioButton(QStringLiteral("华视CVR-100U"), brand);
    rbCvr100u->setChecked(true);
    cbxIDRAsPhoto = new QCheckBox(QStringLiteral("人事档案采用身份证照片"), brand);
    bl->addWidget(rbCvr100u);
    bl->addWidget(cbxIDRAsPhoto);
    cbxLzApprove = new QCheckBox(QStringLiteral("离职需要审核"), general);
    gl->addWidget(cbxShowNav);
    gl->addWidget(cbxIDReader);
    gl->addWidget(brand);
    gl->addWidget(cbxLzApprove);
    gl->addStretch();
    PageControl1->addTab(general, QStringLiteral("常规设置"));

    // 人事管理
    auto *hr = new QWidget(PageControl1);
    auto *hl = new QGridLayout(hr);
    edtPhotoDir = new QLineEdit(hr);
    edtPhotoDir->setMaxLength(100);
    btnPhotoDir = new QPushButton(QStringLiteral("更改..."), hr);
    edtScanDir = new QLineEdit(hr);
    edtScanDir->setMaxLength(100);
    btnScanDir = new QPushButton(QStringLiteral("更改..."), hr);
    hl->addWidget(new QLabel(QStringLiteral("员工照片路径:"), hr), 0, 0);
    hl->addWidget(edtPhotoDir, 0, 1, 1, 2);
    hl->addWidget(btnPhotoDir, 0, 3);
    hl->addWidget(new QLabel(QStringLiteral("扫描件文件路径:"), hr), 1, 0);
    hl->addWidget(edtScanDir, 1, 1, 1, 2);
    hl->addWidget(btnScanDir, 1, 3);
    // Pointers to the Reminder members, so the loop fills in trialWarn and the others themselves;
    // copies would leave their widget pointers unset.
    const std::pair<Reminder *, QString> reminders[] = {
        {&trialWarn, QStringLiteral("是否启用【试用到期】提醒")},
        {&sqlzWarn, QStringLiteral("是否启用【申请离职到期】提醒")},
        {&birthdayWarn, QStringLiteral("是否启用【生日到期】提醒")},
        {&htWarn, QStringLiteral("是否启用【合同到期】提醒")},
        {&carBxWarn, QStringLiteral("是否启用【汽车保险到期】提醒")},
        {&carNjWarn, QStringLiteral("是否启用【汽车年检到期】提醒")},
    };
    // Rows 0 and 1 hold the two folders, so the six reminders take rows 2 to 7 and the stretch
    // goes to row 8, which keeps the lines together at the top.
    int row = 2;
    for (const auto &[r, caption] : reminders) {
        r->enable = new QCheckBox(caption, hr);
        r->days = new QSpinBox(hr);
        r->days->setRange(0, 9999);
        hl->addWidget(r->enable, row, 0);
        hl->addWidget(new QLabel(QStringLiteral("提前"), hr), row, 1, Qt::AlignRight);
        hl->addWidget(r->days, row, 2);
        hl->addWidget(new QLabel(QStringLiteral("天开始提醒"), hr), row, 3);
        ++row;
    }
    hl->setRowStretch(row, 1);
    PageControl1->addTab(hr, QStringLiteral("人事管理"));

    // 宿舍管理
    auto *dorm = new QWidget(PageControl1);
    auto *dl = new QGridLayout(dorm);
    edtElectric = priceEdit(dorm);
    edtHotWater = priceEdit(dorm);
    edtCoolWater = priceEdit(dorm);
    const std::tuple<QString, QLineEdit *, QString> prices[] = {
        {QStringLiteral("电费:"), edtElectric, QStringLiteral("/度")},
        {QStringLiteral("热水:"), edtHotWater, QStringLiteral("/方")},
        {QStringLiteral("冷水:"), edtCoolWater, QStringLiteral("/方")},
    };
    row = 0;
    for (const auto &[label, edit, unit] : prices) {
        dl->addWidget(new QLabel(label, dorm), row, 0);
        dl->addWidget(edit, row, 1);
        dl->addWidget(new QLabel(unit, dorm), row, 2);
        ++row;
    }
    dl->setRowStretch(row, 1);
    PageControl1->addTab(dorm, QStringLiteral("宿舍管理"));

    // 考勤设置: what the calculation and the month totals read
    auto *att = new QWidget(PageControl1);
    auto *al = new QVBoxLayout(att);
    al->addWidget(radioBox(att, QStringLiteral("出勤制度"),
                           {QStringLiteral("五天制"), QStringLiteral("五天半制"), QStringLiteral("六天制")}, grpWeekRule));
    al->addWidget(radioBox(att, QStringLiteral("考勤计算采用班次"), {QStringLiteral("精确班次"), QStringLiteral("模糊班次")},
                           grpUseFuzzy));
    const QStringList restWays = {QStringLiteral("作为休息日加班"), QStringLiteral("作为正常上班"), QStringLiteral("计为零")};
    const QStringList holidayWays = {QStringLiteral("作为节假日加班"), QStringLiteral("作为正常上班"), QStringLiteral("计为零")};
    auto *rest = new QGroupBox(QStringLiteral("休息日上班处理方法"), att);
    auto *rl = new QHBoxLayout(rest);
    rl->addWidget(new QLabel(QStringLiteral("如果有上班："), rest));
    grpRestOvertime = radioGroup(rest, restWays, rl);
    rl->addStretch();
    al->addWidget(rest);
    auto *holiday = new QGroupBox(QStringLiteral("节假日上班处理方法"), att);
    auto *hol = new QGridLayout(holiday);
    auto *withWork = new QHBoxLayout;
    withWork->addWidget(new QLabel(QStringLiteral("如果有上班："), holiday));
    grpHoverTimes1 = radioGroup(holiday, holidayWays, withWork);
    withWork->addStretch();
    auto *withoutWork = new QHBoxLayout;
    withoutWork->addWidget(new QLabel(QStringLiteral("如果没上班："), holiday));
    grpHoverTimes0 = radioGroup(holiday, holidayWays, withoutWork);
    withoutWork->addStretch();
    hol->addLayout(withWork, 0, 0);
    hol->addLayout(withoutWork, 1, 0);
    al->addWidget(holiday);

    auto *misc = new QGridLayout;
    cbxDeptTree = new QCheckBox(QStringLiteral("日出勤记录使用部门树方式"), att);
    cbxEnableAbsent = new QCheckBox(QStringLiteral("启用旷工登记"), att);
    cbxJbApply = new QCheckBox(QStringLiteral("启用加班申请登记"), att);
    lblJbTime = new QLabel(QStringLiteral("未经登记的加班之下班时间最迟不得超过"), att);
    edtJbTime = new QLineEdit(att);
    // The mask admits digits around the colon but does not check their range. Qt leaves blanks out
    // of text(), so an empty field reads as ":" and not as an empty string.
    edtJbTime->setInputMask(QStringLiteral("99:99"));
    edtJbTime->setMaximumWidth(80);
    cbxAdjHalf = new QCheckBox(QStringLiteral("统计月考勤时对上班天数做半天调整"), att);
    lblAdjHalf1 = new QLabel(QStringLiteral("调整条件： 上班天数小于"), att);
    edtAdjHalfCd = new QSpinBox(att);
    edtAdjHalfCd->setRange(0, 31);
    lblAdjHalf2 = new QLabel(QStringLiteral("天"), att);
    cbxLeaveUnit = new QComboBox(att);
    cbxLeaveUnit->addItems(LeaveUnits());
    misc->addWidget(cbxDeptTree, 0, 0, 1, 4);
    misc->addWidget(cbxEnableAbsent, 1, 0, 1, 4);
    misc->addWidget(cbxJbApply, 2, 0);
    misc->addWidget(lblJbTime, 2, 1);
    misc->addWidget(edtJbTime, 2, 2);
    misc->addWidget(cbxAdjHalf, 3, 0);
    misc->addWidget(lblAdjHalf1, 3, 1);
    misc->addWidget(edtAdjHalfCd, 3, 2);
    misc->addWidget(lblAdjHalf2, 3, 3);
    misc->addWidget(new QLabel(QStringLiteral("请假登记单位："), att), 4, 0);
    misc->addWidget(cbxLeaveUnit, 4, 1);
    al->addLayout(misc);
    auto *note = new QLabel(QStringLiteral("说明： “统计月考勤时对上班天数做半天调整”，是表示当上班天数不足规定天数时，"
                                           "可用加班钟来补足，以半天为单位。"),
                            att);
    note->setWordWrap(true);
    al->addWidget(note);
    al->addStretch();
    PageControl1->addTab(att, QStringLiteral("考勤设置"));

    QHBoxLayout *buttons = OkCancelRow(this, btnOk, btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("选择目录"), start, QFileDialog::ShowDirsOnly);
    };
    // These are the three boxes updateEnabled reads; a further box used there has to be connected
    // here too.
    for (QCheckBox *c : {cbxIDReader, cbxJbApply, cbxAdjHalf})
        connect(c, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(btnPhotoDir, &QPushButton::clicked, this, [this] { changeFolder(edtPhotoDir, true); });
    connect(btnScanDir, &QPushButton::clicked, this, [this] { changeFolder(edtScanDir, false); });
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmAttSysSetup::okClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    new CloseQuestion(this, btnOk, btnCancel);

    showValues(SysSetupStore(DMSYS->ADOConnection1).load());
}

// The counterpart of values: a member added to SysSetup has to be handled in both, otherwise
// okClick would pass its default to save in place of the loaded value.
void TFrmAttSysSetup::showValues(const SysSetup &s)
{
    cbxShowNav->setChecked(s.showNav);
    cbxIDReader->setChecked(s.idReader);
    cbxIDRAsPhoto->setChecked(s.idrAsPhoto);
    cbxLzApprove->setChecked(s.lzApprove);
    edtPhotoDir->setText(s.empPhotoDir);
    edtScanDir->setText(s.scanFileDir);
    // One entry per reminder: its widgets, the switch and the days. The spin box clamps to its
    // range, so a stored 12000 would show, and be read back, as 9999.
    const std::tuple<Reminder *, bool, int> reminders[] = {
        {&trialWarn, s.trialWarn, s.trialWarnDays},       {&sqlzWarn, s.sqlzWarn, s.sqlzWarnDays},
        {&birthdayWarn, s.birthdayWarn, s.birthdayWarnDays}, {&htWarn, s.htWarn, s.htWarnDays},
        {&carBxWarn, s.carBxWarn, s.carBxWarnDays},       {&carNjWarn, s.carNjWarn, s.carNjWarnDays},
    };
    for (const auto &[r, on, days] : reminders) {
        r->enable->setChecked(on);
        r->days->setValue(days);
    }
    edtElectric->setText(s.pElectric.toString());
    edtHotWater->setText(s.pHotWater.toString());
    edtCoolWater->setText(s.pCoolWater.toString());
    check(grpWeekRule, s.weekRule);
    check(grpUseFuzzy, s.useFuzzy);
    check(grpRestOvertime, s.restOvertime);
    check(grpHoverTimes1, s.hoverTimes1);
    check(grpHoverTimes0, s.hoverTimes0);
    cbxDeptTree->setChecked(s.deptTreeMode);
    cbxEnableAbsent->setChecked(s.enableAbsent);
    cbxJbApply->setChecked(s.enableJbApply);
    edtJbTime->setText(s.timeJbApply);
    cbxAdjHalf->setChecked(s.adjHalf);
    edtAdjHalfCd->setValue(s.adjHalfCd);
    // A stored unit that is not in the list gives -1 and the first entry is shown instead;
    // confirming the dialog then saves that first unit.
    const int unit = cbxLeaveUnit->findText(s.leaveUnit);
    cbxLeaveUnit->setCurrentIndex(unit < 0 ? 0 : unit);
    // toggled fires on a change of state alone, so a box that already had the loaded state has not
    // updated its dependants; this call settles them.
    updateEnabled();
}

// Reads the controls whether or not they are enabled, so an option that is switched off hands its
// detail values on unchanged. Nothing is checked here; refusals come from the save in okClick.
SysSetup TFrmAttSysSetup::values() const
{
    SysSetup s;
    s.showNav = cbxShowNav->isChecked();
    s.idReader = cbxIDReader->isChecked();
    s.idrAsPhoto = cbxIDRAsPhoto->isChecked();
    s.lzApprove = cbxLzApprove->isChecked();
    s.empPhotoDir = edtPhotoDir->text().trimmed();
    s.scanFileDir = edtScanDir->text().trimmed();
    // Here the tuples hold pointers into s, so the loop writes through them into the record being
    // built.
    const std::tuple<const Reminder *, bool *, int *> reminders[] = {
        {&trialWarn, &s.trialWarn, &s.trialWarnDays},          {&sqlzWarn, &s.sqlzWarn, &s.sqlzWarnDays},
        {&birthdayWarn, &s.birthdayWarn, &s.birthdayWarnDays}, {&htWarn, &s.htWarn, &s.htWarnDays},
        {&carBxWarn, &s.carBxWarn, &s.carBxWarnDays},          {&carNjWarn, &s.carNjWarn, &s.carNjWarnDays},
    };
    for (const auto &[r, on, days] : reminders) {
        *on = r->enable->isChecked();
        *days = r->days->value();
    }
    s.pElectric = priceOf(edtElectric);
    s.pHotWater = priceOf(edtHotWater);
    s.pCoolWater = priceOf(edtCoolWater);
    // checkedId is -1 when a group has no choice; max turns that into 0, the first option. The
    // next four groups are treated alike.
    s.weekRule = std::max(0, grpWeekRule->checkedId());
    s.useFuzzy = std::max(0, grpUseFuzzy->checkedId());
    s.restOvertime = std::max(0, grpRestOvertime->checkedId());
    s.hoverTimes1 = std::max(0, grpHoverTimes1->checkedId());
    s.hoverTimes0 = std::max(0, grpHoverTimes0->checkedId());
    s.deptTreeMode = cbxDeptTree->isChecked();
    s.enableAbsent = cbxEnableAbsent->isChecked();
    s.enableJbApply = cbxJbApply->isChecked();
    s.timeJbApply = edtJbTime->text();
    s.adjHalf = cbxAdjHalf->isChecked();
    s.adjHalfCd = edtAdjHalfCd->value();
    s.leaveUnit = cbxLeaveUnit->currentText();
    return s;
}

void TFrmAttSysSetup::updateEnabled()
{
    // a switched-off option keeps its value
    cbxIDRAsPhoto->setEnabled(cbxIDReader->isChecked());
    lblJbTime->setEnabled(cbxJbApply->isChecked());
    edtJbTime->setEnabled(cbxJbApply->isChecked());
    for (QWidget *w : {static_cast<QWidget *>(lblAdjHalf1), static_cast<QWidget *>(edtAdjHalfCd),
                       static_cast<QWidget *>(lblAdjHalf2)})
        w->setEnabled(cbxAdjHalf->isChecked());
}

// Browsing starts at the typed folder or, without one, at the photo or scan folder from
// ConfigPaths, chosen by photos. Cancelling leaves the field as it was.
void TFrmAttSysSetup::changeFolder(QLineEdit *edit, bool photos)
{
    QString start = edit->text().trimmed();
    if (start.isEmpty())
        start = photos ? ConfigPaths::photoFolder(QString()) : ConfigPaths::scanFolder(QString());
    // Set before the browser opens, so the shared BrowseFolder holds the start folder even when
    // the user cancels.
    BrowseFolder = start;
    QString chosen = chooseFolder ? chooseFolder(start) : QString();
    if (chosen.isEmpty())
        return;
    // The path ends in a slash: D:/photos becomes D:/photos/, while a drive root such as D:/
    // already has one and stays.
    if (!chosen.endsWith(u'/'))
        chosen += u'/';
    edit->setText(chosen);
}

// Maps the field name carried by a SysSetupRefused to its control. Case is ignored; a name without
// an entry gives null, and okClick then shows the message without moving the focus.
QWidget *TFrmAttSysSetup::editorOf(const QString &field) const
{
    const QString f = field.toLower();
    if (f == QLatin1String("time_jbapply"))
        return edtJbTime;
    if (f == QLatin1String("empphotodir"))
        return edtPhotoDir;
    if (f == QLatin1String("scanfiledir"))
        return edtScanDir;
    if (f == QLatin1String("leave_unit"))
        return cbxLeaveUnit;
    if (f == QLatin1String("adj_half_cd"))
        return edtAdjHalfCd;
    if (f == QLatin1String("pelectric"))
        return edtElectric;
    if (f == QLatin1String("photwater"))
        return edtHotWater;
    if (f == QLatin1String("pcoolwater"))
        return edtCoolWater;
    return nullptr;
}

// The right is read before the save, and the login state and the closing follow a successful save.
// A refusal returns early and leaves the dialog open with the input intact.
void TFrmAttSysSetup::okClick()
{
    const SysSetup s = values();
    // the settings are every workstation's (the residents' charges read the
    // prices): the edit right is read again where they are written
    if (!LoadWindowRights(windowTitle()).edit) {
        Msg::error(QStringLiteral("你没有权限访问此功能!"));
        return;
    }
    try {
        SysSetupStore(DMSYS->ADOConnection1).save(s);
    } catch (const SysSetupRefused &refused) {
        Msg::error(refused.message);
        if (QWidget *w = editorOf(refused.field)) {
            // show the page that holds the editor
            for (int i = 0; i < PageControl1->count(); ++i)
                if (PageControl1->widget(i)->isAncestorOf(w))
                    PageControl1->setCurrentIndex(i);
            w->setFocus();
        }
        return;
    }
    // Reached after a save that did not throw, so the login state does not receive values the
    // store refused.
    ApplySettingsToLoginState(s);
    accept();
}

void TFrmAttSysSetup::done(int result)
{
    // however the dialog closes, the calculation's shift matching follows
    // what is stored
    try {
        // Read from the store instead of the controls, so cancelling does not carry an unsaved
        // choice over. 1 is 模糊班次 and gives true, 0 gives false; a DbError leaves the flag as it
        // was and the dialog still closes.
        UseFuzzyShift = SysSetupStore(DMSYS->ADOConnection1).storedUseFuzzy() == 1;
    } catch (const DbError &) {
    }
    QDialog::done(result);
}

// When EnterToNextControl returns true the event ends here, so QDialog does not press its default
// button on Enter.
void TFrmAttSysSetup::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

// The dialog lives on the stack and exec blocks, so done has run by the time this returns.
void ShowAttSysSetup()
{
    TFrmAttSysSetup dialog(QApplication::activeWindow());
    dialog.exec();
}
