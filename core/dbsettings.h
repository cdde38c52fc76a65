#pragma once

#include "core/kserverini.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Database;

// Where the install image is looked for: the current folder, then the
// program's folder.
QStringList InstallImageCandidates();

// What the database settings dialog does, apart from its widgets: test the
// connection, create the database from the install image, check and write
// KServer.ini. attend runs it on the shared connection; dbsetup on a
// connection of its own and tests the server alone.
class DbSettingsLogic {
public:
    enum class Mode { Attend, Dbsetup };

    DbSettingsLogic(Database &connection, Mode mode);

    Mode mode() const { return m_mode; }

    // Reconnects the connection with the values; "连接成功!" unless silent,
    // "连接失败!" and the reason always on failure. True when connected.
    bool connectWithSettings(const KServerValues &values, bool silent, bool withCatalog);
    // 连接 (attend, with the database) or 测试连接 (dbsetup, the server alone).
    bool testConnection(const KServerValues &values);

    // 建立数据库: asks, connects to the server, refuses an existing name,
    // finds the install image and creates the database from it. While
    // another program creates the same name it waits (up to three minutes)
    // and tells whileWaiting each step; giving the wait up makes nothing and
    // says so.
    void createDatabase(const KServerValues &values);

    // The message that keeps the values from being saved, or an empty text.
    static QString validateForSave(const KServerValues &values);
    // Writes KServer.ini when the values are valid; true when written.
    // Otherwise shows why and writes nothing.
    bool save(const KServerValues &values);

    // Where the install image is looked for before the user is asked; and
    // the question's file chooser (tests replace it).
    QStringList imageCandidates;
    std::function<QString()> chooseImageFile;
    QString iniPath;
    // Told while 建立数据库 waits for another program creating the database
    // (its name, the time waited); false gives the wait up. The window shows
    // its own progress dialog with 取消; tests answer it.
    std::function<bool(const QString &database, int waitedMs)> whileWaiting;
    // What the window says while it waits.
    static QString waitingText(const QString &database);
    // The day a database is created on, whose month its first account is
    // (tests fix it); unset: the database server's date.
    std::function<QDate()> today;

private:
    QString findImage();

    Database &m_db;
    Mode m_mode;
};
