#include "messages.h"
#include "dberror.h"

#include <QApplication>
#include <QMessageBox>

namespace Msg {

namespace {
Handler g_handler;

QString titleOr(const QString &title, const QString &fallback)
{
    return title.isEmpty() ? fallback : title;
}

Answer show(Kind kind, const QString &title, const QString &text)
{
    if (g_handler)
        return g_handler(kind, title, text);
    QWidget *parent = QApplication::activeWindow();
    switch (kind) {
    case Kind::Error:
        QMessageBox::critical(parent, titleOr(title, QStringLiteral("错误")), text);
        return Answer::Yes;
    case Kind::Information:
        QMessageBox::information(parent, titleOr(title, QStringLiteral("信息")), text);
        return Answer::Yes;
    case Kind::Warning:
        QMessageBox::warning(parent, titleOr(title, QStringLiteral("警告")), text);
        return Answer::Yes;
    case Kind::Confirm:
        return QMessageBox::question(parent, titleOr(title, QStringLiteral("确认")), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                       == QMessageBox::Yes
                   ? Answer::Yes
                   : Answer::No;
    }
    return Answer::No;
}
}  // namespace

void error(const QString &text, const QString &title) { show(Kind::Error, title, text); }
void information(const QString &text, const QString &title) { show(Kind::Information, title, text); }
void warning(const QString &text, const QString &title) { show(Kind::Warning, title, text); }
bool confirm(const QString &text, const QString &title) { return show(Kind::Confirm, title, text) == Answer::Yes; }
void setHandler(Handler handler) { g_handler = std::move(handler); }

}  // namespace Msg

void runGuarded(const std::function<void()> &body)
{
    try {
        body();
    } catch (const AbortAction &) {
    } catch (const DbError &e) {
        Msg::error(e.message());
    }
}
