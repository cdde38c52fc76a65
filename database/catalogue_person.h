#pragma once

#include <QList>
#include <QString>

class Database;

// Captions of the person table's fixed columns in the column catalogue
// (dbstru + suffix). The first account of an installation gets them; later
// accounts take the catalogue over from the account before and get the rows
// it lacks.
namespace PersonCatalogue {

struct Entry {
    QString field;    // column of the person table
    QString caption;  // ctitle
    QString tag;      // PERSON, DORM, ATTEND or SYS_SAL
};

// In display order; dispord is the position in this list, counted from 1.
const QList<Entry> &fixedColumns();

// Inserts the rows the catalogue table of an account lacks (its name is
// checked before it enters SQL): all of them into a new installation's first
// account, the missing ones into a catalogue taken over from an older account.
void insertFixedColumns(Database &db, const QString &catalogueTable);

}  // namespace PersonCatalogue
