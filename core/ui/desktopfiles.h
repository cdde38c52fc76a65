#pragma once

// Opening a file the program wrote with the desktop's program for its kind.
// Linux desktops may have none for a kind (a server, a bare install), and
// xdg-open then fails without a word: the program asks first, and says so.

#include <QString>
#include <functional>

namespace DesktopFiles {

// Whether the desktop has a program for the file's kind: the default
// application of its MIME type (xdg-mime query default). Tests replace it.
inline std::function<bool(const QString &path)> hasHandler;
// Opens the file with that program; false when it could not. Tests replace it.
inline std::function<bool(const QString &path)> open;

bool HasHandler(const QString &path);
bool Open(const QString &path);

// After an export: with a program for the file, asks whether to open it and
// says so when opening fails; without one, says where the file was written.
void OfferToOpen(const QString &path);

}  // namespace DesktopFiles

inline const QString kExportedMessage = QStringLiteral("文件已导出到: ");
inline const QString kOpenExportedQuestion = QStringLiteral("\n现在打开吗?");
inline const QString kNoProgramForFile = QStringLiteral("\n本机没有可以打开此类文件的程序。");
inline const QString kFileOpenFailedMessage = QStringLiteral("不能打开文件: ");
