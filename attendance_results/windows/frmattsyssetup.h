#pragma once

// 系统设置: the one row of attsyssetup, on four pages.

#include "attendance_results/syssetupstore.h"
#include "core/ui/windowparts.h"

#include <QDialog>
#include <functional>

class QButtonGroup;

class TFrmAttSysSetup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAttSysSetup(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    // 常规设置
    QCheckBox *cbxShowNav;
    QCheckBox *cbxIDReader;
    QRadioButton *rbCvr100u;   // the one reader model, fixed
    QCheckBox *cbxIDRAsPhoto;
    QCheckBox *cbxLzApprove;
    // 人事管理
    QLineEdit *edtPhotoDir;
    QPushButton *btnPhotoDir;
    QLineEdit *edtScanDir;
    QPushButton *btnScanDir;
    struct Reminder {
        QCheckBox *enable;
        QSpinBox *days;
    };
    Reminder trialWarn, sqlzWarn, birthdayWarn, htWarn, carBxWarn, carNjWarn;
    // 宿舍管理
    QLineEdit *edtElectric;
    QLineEdit *edtHotWater;
    QLineEdit *edtCoolWater;
    // 考勤设置
    QButtonGroup *grpWeekRule;     // ids 0 五天制, 1 五天半制, 2 六天制
    QButtonGroup *grpUseFuzzy;     // ids 0 精确班次, 1 模糊班次
    QButtonGroup *grpRestOvertime;
    QButtonGroup *grpHoverTimes1;
    QButtonGroup *grpHoverTimes0;
    QCheckBox *cbxDeptTree;
    QCheckBox *cbxEnableAbsent;
    QCheckBox *cbxJbApply;
    QLabel *lblJbTime;
    QLineEdit *edtJbTime;          // "HH:MM"
    QCheckBox *cbxAdjHalf;
    QLabel *lblAdjHalf1;
    QSpinBox *edtAdjHalfCd;
    QLabel *lblAdjHalf2;
    QComboBox *cbxLeaveUnit;

    QPushButton *btnOk;      // 确定
    QPushButton *btnCancel;  // 取消

    // The folder browser behind 更改...: the chosen folder, "" when
    // cancelled. Tests replace it.
    std::function<QString(const QString &start)> chooseFolder;

    // The values as the controls hold them.
    SysSetup values() const;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showValues(const SysSetup &s);
    void updateEnabled();
    void changeFolder(QLineEdit *edit, bool photos);
    void okClick();
    QWidget *editorOf(const QString &field) const;
};

// 系统管理 > 系统设置.
void ShowAttSysSetup();
