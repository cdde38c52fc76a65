#pragma once

#include <QSqlQuery>

// Moves the query to its next row; false after the last. A statement whose
// error shows only while its rows are read (PostgreSQL hands an unprepared
// query's rows over one by one; SQLite steps through them) throws DbError
// with the database's own reason here, instead of ending the rows as if
// there were no more and leaving the failed transaction to the next
// statement. Every read loop of this layer goes through it.
bool nextRow(QSqlQuery &q);

// The rows this program has read through nextRow() and RawRows so far: a
// test counts what one step reads (counted, never timed).
qint64 RowsReadSoFar();
// Counts one row read (the readers of this layer call it).
void countRowRead();
