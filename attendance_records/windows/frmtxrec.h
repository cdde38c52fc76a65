#pragma once

// 调休登记: the live rest-day swaps of the account, and the editor
// 调休登记维护 for an addition (persons picked in the editor, or the one
// person of 调休数据) and a change of one row.

#include "attendance_records/txrecstore.h"
#include "attendance_records/windows/frmregisterlist.h"

#include <QDialog>
#include <QStringList>

class GridModel;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The list's caption: its rights guard every write of the swaps, from the
// list, the editor and 调休数据 alike.
inline const QString kTxRecCaption = QStringLiteral("调休登记");
// The edit right, read again where a write happens.
bool MayEditTxRecs();

class TFrmTxRec : public TFrmRegisterList {
    Q_OBJECT
public:
    explicit TFrmTxRec(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);

protected:
    bool addRows() override;
    bool editRow(qint64 issue) override;
    void removeRows(const QList<qint64> &issues) override;

private:
    QString m_accountCode;  // the account the window was opened with
};

// One stored swap as the editor shows it; for an addition for one person
// only the person is set.
struct TxRow {
    qint64 issue = 0;
    QString empNo;
    QString empName;
    TxRecStore::Swap swap;
};

// The swap of the grid's row (emp_no, emp_name, cq_date, xx_date, Tx_flag,
// issue).
TxRow TxRowAt(const GridModel &model, int row);

// 调休登记维护.
class TFrmTxRec_ad : public QDialog {
    Q_OBJECT
public:
    enum class Mode {
        ListAdd,    // persons picked in the editor (选择人员...)
        PersonAdd,  // the one person of the row (调休数据增加)
        Edit,       // the stored row
    };
    TFrmTxRec_ad(const QString &accountCode, Mode mode, const QString &caption, const TxRow &row,
                 QWidget *parent = nullptr);

    QPushButton *btnSelect;     // 选择人员...
    QLabel *lblPerson;          // "工号: ...    姓名: ..." of one person
    QDateEdit *dtpWorkDay;      // 调前出勤日期
    QDateEdit *dtpRestDay;      // 调前休息日期
    QDateEdit *dtpAfterWork;    // 调后出勤日期: follows 调前休息日期
    QDateEdit *dtpAfterRest;    // 调后休息日期: follows 调前出勤日期
    QGroupBox *gbRestTime;      // 休息时间
    QRadioButton *rbWhole;      // 全天
    QRadioButton *rbMorning;    // 上午
    QRadioButton *rbAfternoon;  // 下午
    QPushButton *btnOk;
    QPushButton *btnCancel;

    // The persons picked in this editor.
    QStringList PickedEmpNos;
    bool changed() const { return m_changed; }
    TxRecStore::Swap swap() const;

    void btnSelectClick();
    void btnOkClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void store();

    QString m_accountCode;
    Mode m_mode;
    TxRow m_row;
    bool m_restDayEntered = false;
    bool m_changed = false;
};

// Brings the open list to the front, or opens it.
void ShowTxRecList();
