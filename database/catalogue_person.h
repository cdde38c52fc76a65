#pragma once

#include <QList>
#include <QString>

class Database;

// Captions of the person table's fixed columns in the column catalogue
// (dbstru + suffix). The first account of an installation gets them; later
// accounts take the catalogue over from the account before.
namespace PersonCatalogue {

struct Entry {
    QString field;    // column of the person table
    QString caption;  // ctitle
    QString tag;      // PERSON, DORM or SYS_SAL
};

// In display order; dispord is the position in this list, counted from 1.
const QList<Entry> &fixedColumns();

// Inserts the rows the catalogue table of an account lacks (its name is
// checked before it enters SQL).
void insertFixedColumns(Database &db, const QString &catalogueTable);

}  // namespace PersonCatalogue
