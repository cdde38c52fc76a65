#pragma once

#include "core/condquery.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

// "篩選": re-queries a list window's dataset by conditions on its columns.
class Tfrmcommqry : public QDialog {
    Q_OBJECT
public:
    Tfrmcommqry(const QList<CondField> &fields, ConditionDataset &dataset, const QString &table, QWidget *parent = nullptr);

    // The SQL terms of the advanced list, index for index with its display.
    const QList<BoundCondition> &terms() const { return m_terms; }

    void BitBtn8Click();   // simple tab: 篩選
    void BitBtn4Click();   // 添加條件
    void BitBtn5Click();   // 刪除條件
    void BitBtn6Click();   // 替換條件
    void BitBtn3Click();   // 清除條件
    void BitBtn1Click();   // advanced tab: 篩選
    void restoreAll();     // 還原全部 (BitBtn7 / BitBtn10)

    QTabWidget *PageControl1 = nullptr;
    // 一般
    QComboBox *cbxField1 = nullptr;
    QComboBox *cbxOp1 = nullptr;
    QLineEdit *edtValue1 = nullptr;
    QPushButton *BitBtn8 = nullptr, *BitBtn10 = nullptr, *BitBtn9 = nullptr;
    // 進階
    QComboBox *cbxLeft = nullptr;
    QComboBox *cbxField2 = nullptr;
    QComboBox *cbxOp2 = nullptr;
    QRadioButton *rbValue = nullptr;   // 值
    QRadioButton *rbField = nullptr;   // 對象
    QLineEdit *edtValue2 = nullptr;
    QComboBox *cbxField3 = nullptr;
    QComboBox *cbxRight = nullptr;
    QComboBox *cbxConn = nullptr;
    QListWidget *lstTerms = nullptr;
    QPushButton *BitBtn4 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn3 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn7 = nullptr, *BitBtn2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    ConditionTerm currentTerm() const;
    CondField fieldAt(int index) const;
    void rb1Click();
    void requery(const BoundCondition &condition);

    QList<CondField> m_fields;
    ConditionDataset &m_dataset;
    QString m_table;
    QList<BoundCondition> m_terms;
};
