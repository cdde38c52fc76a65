#pragma once

#include "attendance_records/gatherformat.h"

// The fixed-column layout the punch file tests and the import benchmark
// write: the key at 1-10, the terminal at 12-13, "yyyy-MM-dd hh:mm" at 15-30.
inline GatherFormat CardColumns(const QString &mainId = GatherFormat::kByCard)
{
    GatherFormat f;
    f.macStyle = GatherFormat::kConfigured;
    f.attStyle = GatherFormat::kCardReader;
    f.mainId = mainId;
    f.key = {1, 10};
    f.withMacNo = true;
    f.macNo = {12, 2};
    f.dateTimeStyle = GatherFormat::kOneField;
    f.dateTime = {15, 16};
    f.dateTimeFmt = GatherFormat::kDashed;
    return f;
}
