#include "attendance_records/windows/frmgatherdata.h"

#include "attendance_records/punchstore.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "core/changeddays.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridrows.h"
#include "database/dberror.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCaption = QStringLiteral("日刷卡数据");
// The window that opens this one; its rights are the ones that count here.
const QString kRightsCaption = QStringLiteral("日出勤记录");

PunchStore store()
{
    return PunchStore(DMSYS->ADOConnection1, AccountCode);
}

QList<GridColumn> dayColumns()
{
    return {
        {QStringLiteral("att_date"), 14, QStringLiteral("刷卡日期"), true, QString()},
        {QStringLiteral("att_time"), 11, QStringLiteral("刷卡时间"), true, QString()},
        {QStringLiteral("mac_no"), 10, QStringLiteral("考勤机号"), true, QString()},
        {QStringLiteral("flag"), 12, QStringLiteral("手工签卡"), true, QString()},
        {QStringLiteral("incept_time"), 23, QStringLiteral("采集/签卡时间"), true, QString()},
        {QStringLiteral("calqk"), 10, QStringLiteral("记签卡次数"), true, QString()},
        {QStringLiteral("lhide"), 7, QStringLiteral("隐藏"), true, QString()},
    };
}

}  // namespace

TFrmGatherData::TFrmGatherData(const PunchPerson &person, const QDate &day, QWidget *parent)
    : QDialog(parent), m_person(person), m_openedFor(day), m_shown(day)
{
    setObjectName(QStringLiteral("FrmGatherData"));
    setWindowTitle(kCaption);
    m_rights = LoadWindowRights(kRightsCaption);

    auto *main = new QVBoxLayout(this);
    lblHeading = new QLabel(this);
    lblHeading->setText(QStringLiteral("工号: ") + m_person[0].trimmed() + QStringLiteral("    姓名: ")
                        + m_person[1].trimmed() + QStringLiteral("    日期: ")
                        + m_openedFor.toString(QStringLiteral("yyyy-MM-dd")));
    main->addWidget(lblHeading);

    auto *days = new QHBoxLayout;
    btnPrior = new QPushButton(QStringLiteral("前一天"), this);
    btnToday = new QPushButton(QStringLiteral("当天"), this);
    btnNext = new QPushButton(QStringLiteral("下一天"), this);
    for (QPushButton *b : {btnPrior, btnToday, btnNext}) {
        b->setAutoDefault(false);
        days->addWidget(b);
    }
    days->addStretch();
    main->addLayout(days);

    DBGrid1 = new DataGrid(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dset1 = new GridModel(DMSYS->ADOConnection1, this);
    dset1->setUniqueKey({QStringLiteral("att_time"), QStringLiteral("issue")});
    // calqk holds 是/否 and shows as a check box like the bit columns
    dset1->setBooleanFields({QStringLiteral("calqk")});
    DBGrid1->setGridModel(dset1);
    main->addWidget(DBGrid1, 1);

    auto *buttons = new QHBoxLayout;
    F2BTN = new QPushButton(QStringLiteral("F2补卡"), this);
    PopupMenu1 = new QMenu(F2BTN);
    miSingle = PopupMenu1->addAction(QStringLiteral("单个签卡(&S)"));
    miBatch = PopupMenu1->addAction(QStringLiteral("批量签卡(&B)"));
    F2BTN->setMenu(PopupMenu1);
    F3BTN = new QPushButton(QStringLiteral("F3更改"), this);
    F4BTN = new QPushButton(QStringLiteral("F4删除"), this);
    EscBTN = new QPushButton(QStringLiteral("ESC退出"), this);
    buttons->addStretch();
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN, EscBTN}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    main->addLayout(buttons);
    for (QPushButton *b : {F2BTN, F3BTN, F4BTN})
        b->setEnabled(m_rights.edit);
    miSingle->setEnabled(m_rights.edit);
    miBatch->setEnabled(m_rights.edit);
    resize(640, 360);

    connect(btnPrior, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::btnPriorClick));
    connect(btnToday, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::btnTodayClick));
    connect(btnNext, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::btnNextClick));
    connect(miSingle, &QAction::triggered, this, guardedSlot(this, &TFrmGatherData::miSingleClick));
    connect(miBatch, &QAction::triggered, this, guardedSlot(this, &TFrmGatherData::miBatchClick));
    connect(F3BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::F3BTNClick));
    connect(F4BTN, &QPushButton::clicked, this, guardedSlot(this, &TFrmGatherData::F4BTNClick));
    connect(EscBTN, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guardedSlot(this, &TFrmGatherData::F3BTNClick));

    // a change of the punches from elsewhere (the batch, another window):
    // read again once the event loop is back
    runGuarded([this] {
        TableChanges::subscribe(this, {store().table()}, [this](const QStringList &) {
            if (m_requeryPending)
                return;
            m_requeryPending = true;
            QTimer::singleShot(0, this, [this] {
                if (m_requeryPending)
                    runGuarded([this] { requery(); });
            });
        });
        showDay(m_shown);
    });
}

int TFrmGatherData::rowCount() const
{
    return dset1->rowCount();
}

QVariant TFrmGatherData::valueAt(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    return dset1->value(row, dset1->fieldIndex(field, Qt::CaseInsensitive));
}

int TFrmGatherData::currentRow() const
{
    return DBGrid1->currentRow();
}

void TFrmGatherData::showDay(const QDate &day)
{
    m_requeryPending = false;
    m_shown = day;
    const SqlPart q = store().dayQuery(m_person[0].trimmed(), m_shown);
    dset1->open(q.sql, q.params);
    dset1->setColumns(ColumnsForFields(*dset1, dayColumns()));
    DBGrid1->applyColumnWidths();
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void TFrmGatherData::requery()
{
    const qint64 current = currentIssue();
    const int row = currentRow();
    showDay(m_shown);
    for (int r = 0; current != 0 && r < rowCount(); ++r) {
        if (valueAt(r, QStringLiteral("issue")).toLongLong() == current) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(qBound(0, row, rowCount() - 1));
}

void TFrmGatherData::btnPriorClick()
{
    showDay(m_shown.addDays(-1));
}

void TFrmGatherData::btnTodayClick()
{
    showDay(m_openedFor);
}

void TFrmGatherData::btnNextClick()
{
    showDay(m_shown.addDays(1));
}

void TFrmGatherData::checkHasRecords() const
{
    if (rowCount() > 0 && currentRow() >= 0)
        return;
    Msg::error(QStringLiteral("没有记录可操作!"));
    throw AbortAction();
}

qint64 TFrmGatherData::currentIssue() const
{
    return valueAt(currentRow(), QStringLiteral("issue")).toLongLong();
}

bool TFrmGatherData::currentIsSignCard() const
{
    return valueAt(currentRow(), QStringLiteral("flag")).toInt() != 0;
}

void TFrmGatherData::miSingleClick()
{
    if (!m_rights.edit)
        return;
    // a typed punch defaults to the day the list was opened for
    ShowGatherRecEditor(m_person, 0, m_openedFor, kCaption + QStringLiteral("补卡"), QStringLiteral("Append"), this);
    requery();
}

void TFrmGatherData::miBatchClick()
{
    if (!m_rights.edit)
        return;
    ShowSignCardBatch(QStringLiteral("Append"), kCaption + QStringLiteral("增加"), this);
    requery();
}

void TFrmGatherData::F3BTNClick()
{
    if (!m_rights.edit)
        return;
    checkHasRecords();
    if (!currentIsSignCard()) {
        Msg::error(QStringLiteral("原始记录不可以修改!"));
        return;
    }
    ShowGatherRecEditor(m_person, currentIssue(), m_shown, kCaption + QStringLiteral("修改"), QStringLiteral("Edit"),
                        this);
    requery();
}

void TFrmGatherData::F4BTNClick()
{
    if (!m_rights.edit)
        return;
    checkHasRecords();
    if (!currentIsSignCard()) {
        Msg::error(QStringLiteral("原始记录不可以删除!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    try {
        PunchStore s = store();
        s.deleteSignCard(currentIssue(), UseFuzzyShift);
        ChangedDays::TellApprovedKept(s.approvedKept());
    } catch (const PunchRefused &refused) {
        Msg::error(refused.message);
    } catch (const DbError &e) {
        Msg::error(QStringLiteral("执行该操作发生错误,数据保存失败!") + u'\n' + e.reason());
    }
    requery();
}

void TFrmGatherData::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier
        || !PressKeyButton(event, {{Qt::Key_F2, F2BTN}, {Qt::Key_F3, F3BTN}, {Qt::Key_F4, F4BTN},
                                   {Qt::Key_Escape, EscBTN}}))
        QDialog::keyPressEvent(event);
}

void ShowGatherData(const PunchPerson &person, const QDate &day, QWidget *parent)
{
    runGuarded([&] {
        TFrmGatherData form(person, day, parent);
        form.exec();
    });
}
