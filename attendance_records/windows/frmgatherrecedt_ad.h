#pragma once

#include "attendance_records/windows/puncheditor.h"
#include "core/ui/windowparts.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <array>

// The person a punch editor works for: emp_no, emp_name, dept_no, deptment.
using PunchPerson = std::array<QString, 4>;

// 刷卡记录维护: adds or changes one typed punch. Every check and the save
// with its recompute is PunchStore::savePunch; a refused 确定 keeps the
// dialog open with the input as typed.
class TFrmGatherRecEdt_ad : public PunchEditor {
    Q_OBJECT
public:
    // mode "Append" (any case): a new punch for the person on `day`; else the
    // punch of row `issue` (read when the dialog is made; a row gone
    // meanwhile leaves rowFound() false).
    TFrmGatherRecEdt_ad(const PunchPerson &person, qint64 issue, const QDate &day, const QString &caption,
                        const QString &mode, QWidget *parent = nullptr);

    bool appending() const { return m_issue == 0; }
    bool rowFound() const { return m_found; }
    // The row saved (its issue), 0 before a save.
    qint64 savedIssue() const { return m_saved; }

    QLabel *lblPerson;         // 工号: ...    姓名: ...
    QGroupBox *GroupBox1;      // " 编辑 "
    QDateEdit *edtatt_date;    // 刷卡日期:
    QLineEdit *edtatt_time;    // 刷卡时间: "##:##"
    QComboBox *cbxreason;      // 签卡原因: the reasons of qkcode
    QSpinBox *edtitem_no;      // 流水号: 0..10000
    QCheckBox *cbxcalqk;       // 计签卡次数

    // The time as typed: "" when no digit was typed in the mask.
    QString timeText() const;

    void btnOkClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void loadRow();

    PunchPerson m_person;
    qint64 m_issue = 0;
    qint64 m_saved = 0;
    bool m_found = true;
};

// The single punch editor "刷卡记录维护": mode "Append" adds a typed punch
// for the person (on `day`, which the caller gives: the one person-day
// list's opened-for day, else today); mode "Edit" changes the punch of row
// `issue`. The caption is the caller's caption followed by "补卡" or "修改".
// Shown modally; true when 确定 saved.
bool ShowGatherRecEditor(const PunchPerson &person, qint64 issue, const QDate &day, const QString &caption,
                         const QString &mode, QWidget *parent = nullptr);
