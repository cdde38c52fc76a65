/*
 * Keeps a proposed date inside the account's term: for 1 to 30 November, both 31 October and 2
 * December give 30 November.
 */
#include "core/termday.h"

#include "core/dmsys.h"
#include "core/loginstate.h"

QDate DayInTerm(const QDate &today, const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid() || from > to)
        return today;
    if (today >= from && today <= to)
        return today;
    return to;
}

QDate ProposedDay()
{
    // Without a data module the local clock stands in for the server's.
    const QDate today = DMSYS ? DMSYS->serverNow().date() : QDate::currentDate();
    return DayInTerm(today, AccountTermFrom, AccountTermTo);
}
