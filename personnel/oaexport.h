#pragma once

// 导出为OA数据: the persons marked for the office-automation system
// (isoauser 是, live, hidden ones as the book's rule says) as a CSV file in
// GBK with CR LF line ends: a header of 37 names, then one line of 37
// fields per person by number. A field that holds a comma, a quote or a
// line break is quoted, its quotes doubled.

#include "kernel/accountcode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

namespace OaExport {

QStringList headerNames();
// The persons' lines, fields not yet quoted, in the order of the header.
QList<QStringList> personLines(Database &db, const QString &personTable, Book book, bool showHidden);
// One CSV line of the fields, without its line end.
QString csvLine(const QStringList &fields);
// The whole file: header and lines, GBK, CR LF after every line.
QByteArray csvFile(const QList<QStringList> &lines);
// The name written: ".csv" added when the file name has no extension.
QString fileNameWithExtension(const QString &chosen);
// Writes the file; throws DbError with the reason when it cannot.
void writeFile(const QString &fileName, const QList<QStringList> &lines);

}  // namespace OaExport
