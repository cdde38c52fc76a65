#pragma once

// The ways a file cannot be written that every writer of the system names
// in its own words (WriteFailureReason): a folder of the file's name in the
// way, a folder that does not exist, the file-size limit reached half-way.

#include "tests/common/smallfiles.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

struct WriteFailureCase {
    const char *what;
    QString target;  // in the test's folder
    QString reason;
    // makes the folder what the case needs, given the target's full path
    std::function<void(const QString &target)> prepare;
    // runs the write as the case needs it
    std::function<void(const std::function<void()> &write)> around;
};

// The cases for a file of that name (the write must pass a few kilobytes
// for the size limit to stop it).
inline QList<WriteFailureCase> WriteFailureCases(const QString &name)
{
    const auto plain = [](const std::function<void()> &write) { write(); };
    return {
        {"a folder in the way", name, QStringLiteral("已有同名的文件夹,不能写成文件"),
         [](const QString &target) { QDir().mkpath(target); }, plain},
        {"a missing folder", QStringLiteral("没有/") + name, QStringLiteral("文件夹不存在"), [](const QString &) {}, plain},
        {"the file-size limit", name, QStringLiteral("文件超过了系统允许的大小"), [](const QString &) {},
         [](const std::function<void()> &write) { WithSmallFiles(write); }},
    };
}

// A write run as the case needs it, in a folder of its own: the target's
// full path and the folder's entries before and after, for a test that
// expects nothing left behind.
struct WriteFailureRun {
    QString target;
    QStringList before, after;
};

inline WriteFailureRun RunWriteFailureCase(const WriteFailureCase &c,
                                           const std::function<void(const QString &target)> &write)
{
    QTemporaryDir folder;
    const auto entries = [&] {
        return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    WriteFailureRun run;
    run.target = folder.filePath(c.target);
    c.prepare(run.target);
    run.before = entries();
    c.around([&] { write(run.target); });
    run.after = entries();
    return run;
}
