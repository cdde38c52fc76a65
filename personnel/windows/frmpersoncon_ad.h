#pragma once

// 合同维护: a new contract, a renewal, or a correction of a contract.

#include "core/ui/windowparts.h"
#include "personnel/contracts.h"

#include <QDialog>

class NullableDateEdit;

// mode "Append" with renewal 0 (新签) or 1 to 3 (续签n) for the person row
// issue; "Edit" with renewal -1 for the contract contractId. True when the
// contract was saved.
bool EditPersonContract(const QString &mode, const QString &caption, qint64 issue, int renewal,
                        QWidget *parent = nullptr, qint64 contractId = 0);

class TFrmPersonCon_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPersonCon_ad(const Contracts::Contract &row, int renewal, QWidget *parent = nullptr);

    QComboBox *DBComboBox2;        // 合同类型
    QComboBox *DBComboBox1;        // 合同年限
    QLineEdit *DBEdit27;           // 合同编号
    NullableDateEdit *edtFrom;     // 开始日期
    NullableDateEdit *edtTo;       // 终止日期
    QLineEdit *edtContDate;        // 签订日期, read-only
    QPushButton *BitBtn1;          // 确定
    QPushButton *BitBtn2;          // 取消

    void BitBtn1Click();
    Contracts::Contract row() const;
    Contracts::Contract saved() const { return m_saved; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Contracts::Contract m_row, m_saved;
    int m_renewal;
};
