#pragma once

// 工作日历: the list of the work calendars (a modal window reached from the
// B-book console) and its header editor 日历表维护.

#include "core/dmsys.h"
#include "core/ui/windowparts.h"
#include "scheduling/calendarstore.h"

#include <QDialog>
#include <optional>

class CodeList;

class TFrmCalendar : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    // The rows of the SQL text (the console passes "select * from calendar
    // order by rlname").
    explicit TFrmCalendar(const QString &sql, QWidget *parent = nullptr);

    QPushButton *F2BTN;   // F2新增
    QPushButton *F3BTN;   // F3更改
    QPushButton *F4BTN;   // F4删除
    QPushButton *f5btn;   // F5日历
    QPushButton *ESCBTN;  // ESC退出

    // The current row's calendar; nullopt without rows.
    std::optional<CalendarKey> currentKey() const;
    bool locate(const CalendarKey &key);
    void refresh();

    void F2BTNClick();
    void F3BTNClick();
    void F4BTNClick();
    void f5btnClick();

private:
    bool hasRows() const;
    // F3's and F5's calendar: the current one, with RightEdit; none, with
    // "没有记录可操作!" when the list is empty.
    std::optional<CalendarKey> keyToChange() const;
    // The header editor in the mode, titled after the list and what it does;
    // a save reads the rows again on the saved calendar.
    void runEditor(const QString &mode, const QString &what, const std::optional<CalendarKey> &key);
    CodeList *m_codes;  // the grid, its rights (read once), the keys
};

class TFrmCalendar_ad : public QDialog {
    Q_OBJECT
public:
    // mode "APPEND" (any case): a new calendar, its year preset to the
    // workstation's current year; "EDIT": the stored calendar.
    TFrmCalendar_ad(const QString &mode, const QString &caption, const std::optional<CalendarKey> &stored,
                    QWidget *parent = nullptr);

    QSpinBox *DBSpinEdit1;  // 日历年份
    QLineEdit *DBEdit1;     // 日历名称
    QPushButton *BitBtn1;   // 确定
    QPushButton *BitBtn2;   // 取消

    // The pair saved by 确定.
    CalendarKey saved() const { return m_saved; }
    void BitBtn1Click();

private:
    std::optional<CalendarKey> m_stored;
    CalendarKey m_saved;
};

// Opens the list over the SQL text modally; the table name is not used.
void ShowCalendarList(const QString &sql, const QString &tableName);
// The header editor over the list; true when it saved. *saved gets the pair.
bool ShowCalendarEditor(const QString &mode, const QString &caption, const std::optional<CalendarKey> &stored,
                        QWidget *parent, CalendarKey *saved = nullptr);
