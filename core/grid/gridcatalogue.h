#pragma once

#include <QList>
#include <QString>

class Database;

// What the column chooser reads of the column catalogue (dbstru + the
// table suffix, and the pay items of a pay account). Kept apart in this one
// place so it can move onto the shared catalogue helpers later.
namespace GridCatalogue {

struct Row {
    QString tag;
    QString title;
    QString field;
};

// "1人事项目" .. "4工资项目" for a tag; "" for an unknown tag.
QString tagToGroupCaption(const QString &tag);
// The tag of a group caption ("PERSON", "DORM", "ATTEND", "SALARY"); "".
QString groupCaptionToTag(const QString &caption);

// Tag of a person field shown in a grid ("" when the catalogue lacks it).
QString tagOfPersonField(Database &db, const QString &field);
// Candidate rows for a chooser mode: "per", "dom", "att", or any other mode
// with a pay account.
QList<Row> chooserRows(Database &db, const QString &table, const QString &mode, const QString &payAccount);
// The field of a chosen caption of a group ("" when not found), brackets removed.
QString fieldOfCaption(Database &db, const QString &table, const QString &tag, const QString &caption,
                       const QString &payAccount);

}  // namespace GridCatalogue
