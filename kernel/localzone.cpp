/*
 * Points TZ at the local zone file unless TZ is set.
 */
#include "kernel/localzone.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

void PinLocalTimeZone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArray(":/etc/localtime"));
    tzset();
}
