/*
 * Keeps a dialog's list of one person's punches current while typed punches are added, changed and
 * deleted. The rows come from the query a derived class supplies. A command that goes ahead opens
 * an editor or runs the store's delete, then calls requery, which reloads and looks for the former
 * punch again. The derived constructor must call start last: it subscribes to changes of the punch
 * table and does the first read. m_requeryPending is shared by the subscription and reload, so
 * that a burst of changes costs one read.
 */
#include "attendance_records/windows/personpunches.h"

#include "attendance_records/punchstore.h"
#include "attendance_records/windows/frmgatherrec_ad.h"
#include "core/changeddays.h"
#include "core/grid/gridmodel.h"
#include "core/loginstate.h"
#include "core/messages.h"
#include "core/tablechanges.h"
#include "core/ui/formhelpers.h"
#include "core/ui/grid/datagrid.h"
#include "core/ui/grid/gridtools.h"
#include "core/ui/grid/gridrows.h"
#include "core/ui/runchange.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// The window that opens these lists; its rights are the ones that count here.
const QString kDayPunchesRightsCaption = QStringLiteral("日出勤记录");

}  // namespace

QList<GridColumn> PunchListColumns()
{
    return {
        {QStringLiteral("att_date"), 14, QStringLiteral("刷卡日期"), true, QString()},
        {QStringLiteral("att_time"), 11, QStringLiteral("刷卡时间"), true, QString()},
        {QStringLiteral("mac_no"), 10, QStringLiteral("考勤机号"), true, QString()},
        {QStringLiteral("flag"), 12, QStringLiteral("手工签卡"), true, QString()},
        {QStringLiteral("incept_time"), 23, QStringLiteral("采集/签卡时间"), true, QString()},
    };
}

// Builds the list, menu and connections but reads nothing: punchQuery is pure virtual, and a call
// from this constructor could not reach the derived class.
PersonPunchesDialog::PersonPunchesDialog(const PunchPerson &person, const QDate &day, const QString &caption,
                                         const QList<GridColumn> &columns, QWidget *parent)
    : PersonRowsDialog(caption, kDayPunchesRightsCaption, person[0], person[1], parent), m_person(person), m_openedFor(day),
      m_caption(caption), m_columns(columns)
{
    DBGrid1 = addRowList(dset1, {QStringLiteral("att_time"), QStringLiteral("issue")});
    // calqk holds 是/否 and shows as a check box like the bit columns
    dset1->setBooleanFields({QStringLiteral("calqk")});

    addKeyRow(QStringLiteral("F2补卡"));
    PopupMenu1 = new QMenu(F2BTN);
    miSingle = PopupMenu1->addAction(QStringLiteral("单个签卡(&S)"));
    miBatch = PopupMenu1->addAction(QStringLiteral("批量签卡(&B)"));
    F2BTN->setMenu(PopupMenu1);
    // The rights are those of kDayPunchesRightsCaption, whatever caption the derived window has.
    // Only the two menu entries are disabled here, not the button that opens the menu.
    miSingle->setEnabled(rights().edit);
    miBatch->setEnabled(rights().edit);
    resize(640, 360);

    connect(miSingle, &QAction::triggered, this, guardedSlot(this, &PersonPunchesDialog::miSingleClick));
    connect(miBatch, &QAction::triggered, this, guardedSlot(this, &PersonPunchesDialog::miBatchClick));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, guardedSlot(this, &PersonPunchesDialog::F3BTNClick));
}

void PersonPunchesDialog::start()
{
    // a change of the punches from elsewhere (the batch, another window):
    // read again once the event loop is back
    runGuarded([this] {
        TableChanges::subscribe(this, {AccountPunchStore().table()}, [this](const QStringList &) {
            // A read is already queued and will cover this change as well.
            if (m_requeryPending)
                return;
            m_requeryPending = true;
            // With this dialog as the timer's context, the call is dropped if the dialog is
            // destroyed first.
            QTimer::singleShot(0, this, [this] {
                // A command may have called requery before the timer fired; reload then cleared
                // the flag, and a second read is not needed.
                if (m_requeryPending)
                    runGuarded([this] { requery(); });
            });
        });
        reload();
    });
}

void PersonPunchesDialog::reload()
{
    // Cleared before the read: if open throws, the flag does not stay set, and later changes can
    // still queue a reload.
    m_requeryPending = false;
    const SqlPart q = punchQuery(AccountPunchStore());
    dset1->open(q.sql, q.params);
    // Comes after open, because the columns are matched to the fields of the opened model.
    dset1->setColumns(ColumnsForFields(*dset1, m_columns));
    DBGrid1->applyColumnWidths();
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(0);
}

void PersonPunchesDialog::requery()
{
    // Both are taken before reload, which moves to the first row. The issue finds the same punch
    // again even if its row number changed; the row is the fallback.
    const qint64 current = currentIssue();
    const int row = currentRow();
    reload();
    for (int r = 0; current != 0 && r < rowCount(); ++r) {
        if (valueAt(r, QStringLiteral("issue")).toLongLong() == current) {
            DBGrid1->setCurrentRow(r);
            return;
        }
    }
    // The punch is gone, so the selection stays near its old place. If the last of five rows (row
    // 4) was deleted, four remain and qBound gives 3; a former row of -1 gives 0.
    if (rowCount() > 0)
        DBGrid1->setCurrentRow(qBound(0, row, rowCount() - 1));
}

qint64 PersonPunchesDialog::currentIssue() const
{
    // A value that is no number becomes 0, which requery takes as no punch to look for.
    // miSingleClick passes the same 0 to the editor to add a punch.
    return valueAt(currentRow(), QStringLiteral("issue")).toLongLong();
}

bool PersonPunchesDialog::currentIsSignCard() const
{
    // Nonzero marks a typed punch; F3BTNClick and F4BTNClick refuse a row where this is 0.
    return valueAt(currentRow(), QStringLiteral("flag")).toInt() != 0;
}

void PersonPunchesDialog::miSingleClick()
{
    if (!rights().edit)
        return;
    // a typed punch defaults to the day the list was opened for
    ShowGatherRecEditor(m_person, 0, m_openedFor, m_caption + QStringLiteral("补卡"), QStringLiteral("Append"), this);
    // Runs however the editor was closed, since its result is not looked at here.
    requery();
}

void PersonPunchesDialog::miBatchClick()
{
    if (!rights().edit)
        return;
    ShowSignCardBatch(QStringLiteral("Append"), m_caption + QStringLiteral("增加"), this);
    requery();
}

void PersonPunchesDialog::F3BTNClick()
{
    if (!rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    // A double-click lands here too, so it gets the same refusal on a terminal punch.
    if (!currentIsSignCard()) {
        Msg::error(QStringLiteral("原始记录不可以修改!"));
        return;
    }
    // the editor reads the punch's own day
    ShowGatherRecEditor(m_person, currentIssue(), m_openedFor, m_caption + QStringLiteral("修改"),
                        QStringLiteral("Edit"), this);
    requery();
}

void PersonPunchesDialog::F4BTNClick()
{
    if (!rights().edit)
        return;
    CheckGridHasRecords(*DBGrid1);
    if (!currentIsSignCard()) {
        Msg::error(QStringLiteral("原始记录不可以删除!"));
        return;
    }
    if (!Msg::confirm(QStringLiteral("确定要删除吗?")))
        return;
    RunRefusableChange<PunchRefused>(
        [this] {
            // Kept in a local, because approvedKept is asked of the same store object that did the
            // delete.
            PunchStore s = AccountPunchStore();
            s.deleteSignCard(currentIssue(), UseFuzzyShift);
            ChangedDays::TellApprovedKept(s.approvedKept());
        },
        QStringLiteral("执行该操作发生错误,数据保存失败!"));
    // Also reached after a refusal, so the list then shows what is really stored.
    requery();
}
