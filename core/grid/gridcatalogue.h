#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What the column chooser reads of the column catalogue (dbstru + the
// table suffix, and the pay items of a pay account). The tag and group
// caption translations are the catalogue's (catalogue.h); these queries stay
// here because the chooser needs more than the catalogue helpers give: the
// tag and column of every caption, rows of the caller's table rather than
// the person table, captions looked up within one group (the same caption
// may stand in two groups), and it reads on the grid's own connection, not
// on the shared query that the window may have open.
namespace GridCatalogue {

struct Row {
    QString tag;
    QString title;
    QString field;
};

// The chooser's group caption of a tag as the catalogue stores it (any
// case, padded): "1人事项目" .. "4工资项目", "" for an unknown tag.
QString groupCaptionOfTag(const QString &tag);

// Tag of a person field shown in a grid ("" when the catalogue lacks it).
QString tagOfPersonField(Database &db, const QString &field);
// Candidate rows for a chooser mode: "per", "dom", "att", or any other mode
// with a pay account.
QList<Row> chooserRows(Database &db, const QString &table, const QString &mode, const QString &payAccount);
// The field of a chosen caption of a group ("" when not found), brackets removed.
QString fieldOfCaption(Database &db, const QString &table, const QString &tag, const QString &caption,
                       const QString &payAccount);

// The captions of fields of a catalogue table, index for index: the ctitle
// of the row whose field is the same (brackets and case aside), "" for a
// field without a row.
QStringList captionsOfFields(Database &db, const QString &table, const QStringList &fields);

}  // namespace GridCatalogue
