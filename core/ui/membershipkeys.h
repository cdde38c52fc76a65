#pragma once

// The key row of a window that moves persons into and out of a group chosen
// at its top, its members listed above and the persons without a group
// below (员工工资帐套设置; 工作日历分配 is built the same way): F2设置,
// ESC退出, F4移去 and F5移去全部, the three that change enabled by the edit
// right. payroll/windows/frmpayaccpers.cpp uses it: copy from there.

#include <functional>

class QBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

struct MembershipKeys {
    QPushButton *set = nullptr;        // F2设置
    QPushButton *close = nullptr;      // ESC退出
    QPushButton *remove = nullptr;     // F4移去
    QPushButton *removeAll = nullptr;  // F5移去全部

    // The row of the four under the members' list.
    static MembershipKeys add(QWidget *window, QBoxLayout *layout, bool canEdit);
    // F2, F4, F5 and Esc press their buttons, Ctrl+F runs quickFind; false
    // when the key is none of these.
    bool press(QKeyEvent *event, const std::function<void()> &quickFind) const;
};
