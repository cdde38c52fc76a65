/*
 * Tells whether a condition filters at all; one bound suffices for a range.
 */
#include "core/grid/filtercondition.h"

bool FilterCondition::isEmpty() const
{
    if (match == MatchType::None)
        return true;
    if (match == MatchType::Range)
        return rangeStart.isEmpty() && rangeEnd.isEmpty();
    return value.isEmpty();
}
