#pragma once

// 改班次: another shift for one person-day of the daily results. The dialog
// shows the chosen shift's times and writes nothing; ChangeDayShift opens it
// and makes the change.

#include "core/ui/windowparts.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariantMap>

class TFrmDteam : public QDialog {
    Q_OBJECT
public:
    explicit TFrmDteam(QWidget *parent = nullptr);

    // the person-day, filled by the opener
    QLabel *LblEmp_no;     // 工号
    QLabel *Lblemp_name;   // 姓名
    QLabel *Lbldept_no;    // 部门编号
    QLabel *LblDeptment;   // 部门名称
    QLabel *Lblfdate;      // 日期
    QLabel *Lblfweek;      // 星期
    // the shift: code and name, changed by 选择班次...
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *SpeedButton3;  // 选择班次...

    // 第一时段
    QGroupBox *GroupBox1;
    QLineEdit *go1, *dn1, *Rgo1, *Rdn1, *breaktimes_1, *break_1;
    // 第二时段: two-period shifts only
    QGroupBox *GroupBox2;
    QLineEdit *go2, *dn2, *Rgo2, *Rdn2, *breaktimes_2, *break_2;
    // 直落扣休息吃饭
    QLineEdit *noon, *afternoon;
    QCheckBox *noonfloat;  // 中午浮动
    QCheckBox *haveot;     // 有加班
    // 第三时段: shifts with overtime only
    QGroupBox *GroupBox3;
    QLineEdit *go3, *dn3, *Rgo3, *Rdn3;
    QCheckBox *cal_late;   // 计迟到
    QCheckBox *cal_early;  // 计早退

    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    // The chosen code, "" when none.
    QString code() const;

    void FormShow();
    void ShowShiftDetails(const QString &code);
    void SpeedButton3Click();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The person-day that the daily results hand over, as their row shows it.
struct DayShiftPerson {
    QString empNo;
    QString empName;
    QString deptNo;
    QString deptment;
    QDate day;
    QString week;      // fweek
    QString teamNo;    // the day's shift
    QString teamName;
};

// The daily results' 改班次: shows the dialog for the person-day and, on 确定
// with a shift, gives the day that shift (the result row, the schedule cell
// and the results of the day before through the day after, in one
// transaction). True when the day changed; a failure shows
// "执行该操作发生错误,数据保存失败!" with its reason and changes nothing. The
// caller checks its own edit right before.
bool ChangeDayShift(QWidget *parent, const DayShiftPerson &person);
// The same for a daily row given by its column names (emp_no, emp_name,
// dept_no, deptment, fdate, fweek, team_no, team_name; any case), for a
// window of another module that reaches it through the program block.
bool ChangeDayShiftOfRow(QWidget *parent, const QVariantMap &dailyRow);
