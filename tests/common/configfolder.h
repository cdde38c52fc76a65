#pragma once

// The program's configuration folder (Kother.ini, KGridFormat.ini, KServer.ini,
// saved filters) moved to a folder of the test, so no test reads or writes
// the user's own.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Points ATTEND_CONFIG_DIR at folder while it lives, then puts back what
// was there before (or nothing).
class ConfigFolderSwitch {
public:
    explicit ConfigFolderSwitch(const QString &folder)
        : m_wasSet(qEnvironmentVariableIsSet(kVariable)), m_old(qgetenv(kVariable))
    {
        qputenv(kVariable, folder.toLocal8Bit());
    }
    ~ConfigFolderSwitch()
    {
        if (m_wasSet)
            qputenv(kVariable, m_old);
        else
            qunsetenv(kVariable);
    }
    ConfigFolderSwitch(const ConfigFolderSwitch &) = delete;
    ConfigFolderSwitch &operator=(const ConfigFolderSwitch &) = delete;

private:
    static constexpr const char *kVariable = "ATTEND_CONFIG_DIR";
    bool m_wasSet;
    QByteArray m_old;
};

// A fresh, empty configuration folder for as long as it lives.
class TempConfigFolder {
public:
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    ConfigFolderSwitch m_switch{m_dir.path()};
};
