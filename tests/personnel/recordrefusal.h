#pragma once

// The message of a save of a person's record refused as another clerk's
// change or deletion (personnel/recordrefused.h); empty when it went through.

#include "personnel/recordrefused.h"

#include <functional>

inline QString RecordRefusalOf(const std::function<void()> &save)
{
    try {
        save();
    } catch (const RecordRefused &r) {
        return r.message;
    }
    return QString();
}
