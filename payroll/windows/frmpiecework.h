#pragma once

// 计件录入: every piece-work row of the account and book, added (for several
// persons at once), changed and deleted through 计件录入维护. Every write
// needs RightEdit, asked again where the dialog writes.

#include "core/ui/windowparts.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <functional>

struct PieceWorkEntry;

class TFrmPieceWork_ad : public QDialog {
    Q_OBJECT
public:
    // issue 0: adding (the persons from 选择人员...); else the row changed.
    // canEdit is asked again when 确定 writes.
    TFrmPieceWork_ad(const QString &accountCode, qint64 issue, std::function<bool()> canEdit,
                     QWidget *parent = nullptr);

    QPushButton *btnSelect;   // 选择人员... (adding)
    QLabel *lblPerson;        // "工号: … 姓名: …" (changing)
    QDateEdit *edtDate;       // 日期:
    QComboBox *cbxJob;        // 生产单号:
    QLineEdit *edtPo, *edtCustNo, *edtCustName;
    QComboBox *cbxPrd;        // 产品编号:
    QLineEdit *edtPrdName, *edtPrdUnit, *edtStyle;
    QComboBox *cbxExtra;      // 工序编号:
    QLineEdit *edtExtraName, *edtPart, *edtExtraUnit;
    QLineEdit *edtQty;        // 计件数量:
    QLineEdit *edtPrice;      // 单价:
    QLineEdit *edtAmount;     // 金额: (shown; the saved amount is computed exactly)
    QPushButton *btnOK, *btnCancel;

    QStringList picked;  // the persons of 选择人员...
    static inline std::function<QStringList()> picker;  // tests put their own

    void jobChosen();
    void productChosen();
    void processChosen();
    void showAmount();
    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PieceWorkEntry entry() const;
    QString m_accountCode;
    qint64 m_issue;
    std::function<bool()> m_canEdit;
};

class TFrmPieceWork : public QWidget, public ListWindowParts {
    Q_OBJECT
public:
    explicit TFrmPieceWork(QWidget *parent = nullptr);

    ListWindow *list() const { return m_list; }
    QPushButton *F2BTN, *F3BTN, *F4BTN, *ESCBTN;

    qint64 currentIssue() const;
    void requery(qint64 issue = 0);
    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();

private:
    void edit(qint64 issue);
    ListWindow *m_list;
    QString m_accountCode;
};

// 计件工资 > 计件录入: the open window to the front, or a new one maximised.
void OpenPieceWorkList();
TFrmPieceWork *PieceWorkForm();
