#pragma once

// 调班登记: the live shift swaps of the account, and their editor 调班登记维护
// for an addition from the list (persons picked in the editor), an addition
// for the one person of the daily results window, and a change of one row.

#include "attendance_records/diaobanstore.h"
#include "attendance_records/windows/registerwindows.h"
#include "core/ui/windowparts.h"

#include <QStringList>

class TFrmDiaoBan : public TFrmRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmDiaoBan(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);
};

// The swaps' additions, changes and deletes, under the list's edit right:
// the list's and 调班数据's.
const RegisterEditing &ShiftSwapEditing();

// A stored swap as the editor shows it; an addition for one person names
// only the person.
struct ShiftSwapRow : RegisterPerson {
    DiaoBanStore::Swap swap;
};

// The row r of a grid over the swaps' table.
ShiftSwapRow ShiftSwapRowAt(const GridModel &rows, int r);

class TFrmDiaoBan_ad : public RegisterEditor {
    Q_OBJECT
public:
    enum class Mode {
        FromList,   // the persons picked here with 选择人员...
        ForPerson,  // the one person of the row
        Change,     // the stored row (its way stays)
    };
    // rightsOf: the caption of the window whose edit right the write needs.
    TFrmDiaoBan_ad(const QString &accountCode, const QString &caption, Mode mode, const ShiftSwapRow &row,
                   const QString &rightsOf, QWidget *parent = nullptr);

    QRadioButton *rbTwoDays;     // 两班对调
    QRadioButton *rbOneDay;      // 单日调班
    QDateEdit *dtpFrom;          // 调班日期
    QLabel *lblTo;
    QDateEdit *dtpTo;            // 对调日期 (两班对调)
    QLabel *lblDayType;
    QComboBox *cbxDayType;       // 调后类型 (单日调班)

    void wayClick();
    void btnOkClick() override;

private:
    DiaoBanStore::Swap swap() const;
    // Stores the swap; false (the editor stays open) after a refusal.
    bool store(DiaoBanStore &store, const DiaoBanStore::Swap &s);

    Mode m_mode;
    ShiftSwapRow m_row;
    QString m_rightsOf;
};

// Brings the open list to the front, or opens it.
void ShowDiaoBanList();

// The daily results window's 调班数据: an addition for its person (emp_no and
// emp_name) and a change of one of the person's rows, each stored under the
// edit right of the window named by rightsOf. True when a row was stored.
bool AddShiftSwapForPerson(const QString &empNo, const QString &empName, const QString &caption,
                           const QString &rightsOf, QWidget *parent = nullptr);
bool ChangeShiftSwap(const ShiftSwapRow &row, const QString &caption, const QString &rightsOf,
                     QWidget *parent = nullptr);
