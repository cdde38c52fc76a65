#pragma once

// Without TZ in the environment, the C library reads /etc/localtime again on
// every conversion of a local date-time to a point in time (mktime, which Qt
// calls for each QDateTime built from a date and a clock time): about a third
// of a punch file's import went to that. Naming the same file in TZ, when the
// clerk's session names no zone, lets the library read it once. The zone a
// program then uses is the one it used before.
void PinLocalTimeZone();
