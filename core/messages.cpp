#include "core/messages.h"
#include "core/failurelog.h"
#include "database/dberror.h"

#include <cstdio>

namespace Msg {

namespace {
Handler g_handler;

QString titleOr(const QString &title, const QString &fallback)
{
    return title.isEmpty() ? fallback : title;
}

QString defaultTitle(Kind kind)
{
    switch (kind) {
    case Kind::Error:
        return QStringLiteral("错误");
    case Kind::Information:
        return QStringLiteral("信息");
    case Kind::Warning:
        return QStringLiteral("警告");
    case Kind::Confirm:
    case Kind::ConfirmAll:
    case Kind::SaveChanges:
        return QStringLiteral("确认");
    }
    return QString();
}

Handler g_presenter;

Answer show(Kind kind, const QString &title, const QString &text)
{
    if (g_handler)
        return g_handler(kind, title, text);
    if (g_presenter)
        return g_presenter(kind, titleOr(title, defaultTitle(kind)), text);
    // No window system: the message goes to the error output and a
    // question is answered No (Cancel for a Yes/All/Cancel one).
    std::fprintf(stderr, "%s: %s\n", qPrintable(titleOr(title, defaultTitle(kind))), qPrintable(text));
    return kind == Kind::ConfirmAll || kind == Kind::SaveChanges ? Answer::Cancel : Answer::No;
}
}  // namespace

void error(const QString &text, const QString &title) { show(Kind::Error, title, text); }
void information(const QString &text, const QString &title) { show(Kind::Information, title, text); }
void warning(const QString &text, const QString &title) { show(Kind::Warning, title, text); }
bool confirm(const QString &text, const QString &title) { return show(Kind::Confirm, title, text) == Answer::Yes; }
Answer confirmAll(const QString &text, const QString &title)
{
    const Answer a = show(Kind::ConfirmAll, title, text);
    return a == Answer::Yes || a == Answer::All ? a : Answer::Cancel;
}
Answer askToSave(const QString &text, const QString &title)
{
    const Answer a = show(Kind::SaveChanges, title, text);
    return a == Answer::Yes || a == Answer::No ? a : Answer::Cancel;
}
void setHandler(Handler handler) { g_handler = std::move(handler); }
void setPresenter(Handler presenter) { g_presenter = std::move(presenter); }

}  // namespace Msg

void runGuarded(const std::function<void()> &body)
{
    try {
        body();
    } catch (const AbortAction &) {
    } catch (const DbError &e) {
        // the statement stays out: the clerk reads the sentence and the
        // reason; the statement goes to the log for whoever looks into it
        LogFailedStatement(e);
        Msg::error(QStringLiteral("执行该操作发生错误!\n") + e.reason());
    }
}
