#pragma once

// 班次设定维护: the editor of one shift, opened from the shift list.

#include "core/ui/windowparts.h"
#include "scheduling/shifts.h"

#include <QDialog>
#include <QHash>

class TFrmTeam_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" (a new shift with its defaults) or "EDIT" (row), any case.
    TFrmTeam_ad(const QString &mode, const QString &caption, const ShiftRecord &row, QWidget *parent = nullptr);

    // The shift as the editor holds it, and as it was saved.
    ShiftRecord row() const { return m_row; }
    ShiftRecord savedRow() const { return m_saved; }

    // 班次类别, code and name
    QRadioButton *rbtype1;  // 常规班次
    QRadioButton *rbtype2;  // 特殊班次
    QLineEdit *DBEdit1;     // team_no
    QLineEdit *DBEdit2;     // team_name
    QStackedWidget *PageControl1;
    // page 0: regular shifts
    QRadioButton *rb1;      // 二段班
    QRadioButton *rb2;      // 一段班
    QLineEdit *edtgo1, *edtdn1, *edtgo2, *edtdn2, *edtgo3, *edtdn3;
    QLineEdit *edtRgo1, *edtRdn1, *edtRgo2, *edtRdn2, *edtRgo3, *edtRdn3;
    QSpinBox *edtbreaktimes_1, *edtbreaktimes_2;
    QLineEdit *edtbreak_1, *edtbreak_2;
    QLineEdit *edthours_1, *edtovertimes_1, *edthours_2, *edtovertimes_2;
    QLineEdit *edtteamhours, *edtteamovertimes;  // read-only totals
    QSpinBox *edtnoon, *edtafternoon;
    QCheckBox *cbxnoonfloat;
    QCheckBox *cbxfCalLateEly, *cbxfLongFix;     // kept, never shown
    QCheckBox *cbxhaveot, *cbxcal_late, *cbxcal_early;
    QLineEdit *edtfixovertimes;
    // page 1: special shifts
    QSpinBox *edtnums;
    QLineEdit *edtteamhours_s, *edtteamovertimes_s;
    QPushButton *fcShapeBtn1;  // 确定
    QPushButton *fcShapeBtn2;  // 取消

    // handlers
    void FormShow();
    void edtdn1Exit();
    void edtdn2Exit();
    void edthours_1Exit();
    void rb1Click();
    void rb2Click();
    void cbxhaveotClick();
    void rbtype1Click();
    void rbtype2Click();
    void fcShapeBtn1Click();

    // The control of a column name (focus after a refused save).
    QWidget *controlOf(const QString &field) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void gather();
    void showHours();
    void showRow();

    ShiftRecord m_row;
    ShiftRecord m_saved;
    QString m_storedCode;  // empty for a new shift
    QList<QWidget *> m_secondPeriod;
    QList<QWidget *> m_overtime;
    QHash<QString, QWidget *> m_controls;
};

// Opens the editor on the shift list's current shift (EDIT) or a new one
// (APPEND); true when it saved. savedCode receives the code it saved under.
bool ShowTeamEditor(const QString &mode, const QString &caption, const ShiftRecord &row, QWidget *parent,
                    QString *savedCode = nullptr);
