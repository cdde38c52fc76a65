#pragma once

// 工资公式设定维护: the formula of one computed pay item, built by clicks
// and typing, checked by the formula checker and saved through the pay item
// store (check, self reference, cycles, then formula and eformula in one
// transaction).

#include "core/ui/windowparts.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class Database;
class PayItemStore;

class TFrmFormula_ad : public QDialog {
    Q_OBJECT
public:
    TFrmFormula_ad(Database &db, const QString &accountCode, const QString &payAccount, const QString &gzname,
                   const QString &caption, QWidget *parent = nullptr);
    ~TFrmFormula_ad() override;

    QLabel *Label1;              // "工资项目:  " + the item's name
    QPlainTextEdit *mmFormula;   // the formula as typed
    QGroupBox *gbOperators;      // " 运算符 "
    QList<QPushButton *> operatorButtons;  // insert their captions
    QPushButton *btnSpace;       // 空格: one blank
    QGroupBox *gbItems;          // "  可参与计算的项目  "
    QComboBox *cbxItemKind;      // 项目
    QListWidget *lbItems;        // the names of that kind
    QListWidget *lbValues;       // the values of a 人事项目 / 宿舍项目 column
    QGroupBox *gbFunctions;      // " 可参与计算的函数和变量 "
    QComboBox *cbxFuncKind;      // 类别
    QListWidget *lbFuncs;
    QStatusBar *StatusBar1;      // the description of the clicked entry
    QPushButton *btnCheck;       // 检验公式
    QPushButton *btnSave;        // 保存
    QPushButton *btnExit;        // 退出

    // True once 保存 stored the formula.
    bool saved() const { return m_saved; }
    // Whether the value list holds a numeric column's values.
    bool valuesNumeric() const { return m_valuesNumeric; }

    // Puts the text at the caret of the formula box (replacing a selection)
    // and gives the box the focus back while it is enabled.
    void insertText(const QString &text);

    void btnCheckClick();  // 检验公式
    void btnSaveClick();   // 保存
    void ItemKindChange();
    void FuncKindChange();
    void ItemClick(QListWidgetItem *item);        // fills the value list
    void ItemDblClick(QListWidgetItem *item);     // "[" + name + "]"
    void ValueDblClick(QListWidgetItem *item);    // the value as a literal
    void FuncClick(QListWidgetItem *item);        // its description
    void FuncDblClick(QListWidgetItem *item);     // variable, or name + "()"

private:
    std::unique_ptr<PayItemStore> m_store;
    Database &m_db;
    QString m_accountCode;
    QString m_payAccount;
    QString m_gzname;
    bool m_saved = false;
    bool m_canEdit = false;  // the pay item window's edit right
    bool m_valuesNumeric = false;
};

// The formula editor "工资公式设定维护" over one computed item of a pay
// account, modal. True when the formula was saved.
bool ShowFormulaEditor(QWidget *parent, const QString &accountCode, const QString &payAccount,
                       const QString &gzname, const QString &caption);
