#pragma once

// 员工排班维护: one account month as a sheet of 6 x 7 day cells, where the
// shift codes of many persons (APPEND) or of one person (EDIT) are set.

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

class QFrame;

class TFrmTeamSche_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" or "EDIT" (any case); empNo is the person of EDIT.
    TFrmTeamSche_ad(const QString &mode, const QString &empNo, QWidget *parent = nullptr);
    ~TFrmTeamSche_ad() override;

    bool isEditMode() const;
    // The trimmed texts of the visible cells, in day order.
    QStringList dayTexts() const;
    void setDayTexts(const QStringList &days);
    // EDIT: reads the person's month into the cells; false without a live
    // row of that number.
    bool loadPerson();

    // Day cell k = 1..42 (index 0 unused): its edit, panel, day-number and
    // note labels.
    std::array<QLineEdit *, 43> s{};
    std::array<QFrame *, 43> p{};
    std::array<QLabel *, 43> dayLabel{};
    std::array<QLabel *, 43> noteLabel{};

    QPushButton *btnSelper1;    // 选择人员...
    QLabel *lblPerson;          // 工号: ...    姓名: ...
    QPushButton *SpeedButton4;  // 保存班次表
    QPushButton *SpeedButton3;  // 选择班次表
    QPushButton *SpeedButton2;  // 复制班次
    QPushButton *SpeedButton5;  // 替换班次
    QPushButton *SpeedButton1;  // 清空
    QCheckBox *cbLock;          // 排班锁定 (B books)
    QPushButton *BitBtn1;       // 确定
    QPushButton *BitBtn2;       // 取消

    // 选择人员...: the persons APPEND writes, picked in this editor only; a
    // selection another window left behind never reaches the save.
    void SelectPersonsClick();
    QStringList PickedEmpNos;
    void SaveTemplateClick();
    void LoadTemplateClick();
    void FillClick();
    void ReplaceClick();
    void ClearClick();
    // 确定: checks, saves, closes; false when it stayed open.
    bool SaveClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void DrawScheduleMonth();
    void editCell(int cell);
    int cellOfDay(int day) const;

    QString m_mode;
    QString m_empNo;
    QStringList m_shown;  // ShownCellTexts
    bool m_lockShown = false;
    bool m_shownOnce = false;
    int m_days = 0;       // days of the month
    int m_firstCell = 0;  // the cell of day 1
};

// Shows the editor modally. caption is the caller's caption + "增加"
// (APPEND) or + "修改" (EDIT, on the person empNo). Returns whether a save
// completed. APPEND writes the persons picked in the editor itself.
bool ShowTeamScheEditor(const QString &mode, const QString &caption, const QString &empNo, QWidget *parent = nullptr);
