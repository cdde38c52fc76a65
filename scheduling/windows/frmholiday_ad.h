#pragma once

// 节日定义维护: adds a range of days under one holiday name, or renames one
// holiday; opened from the holiday list.

#include "core/ui/windowparts.h"
#include "scheduling/holidays.h"

#include <QDialog>

class TFrmHoliday_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" or "EDIT" (any case). A caption with "修改" renames the
    // given row; any other adds days.
    TFrmHoliday_ad(const QString &mode, const QString &caption, const Holiday &row, QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1;  // from
    QDateEdit *DateTimePicker2;  // to
    QLineEdit *Edit1;            // 节日名称
    QPushButton *BitBtn1;        // 确定
    QPushButton *BitBtn2;        // 取消

    // The first day the editor saved (to find it in the list).
    QDate savedDate() const { return m_saved; }

    void FormShow();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool renaming() const;

    Holiday m_row;
    QDate m_saved;
};

// Shows the editor modally; true when it saved. savedDate receives the first
// day it saved.
bool ShowHolidayEditor(const QString &mode, const QString &caption, const Holiday &row, QWidget *parent,
                       QDate *savedDate = nullptr);
