#pragma once

#include "core/ui/windowparts.h"

#include <QString>
#include <functional>

// Windows of other modules that the dormitory window opens; the program
// block sets them. While unset, the command that needs one is disabled.
namespace DormHooks {

// 人事信息: the read-only person card of a live person.
inline std::function<void(QWidget *parent, const QString &empNo)> showPersonCard;

}  // namespace DormHooks
