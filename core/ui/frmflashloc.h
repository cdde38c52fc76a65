#pragma once

#include "core/personpick.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TPersonList;

// The layout and keys the two quick finders share: a pinyin box over a
// single-selection list of candidates. Initials come from the same table as
// the database's fun_getPY.
class TFlashFindBase : public QDialog {
    Q_OBJECT
public:
    QLineEdit *Edit1;
    TPersonList *SrcList;
    QPushButton *BitBtn1;  // 确定
    QPushButton *BitBtn2;  // 取消

    QStringList baseItems() const { return m_index.items(); }

protected:
    TFlashFindBase(const QString &caption, QWidget *parent);
    void setBaseItems(const QStringList &items);
    // The emp_no of the selected candidate; empty after the message that
    // the list is empty or nothing is selected.
    QString selectedEmpNo() const;
    // 确定, Enter or a double click in the list.
    virtual void okClick() = 0;
    // The keypad "+" anywhere in the dialog.
    virtual void plusKey() = 0;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    InitialsIndex m_index{{}, InitialTable::Full};
};

// 快速查找: moves the caller's rows to the chosen person.
class TFrmFlashloc : public TFlashFindBase {
    Q_OBJECT
public:
    TFrmFlashloc(bool resigned, PersonRows &rows, QWidget *parent = nullptr);

protected:
    void okClick() override;
    void plusKey() override;

private:
    bool m_resigned;
    PersonRows &m_rows;
};
