#pragma once

#include "attendance_records/signcards.h"
#include "attendance_records/windows/puncheditor.h"
#include "core/ui/windowparts.h"
#include "database/sqlpart.h"

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

// The manual sign-card batch "刷卡记录维护" (人工签卡): with mode "Append"
// the form takes the caption given ("刷卡记录增加"). Shown modally; true when
// 确定 stored punches. The caller requeries its own list afterwards.
bool ShowSignCardBatch(const QString &mode, const QString &caption, QWidget *parent = nullptr);

// Wired by the program block: the shift picker 班次选择 of the shifts module;
// true with the chosen shift code. Unset, 加载班次时间... is disabled.
struct SignCardHooks {
    static inline std::function<bool(QWidget *parent, QString &teamNo)> pickShift;
};

// The form of the batch: punches for the persons picked in it over a range
// of days, up to six clock times a day. It only adds punches.
class TFrmGatherRec_ad : public PunchBatchEditor {
    Q_OBJECT
public:
    explicit TFrmGatherRec_ad(const QString &mode, const QString &caption, QWidget *parent = nullptr);

    QGroupBox *GroupBox1;      // " 人工签卡 "
    // go1, dn1, go2, dn2, go3, dn3
    std::array<QLineEdit *, SignCards::kSlotCount> edtTimes{};
    // 跨天 of each slot; go1 has none (nullptr)
    std::array<QCheckBox *, SignCards::kSlotCount> cbxNextDay{};
    // 计签卡次数 of each slot
    std::array<QCheckBox *, SignCards::kSlotCount> cbxCounts{};
    QPushButton *btnCountAll;   // 全部计签卡次数
    QPushButton *btnCountNone;  // 全部不计签卡次数
    QComboBox *cbxReason;       // 签卡原因:
    QSpinBox *edtItemNo;        // 流水号:
    QCheckBox *cbxSaturday;     // 周六刷卡
    QCheckBox *cbxSunday;       // 周日刷卡
    QCheckBox *cbxRandom;       // 随机产生
    QPushButton *btnLoadShift;  // 加载班次时间...
    DataGrid *DBGrid1;          // 相同日期段已有刷卡记录:
    GridModel *dsExisting;

    // The random minutes of the batch; by default the run's one generator.
    void setRandom(SignCards::RandomBelow random) { m_random = std::move(random); }

    // The request the form's controls make.
    SignCards::Request request() const;

    // handlers
    void slotExit(int slot);
    void btnLoadShiftClick();
    void btnCountAllClick(bool counts);
    void btnOkClick() override;
    // the active persons and the leavers of the month
    QStringList pickPersons() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();

    SignCards::RandomBelow m_random;
};
