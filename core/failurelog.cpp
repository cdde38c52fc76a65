/*
 * Logs the reason and text of a failed statement, skipping errors without one.
 */
#include "core/failurelog.h"
#include "database/dberror.h"

#include <QDebug>

void LogFailedStatement(const DbError &e)
{
    if (!e.statement().isEmpty())
        qWarning().noquote() << QStringLiteral("statement failed: ") + e.reason() + u'\n' + e.statement();
}
