#include "core/ui/attendapplication.h"

#include "core/failurelog.h"
#include "core/messages.h"
#include "core/ui/typeddate.h"
#include "database/dberror.h"
#include "database/dbreason.h"

#include <csignal>
#include <new>
#include <stdexcept>

namespace {

const QString kSentence = QStringLiteral("执行该操作发生错误!");

}  // namespace

QString CaughtExceptionText()
{
    QString reason;
    try {
        throw;
    } catch (const DbError &e) {
        reason = e.reason();
        LogFailedStatement(e);
    } catch (const std::bad_alloc &) {
        reason = QStringLiteral("内存不足");
    } catch (const std::exception &e) {
        reason = DbReason::fromException(e);
    } catch (...) {
        reason = QStringLiteral("未知的错误");
    }
    return reason.isEmpty() ? kSentence : kSentence + u'\n' + reason;
}

AttendApplication::AttendApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // a write past the file-size limit (ulimit -f) fails with EFBIG, which
    // every writer names, instead of ending the program and every open
    // window's work with it
    std::signal(SIGXFSZ, SIG_IGN);
    TakeTypedDatesEverywhere(this);
}

bool AttendApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const AbortAction &) {
        // the guard has shown its message already
    } catch (...) {
        const QString text = CaughtExceptionText();
        try {
            Msg::error(text);
        } catch (...) {
            // no memory even for the message box: the action is over all the same
        }
    }
    return false;
}
