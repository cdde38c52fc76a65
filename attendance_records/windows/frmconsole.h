#pragma once

// 控制台: the small window of the B books that opens the work calendars, the
// calendar assignment and the punch records, and switches whether persons
// marked invisible are listed.

#include "core/ui/windowparts.h"

#include <QWidget>
#include <functional>

// The windows of other modules the console opens; app/ wires them. A hook
// left unset leaves its button disabled.
struct ConsoleHooks {
    // ShowCalendarList(sql, table name)
    static inline std::function<void(const QString &sql, const QString &table)> showCalendarList;
    static inline std::function<void()> showCalendarPers;
    static inline std::function<void()> showGatherRecList;
};

class TFrmConsole : public QWidget {
    Q_OBJECT
public:
    explicit TFrmConsole(QWidget *parent = nullptr);

    QPushButton *btnCalendar;      // 工作日历
    QPushButton *btnCalendarPers;  // 工作日历分配
    QPushButton *btnGatherRec;     // 生成刷卡记录
    QCheckBox *cbxDispHide;        // 显示人事档案隐藏记录

    void cbxDispHideClick();
};

// Always a new console as an MDI child of the main window (a window of its
// own without one), shown and brought to the front.
void ShowConsole();
// 显示控制台: the open console to the front, else ShowConsole.
void ShowOrRaiseConsole();
