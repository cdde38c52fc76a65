/*
 * Passes stored rows to a callback in order until it refuses.
 */
#include "core/grid/gridsource.h"

void TableGridSource::forEachRow(const std::function<bool(int, const QStringList &)> &fn) const
{
    for (int r = 0; r < m_rows.size(); ++r)
        if (!fn(r, m_rows.at(r)))
            return;
}
