#pragma once

// 批量修改: sets one column of a grid's table to one value in the rows the
// grid shows (all of them, or those selected). Only ordinary data columns
// are offered; the value is checked for its column before any row is
// written, and all rows are written in one transaction.

#include "core/ui/windowparts.h"
#include "personnel/batchedit.h"

#include <QDialog>
#include <QList>

class QFormLayout;

class TFrmBatEdit : public QDialog {
    Q_OBJECT
public:
    // The grid's rows are rows of the table, told apart by keyField.
    TFrmBatEdit(DataGrid *grid, const QString &table, const QString &keyField, QWidget *parent = nullptr);

    QComboBox *ComboBox1;   // 修改项目: the titles of the offered columns
    QLineEdit *Edit1;       // text and numbers
    QDateEdit *dpk1;        // dates
    QComboBox *cbx1;        // True / False
    QDateEdit *dpkOut;      // 退宿日期: the day of moving out, with 外宿
    QRadioButton *rba;      // 使用已选择范围
    QRadioButton *rbb;      // 所有记录
    QPushButton *BitBtn1;   // 执行修改
    QPushButton *BitBtn2;   // 退出

    // The fields behind the titles, in the same order.
    QStringList offeredFields() const;
    void ComboBox1Change();
    void BitBtn1Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Offered {
        QString field;
        BatchEdit::Column column;
    };
    QVariantList chosenKeys() const;

    // The form's row of the 退宿日期 box.
    QFormLayout *m_form = nullptr;
    DataGrid *m_grid;
    QString m_table, m_keyField;
    QList<Offered> m_offered;
};

// Shows the dialog modally over the grid.
void BatchEditGrid(QWidget *parent, DataGrid *grid, const QString &table, const QString &keyField);
