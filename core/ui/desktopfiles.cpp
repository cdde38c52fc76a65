/*
 * Offers to open an exported file, but first finds out whether the desktop has a program for it.
 * OfferToOpen goes through HasHandler and Open, each of which prefers its replaceable function
 * object and otherwise uses xdg-mime or QDesktopServices.
 */
#include "core/ui/desktopfiles.h"
#include "core/messages.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

bool desktopDefaultFor(const QString &path)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // QDesktopServices opens files through xdg-open, of the same package
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    const QString mime = QMimeDatabase().mimeTypeForFile(path).name();
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), mime});
    if (!query.waitForFinished(5000)) {
        query.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it
        // still runs.
        query.waitForFinished();
        return false;
    }
    // A normal exit is not enough: empty output means that no default application was named.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0
           && !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

namespace DesktopFiles {

bool HasHandler(const QString &path)
{
    return hasHandler ? hasHandler(path) : desktopDefaultFor(path);
}

bool Open(const QString &path)
{
    return open ? open(path) : QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OfferToOpen(const QString &path)
{
    if (!HasHandler(path)) {
        Msg::information(kExportedMessage + path + kNoProgramForFile);
        return;
    }
    if (!Msg::confirm(kExportedMessage + path + kOpenExportedQuestion))
        return;
    if (!Open(path))
        Msg::error(kFileOpenFailedMessage + path);
}

}  // namespace DesktopFiles
