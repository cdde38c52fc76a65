#pragma once

// 缺勤登记: the live rows of the account's absence and leave register, and
// its editor 缺勤记录维护 for an addition (persons picked in the editor) and
// a change of one row.

#include "attendance_records/leaverecs.h"
#include "attendance_records/windows/registerwindows.h"
#include "core/ui/windowparts.h"

#include <QDateTime>
#include <QStringList>

class QDateTimeEdit;

class TFrmLeaveRec : public TFrmRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmLeaveRec(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);
};

// The leave register's additions (none without a leave unit), changes and
// deletes: its list's and 缺勤数据's.
const RegisterEditing &LeaveEditing();

// One stored row as the editor shows it.
struct LeaveRow : RegisterPerson {
    LeaveRecs::Entry entry;
    bool paid = false;
};

// The row r of a grid over the leave table.
LeaveRow LeaveRowAt(const GridModel &rows, int r);

// 缺勤记录维护: with a row, a change of it; without, an addition for the
// persons picked in the editor (选择人员... or the 工号 box).
class TFrmLeaveRec_ad : public RegisterEditor {
    Q_OBJECT
public:
    TFrmLeaveRec_ad(const QString &accountCode, const QString &caption, const LeaveRow *row,
                    QWidget *parent = nullptr);

    QLineEdit *edtNumber;       // 编号
    QRadioButton *rbSelect;     // 选择
    QRadioButton *rbEmpNo;      // 工号
    QLineEdit *edtEmpNo;        // the 工号 box (upper case)
    QLineEdit *edtEmpName;      // its name, read-only
    QDateTimeEdit *dtpFrom;     // 缺勤日期
    QDateTimeEdit *dtpTo;
    QComboBox *cbxKind;         // 缺勤类型
    QCheckBox *cbxPaid;         // 是否有薪 (follows the kind)
    QLineEdit *edtReason;       // 缺勤原因

    void btnSelectClick() override;
    void empNoExit();
    void kindChange();
    void btnOkClick() override;

private:
    LeaveRecs::Entry entry() const;
    void resetDates();
    bool isEdit() const { return m_row.issue > 0; }

    LeaveRow m_row;
};

// Brings the open list to the front, or opens it.
void ShowLeaveRecList();
