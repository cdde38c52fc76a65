#pragma once

#include "database/installimage.h"

#include <QDate>

class Database;

// A new database made from the install image. The image is built once, with
// an account for the month it was built in; a database made from it later
// starts with the account of the month it is made in instead.
namespace NewDatabase {

// Creates the database from the image (InstallImage::createDatabase) and
// dates its first account to the month of today before anyone can use it;
// nothing is left behind when either step fails. whileWaiting is told while
// another program creates the same name (and may give the wait up).
InstallImage::CreateResult create(const ConnectionSettings &settings, const QString &imagePath, const QDate &today,
                                  const InstallImage::WhileWaiting &whileWaiting = {});

// The image's one account becomes the account of today's month (an invalid
// today: the month of the database server's date): both books
// dropped and made again for that month, in one transaction. A database with
// another number of accounts, an account of that month already, or an
// account that holds anything a clerk entered is left as it is: only a
// pristine copy of the image is dated.
void dateFirstAccount(Database &db, const QDate &today);

}  // namespace NewDatabase
