#pragma once

// 工资帐套复制: copies every item of one pay account into another, all or
// none.

#include "core/ui/windowparts.h"

#include <QDialog>

class TFrmPayItemsCopy : public QDialog {
    Q_OBJECT
public:
    TFrmPayItemsCopy(const QString &accountCode, const QString &source, QWidget *parent = nullptr);

    QLineEdit *edtSource;   // 源工资帐套, read-only
    QComboBox *cbTarget;    // the other pay accounts
    QPushButton *btnOk;     // 确定
    QPushButton *btnCancel; // 取消

    void OkClick();

private:
    QString m_accountCode;
    QString m_source;
};

// The copy dialog, modal; true when the items were copied.
bool ShowPayItemsCopy(const QString &accountCode, const QString &source, QWidget *parent);
