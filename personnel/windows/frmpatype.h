#pragma once

#include "core/ui/windowparts.h"
#include "personnel/windows/palistdialog.h"

// "考核指标类型": the indicator types, F2新增 F3更改 F4删除 with RightEdit.
class TFrmPatype : public PaCodeList {
    Q_OBJECT
public:
    explicit TFrmPatype(QWidget *parent = nullptr);
    QString currentType() const;

protected:
    void edit(bool adding) override;
    void removeCurrent() override;
};

// "指标类型维护": 指标类型 (upper case) and 描述.
class TFrmPatype_ad : public PaCodeEditor {
    Q_OBJECT
public:
    // storedName empty: a new type.
    TFrmPatype_ad(const QString &storedName, const QString &memo, QWidget *parent = nullptr);
    QLineEdit *edtPatype;
    QLineEdit *edtMemo;
    void btnOkClick() override;

private:
    QString m_storedName;
};

// 考核指标类型(&T)
void OpenPatypeList();
