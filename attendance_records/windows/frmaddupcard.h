#pragma once

// 丢卡补卡登记: the live rows of the account's lost-card register, and its
// editor 丢卡补卡登记维护 for a new card of one person picked in the editor
// and a change of a stored row's new card or date.

#include "attendance_records/windows/registerwindows.h"
#include "core/ui/windowparts.h"

#include <QDate>

class TFrmAddupCard : public TFrmRegisterWindow {
    Q_OBJECT
public:
    explicit TFrmAddupCard(QWidget *parent = nullptr);
    static RegisterListConfig Config(const QString &accountCode);

protected:
    // The persons keep the cards the rows gave them; no day is recomputed.
    void removeRows(const QList<qint64> &issues) override;
};

// One stored row as the editor shows it.
struct AddupCardRow : RegisterPerson {
    QString deptNo;
    QString deptment;
    QString oldCard;
    QString newCard;
    QDate day;
};

// 丢卡补卡登记维护: with a row, a change of its new card and date (the person
// stays: the card was given to that person); without, a new card for the
// person picked with 选择人员....
class TFrmAddupcard_ad : public RegisterEditor {
    Q_OBJECT
public:
    TFrmAddupcard_ad(const QString &accountCode, const QString &caption, const AddupCardRow *row,
                     QWidget *parent = nullptr);

    QLineEdit *edtEmpNo;      // 员工工号 (read-only)
    QLineEdit *edtEmpName;    // 员工姓名
    QLineEdit *edtDeptNo;     // 部门编号
    QLineEdit *edtDeptment;   // 部门名称
    QLineEdit *edtOldCard;    // 旧卡号
    QLineEdit *edtNewCard;    // 新卡号
    QDateEdit *dtpDate;       // 补卡日期

    // 选择人员...: the one person found with the quick person finder.
    void btnSelectClick() override;
    // Fills the person's part of the row from the live person row; false
    // when there is none.
    bool showPerson(const QString &empNo);
    void btnOkClick() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isEdit() const { return m_row.issue > 0; }

    AddupCardRow m_row;
};

// Brings the open list to the front, or opens it.
void ShowAddupCardList();
