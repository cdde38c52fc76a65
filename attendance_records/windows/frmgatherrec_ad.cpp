#include "attendance_records/windows/frmgatherrec_ad.h"

#include "attendance_records/punchstore.h"
#include "core/changeddays.h"
#include "core/dmsys.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/ui/formhelpers.h"
#include "core/ui/frmprogress.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/persondialogs.h"
#include "database/dberror.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("刷卡记录维护");

PunchStore store()
{
    return PunchStore(DMSYS->ADOConnection1, AccountCode);
}

QLineEdit *clockEdit(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setInputMask(QStringLiteral("00:00"));
    e->setMaxLength(5);
    e->setMaximumWidth(60);
    return e;
}

// The masked edit shows ":" when nothing was typed: that is an empty slot.
QString slotText(const QLineEdit *edit)
{
    const QString t = edit->text().trimmed();
    return t == QLatin1String(":") ? QString() : t;
}

QDateEdit *dateEdit(QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

}  // namespace

TFrmGatherRec_ad::TFrmGatherRec_ad(const QString &mode, const QString &caption, QWidget *parent)
    : QDialog(parent), m_random(SignCards::RunRandom())
{
    build();
    setWindowTitle(mode.toUpper() == QLatin1String("APPEND") ? caption : kCaption);

    const QDate today = QDate::currentDate();
    dtpFrom->setDate(today);
    dtpTo->setDate(today);
    // sign-cards of the B books do not count by default
    btnCountAllClick(DMSYS->BBookMode == 0);
    runGuarded([this] {
        FillDBComboBox(cbxReason, QStringLiteral("select reason from qkcode"), QStringLiteral("reason"));
        cbxReason->setCurrentIndex(-1);
    });
    btnLoadShift->setEnabled(static_cast<bool>(SignCardHooks::pickShift));

    connect(dtpFrom, &QDateEdit::dateChanged, this, guardedSlot(this, &TFrmGatherRec_ad::dateChange));
    connect(dtpTo, &QDateEdit::dateChanged, this, guardedSlot(this, &TFrmGatherRec_ad::dateChange));
    // persons chosen before the form opened show their punches at once
    runGuarded([this] { refreshExisting(); });
    ApplyUserIme(this);
}

void TFrmGatherRec_ad::build()
{
    auto *main = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(QStringLiteral(" 人工签卡 "), this);
    auto *g = new QGridLayout(GroupBox1);

    btnSelect = new QPushButton(QStringLiteral("选择人员..."), GroupBox1);
    btnSelect->setAutoDefault(false);
    g->addWidget(btnSelect, 0, 0, 1, 2);

    auto *dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("刷卡日期:"), GroupBox1));
    dtpFrom = dateEdit(GroupBox1);
    dates->addWidget(dtpFrom);
    dates->addWidget(new QLabel(QStringLiteral("至"), GroupBox1));
    dtpTo = dateEdit(GroupBox1);
    dates->addWidget(dtpTo);
    dates->addStretch();
    g->addLayout(dates, 1, 0, 1, 8);

    const QString periods[3] = {QStringLiteral("第一时段"), QStringLiteral("第二时段"), QStringLiteral("第三时段")};
    for (int slot = 0; slot < SignCards::kSlotCount; ++slot) {
        const int period = slot / 2;
        const int row = 2 + period;
        const int col = SignCards::IsOnDutySlot(slot) ? 0 : 4;
        if (SignCards::IsOnDutySlot(slot))
            g->addWidget(new QLabel(periods[period], GroupBox1), row, col);
        auto *caption = new QLabel(SignCards::IsOnDutySlot(slot) ? QStringLiteral("上班") : QStringLiteral("下班"),
                                   GroupBox1);
        edtTimes[slot] = clockEdit(GroupBox1);
        auto *cell = new QHBoxLayout;
        cell->addWidget(caption);
        cell->addWidget(edtTimes[slot]);
        if (slot > 0) {
            cbxNextDay[slot] = new QCheckBox(QStringLiteral("跨天"), GroupBox1);
            cell->addWidget(cbxNextDay[slot]);
        }
        cbxCounts[slot] = new QCheckBox(QStringLiteral("计签卡次数"), GroupBox1);
        cell->addWidget(cbxCounts[slot]);
        cell->addStretch();
        g->addLayout(cell, row, col + 1, 1, 3);
        edtTimes[slot]->installEventFilter(this);
    }

    auto *countRow = new QHBoxLayout;
    btnCountAll = new QPushButton(QStringLiteral("全部计签卡次数"), GroupBox1);
    btnCountNone = new QPushButton(QStringLiteral("全部不计签卡次数"), GroupBox1);
    btnCountAll->setAutoDefault(false);
    btnCountNone->setAutoDefault(false);
    countRow->addWidget(btnCountAll);
    countRow->addWidget(btnCountNone);
    countRow->addStretch();
    btnLoadShift = new QPushButton(QStringLiteral("加载班次时间..."), GroupBox1);
    btnLoadShift->setAutoDefault(false);
    countRow->addWidget(btnLoadShift);
    g->addLayout(countRow, 5, 0, 1, 8);

    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(new QLabel(QStringLiteral("签卡原因:"), GroupBox1));
    cbxReason = new QComboBox(GroupBox1);
    cbxReason->setMinimumWidth(160);
    reasonRow->addWidget(cbxReason);
    reasonRow->addWidget(new QLabel(QStringLiteral("流水号:"), GroupBox1));
    edtItemNo = new QSpinBox(GroupBox1);
    edtItemNo->setRange(0, 10000);
    edtItemNo->setValue(0);
    reasonRow->addWidget(edtItemNo);
    reasonRow->addStretch();
    g->addLayout(reasonRow, 6, 0, 1, 8);

    auto *optionRow = new QHBoxLayout;
    cbxSaturday = new QCheckBox(QStringLiteral("周六刷卡"), GroupBox1);
    cbxSaturday->setChecked(true);
    cbxSunday = new QCheckBox(QStringLiteral("周日刷卡"), GroupBox1);
    cbxSunday->setChecked(false);
    cbxRandom = new QCheckBox(QStringLiteral("随机产生"), GroupBox1);
    cbxRandom->setChecked(true);
    optionRow->addWidget(cbxSaturday);
    optionRow->addWidget(cbxSunday);
    optionRow->addWidget(cbxRandom);
    optionRow->addStretch();
    g->addLayout(optionRow, 7, 0, 1, 8);
    main->addWidget(GroupBox1);

    main->addWidget(new QLabel(QStringLiteral("相同日期段已有刷卡记录:"), this));
    DBGrid1 = ExistingPunchesGrid(this, dsExisting);
    main->addWidget(DBGrid1, 1);

    main->addLayout(OkCancelRow(this, btnOk, btnCancel));

    // Enter walks the times in their order, then the reason and number
    QList<QWidget *> order = {btnSelect, dtpFrom, dtpTo};
    for (QLineEdit *e : edtTimes)
        order << e;
    order << cbxReason << edtItemNo << cbxSaturday << cbxSunday << cbxRandom << btnOk << btnCancel;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(btnSelect, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherRec_ad::btnSelectClick));
    connect(btnCountAll, &QPushButton::clicked, this, [this] { btnCountAllClick(true); });
    connect(btnCountNone, &QPushButton::clicked, this, [this] { btnCountAllClick(false); });
    connect(btnLoadShift, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherRec_ad::btnLoadShiftClick));
    connect(btnOk, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherRec_ad::btnOkClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(720, 560);
}

SignCards::Request TFrmGatherRec_ad::request() const
{
    SignCards::Request r;
    r.empNos = PickedEmpNos;
    r.from = dtpFrom->date();
    r.to = dtpTo->date();
    for (int slot = 0; slot < SignCards::kSlotCount; ++slot) {
        r.punchSlots[slot].time = slotText(edtTimes[slot]);
        r.punchSlots[slot].nextDay = cbxNextDay[slot] && cbxNextDay[slot]->isChecked();
        r.punchSlots[slot].counts = cbxCounts[slot]->isChecked();
    }
    r.reasonText = cbxReason->currentText();
    r.itemNo = edtItemNo->value();
    r.saturday = cbxSaturday->isChecked();
    r.sunday = cbxSunday->isChecked();
    r.random = cbxRandom->isChecked();
    return r;
}

void TFrmGatherRec_ad::btnSelectClick()
{
    PickedEmpNos = PickPersons();
    refreshExisting();
}

void TFrmGatherRec_ad::dateChange()
{
    refreshExisting();
}

void TFrmGatherRec_ad::refreshExisting()
{
    if (PickedEmpNos.isEmpty()) {
        // no one chosen: nobody's punches to show
        dsExisting->close();
        return;
    }
    ShowExistingPunches(dsExisting, DBGrid1, store().rangeQuery(PickedEmpNos, dtpFrom->date(), dtpTo->date()));
}

void TFrmGatherRec_ad::slotExit(int slot)
{
    // go1 is the day's own start: the others fall on the next day when they
    // come before it
    if (slot <= 0 || !cbxNextDay[slot])
        return;
    const QString time = slotText(edtTimes[slot]);
    if (time.isEmpty())
        return;
    cbxNextDay[slot]->setChecked(SignCards::NextDayMark(time, slotText(edtTimes[0])));
}

void TFrmGatherRec_ad::btnLoadShiftClick()
{
    if (!SignCardHooks::pickShift)
        return;
    QString teamNo;
    if (!SignCardHooks::pickShift(this, teamNo))
        return;
    teamNo = teamNo.trimmed().section(u' ', 0, 0);
    const auto stored = store().shiftTimes(teamNo);
    if (!stored)
        return;
    const SignCards::SlotTimes times = SignCards::SlotTimesOfShift(*stored);
    for (int slot = 0; slot < SignCards::kSlotCount; ++slot) {
        edtTimes[slot]->setText(times.times[slot]);
        if (cbxNextDay[slot])
            cbxNextDay[slot]->setChecked(times.nextDay[slot]);
    }
}

void TFrmGatherRec_ad::btnCountAllClick(bool counts)
{
    for (QCheckBox *box : cbxCounts)
        box->setChecked(counts);
}

void TFrmGatherRec_ad::btnOkClick()
{
    const SignCards::Request r = request();
    PunchStore s = store();
    try {
        BusyWindow busy;
        // keep the busy window painted between persons; no user input gets
        // in while the batch's transaction is open
        s.storeSignCards(r, UseFuzzyShift, m_random, [](int, int) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const PunchRefused &refused) {
        Msg::error(refused.message);
        return;
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
        return;
    }
    ChangedDays::TellApprovedKept(s.approvedKept());
    accept();
}

void TFrmGatherRec_ad::keyPressEvent(QKeyEvent *event)
{
    if (EnterToNextControl(this, event))
        return;
    QDialog::keyPressEvent(event);
}

bool TFrmGatherRec_ad::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        for (int slot = 1; slot < SignCards::kSlotCount; ++slot) {
            if (watched == edtTimes[slot])
                slotExit(slot);
        }
    }
    return QDialog::eventFilter(watched, event);
}

DataGrid *ExistingPunchesGrid(QWidget *parent, GridModel *&model)
{
    auto *grid = new DataGrid(parent);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    model = new GridModel(DMSYS->ADOConnection1, parent);
    model->setUniqueKey({QStringLiteral("emp_no"), QStringLiteral("issue")});
    grid->setGridModel(model);
    return grid;
}

void ShowExistingPunches(GridModel *model, DataGrid *grid, const SqlPart &query)
{
    model->open(query.sql, query.params);
    const QList<GridColumn> wanted = {
        {QStringLiteral("emp_no"), 9, QStringLiteral("员工\n工号"), true, QString()},
        {QStringLiteral("emp_name"), 9, QStringLiteral("员工\n姓名"), true, QString()},
        {QStringLiteral("deptment"), 10, QStringLiteral("部门\n名称"), true, QString()},
        {QStringLiteral("attdatetime"), 18, QStringLiteral("刷卡日期时间"), true, QString()},
        {QStringLiteral("flag"), 5, QStringLiteral("手工\n签卡"), true, QString()},
        {QStringLiteral("incept_time"), 18, QStringLiteral("采集/签卡时间"), true, QString()},
        {QStringLiteral("reason"), 14, QStringLiteral("签卡原因"), true, QString()},
    };
    // PostgreSQL names the fields in lower case
    QList<GridColumn> columns;
    for (GridColumn c : wanted) {
        const int f = model->fieldIndex(c.field);
        if (f < 0)
            continue;
        c.field = model->fieldNames().at(f);
        columns << c;
    }
    model->setColumns(columns);
    grid->applyColumnWidths();
}

bool ShowSignCardBatch(const QString &mode, const QString &caption, QWidget *parent)
{
    TFrmGatherRec_ad form(mode, caption, parent);
    return form.exec() == QDialog::Accepted;
}
