#pragma once

// 缺勤登记: the live rows of the account's absence and leave register, and
// its editor 缺勤记录维护 for an addition (persons picked in the editor) and
// a change of one row.

#include "attendance_records/leaverecs.h"
#include "attendance_records/windows/frmregisterlist.h"

#include <QDialog>
#include <QDateTime>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmLeaveRec : public TFrmRegisterList {
    Q_OBJECT
public:
    explicit TFrmLeaveRec(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);

protected:
    bool addRows() override;
    bool editRow(qint64 issue) override;
    void removeRows(const QList<qint64> &issues) override;

private:
    QString m_accountCode;  // the account the window was opened with
};

// One stored row as the editor shows it.
struct LeaveRow {
    qint64 issue = 0;
    QString empNo;
    QString empName;
    LeaveRecs::Entry entry;
    bool paid = false;
};

class GridModel;
// The row r of a grid over the leave table.
LeaveRow LeaveRowAt(const GridModel &rows, int r);

// 缺勤记录维护: with a row, a change of it; without, an addition for the
// persons picked in the editor (选择人员... or the 工号 box).
class TFrmLeaveRec_ad : public QDialog {
    Q_OBJECT
public:
    TFrmLeaveRec_ad(const QString &accountCode, const QString &caption, const LeaveRow *row,
                    QWidget *parent = nullptr);

    QLineEdit *edtNumber;       // 编号
    QRadioButton *rbSelect;     // 选择
    QPushButton *btnSelect;     // 选择人员...
    QRadioButton *rbEmpNo;      // 工号
    QLineEdit *edtEmpNo;        // the 工号 box (upper case)
    QLineEdit *edtEmpName;      // its name, read-only
    QLabel *lblPerson;          // "工号: ...    姓名: ..." of a change
    QDateTimeEdit *dtpFrom;     // 缺勤日期
    QDateTimeEdit *dtpTo;
    QComboBox *cbxKind;         // 缺勤类型
    QCheckBox *cbxPaid;         // 是否有薪 (follows the kind)
    QLineEdit *edtReason;       // 缺勤原因
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The persons picked in this editor.
    QStringList PickedEmpNos;
    bool changed() const { return m_changed; }

    void btnSelectClick();
    void empNoExit();
    void kindChange();
    void btnOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LeaveRecs::Entry entry() const;
    void resetDates();
    bool isEdit() const { return m_row.issue > 0; }

    QString m_accountCode;
    LeaveRow m_row;
    bool m_toTouched = false;
    bool m_changed = false;
};

// Brings the open list to the front, or opens it.
void ShowLeaveRecList();
