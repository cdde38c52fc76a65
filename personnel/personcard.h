#pragma once

// 人事信息: the main facts and photo of one live person, for the windows of
// other modules that show who a row belongs to.

#include <QString>
#include <QVariant>
#include <optional>

class Database;

struct PersonCard {
    QString empNo, empName, sex, rzDate, inDate, deptNo, deptment, zwName, cardNo, gzName;
    QVariant photo;  // the photo's file name in the photo folder; null for none
};

// The live person of the number in "person" + the account's suffix; none
// when no live row has it. personTable is a checked table name.
std::optional<PersonCard> ReadPersonCard(Database &db, const QString &personTable, const QString &empNo);
