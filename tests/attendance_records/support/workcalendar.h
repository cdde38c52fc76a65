#pragma once

// Work calendars for the generator's tests, made as a clerk makes them in
// the shift and calendar editors: in the B books of the punch fixture's
// account, the day shift A01 (08:00-12:00 13:00-17:00) and the night shift
// B02 (20:00-T04:00, overtime T04:30-T06:30), both with the windows a shift
// without any has (two hours before a start, four after an end); the day
// shifts A02 (its afternoon's end window closing at 19:00), A03 (its
// morning's start window opening at 07:00) and A04 (blank windows, as older
// data holds them), the night shift B03 (as B02, its overtime's end window
// closing at T07:30); and the calendar 标准 2026 with P001 and P002 assigned.

#include <QDate>
#include <QString>

class Database;

class WorkCalendar {
public:
    explicit WorkCalendar(Database &db) : db(db) {}
    void install();
    // The shift codes of a calendar day ("A01", "A01,B02"); the calendar
    // has one year, so a January day of 2027 reads its January day.
    void plan(const QDate &day, const QString &codes);

    Database &db;
};
