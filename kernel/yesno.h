#pragma once

// The texts of every yes/no column and field (不计考勤, 入住, 外宿, the
// charges' and approvals' flags, a rest day): "是" and "否", spelled here once
// for every reader and writer. Functions, not constants, so that another
// file's constant may be made from them at start-up.

#include <QString>

namespace YesNo {

inline QString yes()
{
    return QStringLiteral("是");
}

inline QString no()
{
    return QStringLiteral("否");
}

}  // namespace YesNo
