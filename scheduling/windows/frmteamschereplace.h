#pragma once

// 班次替换: one shift code replaced by another in the schedules of a date
// range, for one person, one department, the whole company or picked
// persons.

#include "core/ui/personscopepanel.h"
#include "core/ui/windowparts.h"
#include "scheduling/schedulereplace.h"

#include <QDialog>

class TFrmTeamScheReplace : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTeamScheReplace(QWidget *parent = nullptr);
    ~TFrmTeamScheReplace() override;

    QLineEdit *edtOldTeam;      // 原班次
    QLineEdit *edtNewTeam;      // 替换为
    QPushButton *btnPickTeam;   // ... (选择班次)
    QDateEdit *dtFrom;          // 考勤日期 from
    QDateEdit *dtTo;            // 至
    TPersonScopeBox *Scope;     // 人员选择, no range row
    QPushButton *BitBtn1;       // 确定
    QPushButton *BitBtn2;       // 取消

    // The code of the chosen department line; "" when none is chosen.
    QString departmentCode() const;

    void PickTeamClick();
    // 选择人员...: 多选's persons, picked in this dialog only.
    void SelectPersonsClick();
    QStringList PickedEmpNos;
    void EmpNoExit();
    // 确定: checks, runs the replacement, closes; false when it stayed open.
    bool OkClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *fieldOf(Schedule::ReplaceFailure::Field field) const;
    // The persons of the chosen option; stops the action (AbortAction) after
    // its message when they are not given.
    Schedule::ReplaceScope chosenScope();

    bool m_shown = false;
};

// Shows the replacement dialog modally and frees it.
void ShowShiftReplace(QWidget *parent = nullptr);
