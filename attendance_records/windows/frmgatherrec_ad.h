#pragma once

#include <QString>
#include <functional>

class QWidget;

// The manual sign-card batch "刷卡记录维护" (人工签卡): with mode "Append"
// the form takes the caption given ("刷卡记录增加"). Shown modally; true when
// 确定 stored punches. The caller requeries its own list afterwards.
bool ShowSignCardBatch(const QString &mode, const QString &caption, QWidget *parent = nullptr);

// Wired by the program block: the shift picker 班次选择 of the shifts module;
// true with the chosen shift code. Unset, 加载班次时间... is disabled.
struct SignCardHooks {
    static inline std::function<bool(QWidget *parent, QString &teamNo)> pickShift;
};
