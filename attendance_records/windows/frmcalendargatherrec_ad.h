#pragma once

#include "attendance_records/calendarpunchstore.h"
#include "attendance_records/windows/puncheditor.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

// The B books' punch generator "刷卡记录维护" (签卡): with mode "Append" the
// form takes the caption given ("刷卡记录增加"). Shown modally; true when a
// run stored punches. The caller requeries its own list afterwards.
bool ShowCalendarGatherGen(const QString &mode, const QString &caption, QWidget *parent = nullptr);

// Punches from the persons' work calendars over a range of days, a share of
// them turned late or early. The form stays open after a run and shows the
// run's log and the rows drawn.
class TFrmCalendarGatherrec_ad : public PunchBatchEditor {
    Q_OBJECT
public:
    explicit TFrmCalendarGatherrec_ad(const QString &mode, const QString &caption, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;    // " 签卡 "
    QSpinBox *edtLate;       // 迟到：%
    QSpinBox *edtEarly;      // 早退：%
    DataGrid *DBGrid1;       // 相同日期段已有刷卡记录:
    GridModel *dsExisting;
    QTableWidget *gridLog;   // the last run's person-days
    QListWidget *lstLate;    // the row numbers drawn late
    QListWidget *lstEarly;   // and early

    // The seed of each run's draws; by default a new one per run.
    std::function<quint32()> runSeed;

    bool generated() const { return m_generated; }

    // A run uses up the persons picked.
    void btnOkClick() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void showOutcome(const CalendarPunchStore::Outcome &outcome);

    bool m_toTouched = false;
    bool m_generated = false;
};
