#pragma once

// "归还物品领用记录维护": one row of the returnable-goods register. 领用 is
// the quantity lent (an issue out of stock), 归还 the quantity returned (a
// receipt); the kind (进出: 出 lent, 进 returned) follows the field last
// left. 确定 saves the row with its stock movement in one transaction; a
// refusal or a failure keeps the dialog open with nothing written.

#include "core/ui/windowparts.h"
#include "facilities/rawretn.h"

#include <QDialog>

class TFrmRawRetn_ad : public QDialog {
    Q_OBJECT
public:
    // issue 0 adds a row (dated today, lent).
    TFrmRawRetn_ad(qint64 issue, QWidget *parent = nullptr);

    QLineEdit *edtStNo;  // 物品编号
    QPushButton *btnPickItem;
    QDateEdit *edtDate;  // 日期
    QLineEdit *edtStcode, *edtUnit, *edtStyle, *edtStstyle;  // read only
    QComboBox *cbDept;        // 部门名称: dept_no
    QLabel *lblDeptment;      // the department's name
    QPushButton *btnSelPerson;  // 选择人员...
    QLineEdit *edtEmpName;    // 员工姓名
    QLineEdit *edtBarcode;    // 识别码
    QLineEdit *edtLent;       // 领用 (fout)
    QLineEdit *edtReturned;   // 归还 (fin)
    QLineEdit *edtPrefix;     // 进出 in words, read only
    QLineEdit *edtMemo;       // 备注
    QPushButton *btnOk, *btnCancel;

    // The row as the fields hold it.
    RawRetnRow row() const;
    qint64 savedIssue() const { return m_saved; }

    void pickItem();
    void selectPerson();
    void lentLeft();
    void returnedLeft();
    void okClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const RawRetnRow &r);
    void fillItem(const QString &stNo, const QString &stcode, const QString &ststyle, const QString &unit,
                  const QString &styleNo, const QString &style);
    void setDeptNo(const QString &deptNo, const QString &deptment);
    // A quantity field as a number; the refusal shown and false when it is none.
    bool quantity(QLineEdit *edit, Decimal &value) const;

    RawRetnRow m_row;  // what the row held when the dialog opened
    QString m_empNo;
    QString m_styleNo;
    qint64 m_saved = 0;
};

// Opens the dialog on the register: "APPEND" adds a row, "EDIT" changes the
// row issue (modes compared without case). The issue saved, 0 when nothing
// was.
qint64 EditRawRetn(const QString &mode, const QString &caption, qint64 issue, QWidget *parent = nullptr);
