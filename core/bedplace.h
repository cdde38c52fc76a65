#pragma once

#include <QString>

// A bed: where a resident lives. Dormitory and room are the texts of the
// dormitory tree's level-1 and level-2 nodes; number and type those of the
// bed node.
struct BedPlace {
    QString dorm;
    QString room;
    QString bed;
    QString style;

    bool operator==(const BedPlace &) const = default;
    // "A栋 101 1 [上]", as the check-in refusals name a bed.
    QString spaced() const { return QStringLiteral("%1 %2 %3 [%4]").arg(dorm, room, bed, style); }
    // "A栋 101 1[上]", as the bed swap asks about it.
    QString compact() const { return QStringLiteral("%1 %2 %3[%4]").arg(dorm, room, bed, style); }
};
