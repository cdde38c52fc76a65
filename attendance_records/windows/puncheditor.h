#pragma once

// What the editors that add or change punches share, in one place: the
// title, Enter to the next box, the 确定/取消 row wired to the editor's save,
// the punch store of the account and the write with its messages
// (PunchEditor). The batch editors (人工签卡, the calendars' 签卡) add the
// persons picked with 选择人员..., the 刷卡日期 range and the grid of the
// punches those persons already have in it (PunchBatchEditor):
//
//     TFrmXxx_ad::TFrmXxx_ad(const QString &mode, const QString &caption, QWidget *parent)
//         : PunchBatchEditor(mode, caption, parent)
//     {
//         auto *main = new QVBoxLayout(this);
//         GroupBox1 = new QGroupBox(..., this);
//         auto *g = new QGridLayout(GroupBox1);
//         g->addWidget(addSelectButton(GroupBox1), 0, 0);
//         g->addLayout(addDayRange(GroupBox1), 1, 0);
//         ... the editor's own boxes
//         main->addWidget(GroupBox1);
//         DBGrid1 = addExistingPunches(main, dsExisting);
//         main->addLayout(okCancelRow());
//     }
//     void TFrmXxx_ad::btnOkClick()
//     {
//         PunchStore s = AccountPunchStore();
//         if (!storePunches([&] { BusyWindow busy; s.storeXxx(..., keepPainted); }))
//             return;
//         ChangedDays::TellApprovedKept(s.approvedKept());
//         accept();
//     }
//
// attendance_records/windows/frmgatherrec_ad.cpp (人工签卡) is a whole batch
// editor built this way: start a new punch editor from it.

#include "attendance_records/punchstore.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The punch store of the logged-in account.
PunchStore AccountPunchStore();

class PunchEditor : public QDialog {
    Q_OBJECT
public:
    QPushButton *btnOk = nullptr;      // 确定
    QPushButton *btnCancel = nullptr;  // 取消

    // 确定: the editor's checks and its write.
    virtual void btnOkClick() = 0;

protected:
    // The editors' own title, when the caller gives none of its own.
    inline static const QString kDefaultTitle = QStringLiteral("刷卡记录维护");

    PunchEditor(const QString &title, QWidget *parent);

    // 确定 running btnOkClick and 取消 closing the editor.
    QHBoxLayout *okCancelRow();
    // The order Tab and Enter walk the boxes in.
    static void chainTabOrder(const QList<QWidget *> &order);
    // Runs the write: a refusal shows its message and is handed to refused
    // (to put the focus on the box it is about), a database error shows
    // "执行该操作发生错误,数据保存失败!" with its reason. True when the write
    // ran through; nothing is stored otherwise.
    static bool storePunches(const std::function<void()> &write,
                             const std::function<void(const PunchRefused &)> &refused = {});

    void keyPressEvent(QKeyEvent *event) override;
};

class PunchBatchEditor : public PunchEditor {
    Q_OBJECT
public:
    QPushButton *btnSelect = nullptr;  // 选择人员...
    QDateEdit *dtpFrom = nullptr;      // 刷卡日期:
    QDateEdit *dtpTo = nullptr;        // 至

    // The persons 选择人员... picked in this editor; a selection another
    // window left behind never reaches it.
    QStringList PickedEmpNos;

    void btnSelectClick();
    // The picker behind 选择人员...: the active persons.
    virtual QStringList pickPersons();
    // Reopens the existing-punch grid on the picked persons and the range;
    // with nobody picked it shows nobody's punches.
    void refreshExisting();

protected:
    // Titled with the caption given in mode "Append" (any case), else with
    // the editors' own title.
    PunchBatchEditor(const QString &mode, const QString &caption, QWidget *parent);

    // 选择人员..., running btnSelectClick.
    QPushButton *addSelectButton(QWidget *box);
    // 刷卡日期: [from] 至 [to], both today; a change of either reopens the
    // existing-punch grid.
    QHBoxLayout *addDayRange(QWidget *box);
    // 相同日期段已有刷卡记录: and its grid under it (read-only, one row at a
    // time, alternating colours).
    DataGrid *addExistingPunches(QVBoxLayout *main, GridModel *&model);
    // The progress of a batch write: the busy window stays painted, and no
    // input gets in while the write's transaction is open.
    static void keepPainted(int done, int total);

private:
    DataGrid *m_existingGrid = nullptr;
    GridModel *m_existing = nullptr;
};
