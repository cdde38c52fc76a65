#pragma once

// 人事资料自定义字段: the list of the user's own person columns, its editor
// 人事资料自定义字段维护 and the list items dialog 修改列表项目.

#include "core/ui/windowparts.h"
#include "personnel/personudflds.h"

#include <QDialog>

class QFormLayout;

// Shows the list modally; the caller reopens what shows person columns.
void OpenPersonUdFlds(QWidget *parent);

class TFrmCbxItems : public QDialog {
    Q_OBJECT
public:
    explicit TFrmCbxItems(QWidget *parent = nullptr);
    QPlainTextEdit *Memo1;
    QPushButton *btnOk;     // 确定
    QPushButton *btnCancel; // 取消
    QPushButton *btnClear;  // 清除列表
};

class TFrmPersonUdFlds_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" or "EDIT" (any case); row is the field edited, or the new
    // row with its item number.
    TFrmPersonUdFlds_ad(const QString &mode, const QString &caption, const PersonUdf::Field &row,
                        PersonUdf::Store &store, QWidget *parent = nullptr);

    QLineEdit *edtItemNo;   // 序号, read-only
    QLineEdit *edtCfld;     // 字段名称
    QComboBox *cbxType;     // 数据类型
    QLineEdit *edtLen;      // 长度
    QSpinBox *edtDigit;     // 小数位数
    QCheckBox *chkList;     // 是否需要下拉列表
    QPushButton *btnItems;  // 列表项目...
    QPushButton *btnOk;     // 确定
    QPushButton *btnCancel; // 取消

    // the field as the editor holds it
    PersonUdf::Field row() const;
    void typeChange();
    // the range check on leaving 长度 or 小数位数; false after its message
    bool checkRanges();
    void itemsClick();
    void okClick();

private:
    void showType();
    QFormLayout *m_form;
    bool m_append;
    PersonUdf::Field m_original;
    QString m_itemslist;
    PersonUdf::Store &m_store;
};

class TFrmPersonUdFlds : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPersonUdFlds(QWidget *parent = nullptr);

    QTableWidget *Grid1;
    QPushButton *btnAppend;  // F2新增
    QPushButton *btnEdit;    // F3修改
    QPushButton *btnDelete;  // F4删除
    QPushButton *btnClose;   // ESC退出

    void AppendClick();
    void EditClick();
    void DeleteClick();
    // EditPersonUdFld: the editor over the list's current row
    void EditPersonUdFld(const QString &mode, const QString &caption);
    const QList<PersonUdf::Field> &fields() const { return m_fields; }
    int currentRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openRows(int row);
    bool checkHasRecords();
    PersonUdf::Store m_store;
    QList<PersonUdf::Field> m_fields;
};
