#pragma once

#include "core/ui/windowparts.h"
#include "personnel/appraisal.h"
#include "personnel/windows/palistdialog.h"

// "分级标准": the grade levels, F2增加 F3更改 F4删除 with RightEdit.
class TFrmPaLevel : public PaCodeList {
    Q_OBJECT
public:
    explicit TFrmPaLevel(QWidget *parent = nullptr);

protected:
    void edit(bool adding) override;
    void removeCurrent() override;
};

// "分级标准维护": 考核级别, 最低分数, 最高分数, 达标说明; saved as typed.
class TFrmPaLevel_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPaLevel_ad(const PaLevelRow &row, bool adding, QWidget *parent = nullptr);
    QLineEdit *edtLevel, *edtLow, *edtHigh, *edtMemo;
    QPushButton *btnOk, *btnCancel;
    void btnOkClick();
    qint64 savedId() const { return m_row.id; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PaLevelRow m_row;
    bool m_adding;
};

// "考核项目": the appraisal projects, F2增加 F3更改 F4删除 with RightEdit.
class TFrmPaProj : public PaCodeList {
    Q_OBJECT
public:
    explicit TFrmPaProj(QWidget *parent = nullptr);

protected:
    void edit(bool adding) override;
    void removeCurrent() override;
};

// "考核项目维护": 考核项目, 项目类型, 开始日期, 结束日期.
class TFrmPaProj_ad : public QDialog {
    Q_OBJECT
public:
    TFrmPaProj_ad(const PaProjRow &row, bool adding, QWidget *parent = nullptr);
    QLineEdit *edtName;
    QComboBox *cbxType;
    QDateEdit *dtpFrom, *dtpTo;
    QPushButton *btnOk, *btnCancel;
    void btnOkClick();
    qint64 savedId() const { return m_row.id; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PaProjRow m_row;
    bool m_adding;
};

// 分级标准(&L), 考核项目(&P)
void OpenPaLevelList();
void OpenPaProjList();
