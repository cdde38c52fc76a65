#pragma once

// 调休登记: the live rest-day swaps of the account, and the editor
// 调休登记维护 for an addition (persons picked in the editor, or the one
// person of 调休数据) and a change of one row.

#include "attendance_records/txrecstore.h"
#include "attendance_records/windows/registerwindows.h"
#include "core/ui/windowparts.h"

#include <QStringList>

// The list's caption: its rights guard every write of the swaps, from the
// list, the editor and 调休数据 alike.
inline const QString kTxRecCaption = QStringLiteral("调休登记");
// The edit right, read again where a write happens.
bool MayEditTxRecs();

class TFrmTxRec : public TFrmRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmTxRec(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);
};

// The swaps' additions, changes and deletes (both days of each swap change
// back): the list's and 调休数据's.
const RegisterEditing &TxRecEditing();

// One stored swap as the editor shows it; for an addition for one person
// only the person is set.
struct TxRow : RegisterPerson {
    TxRecStore::Swap swap;
};

// The swap of the grid's row (emp_no, emp_name, cq_date, xx_date, Tx_flag,
// issue).
TxRow TxRowAt(const GridModel &model, int row);

// 调休登记维护.
class TFrmTxRec_ad : public RegisterEditor {
    Q_OBJECT
public:
    enum class Mode {
        ListAdd,    // persons picked in the editor (选择人员...)
        PersonAdd,  // the one person of the row (调休数据增加)
        Edit,       // the stored row
    };
    TFrmTxRec_ad(const QString &accountCode, Mode mode, const QString &caption, const TxRow &row,
                 QWidget *parent = nullptr);

    QDateEdit *dtpWorkDay;      // 调前出勤日期
    QDateEdit *dtpRestDay;      // 调前休息日期
    QDateEdit *dtpAfterWork;    // 调后出勤日期: follows 调前休息日期
    QDateEdit *dtpAfterRest;    // 调后休息日期: follows 调前出勤日期
    QGroupBox *gbRestTime;      // 休息时间
    QRadioButton *rbWhole;      // 全天
    QRadioButton *rbMorning;    // 上午
    QRadioButton *rbAfternoon;  // 下午

    TxRecStore::Swap swap() const;
    void btnOkClick() override;

private:
    void store();

    Mode m_mode;
    TxRow m_row;
};

// Brings the open list to the front, or opens it.
void ShowTxRecList();
