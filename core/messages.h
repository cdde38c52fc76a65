#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every message the system shows goes through here, so that a test can read
// the text that was shown and answer a question without a real message box.
namespace Msg {

enum class Kind { Error, Information, Warning, Confirm, ConfirmAll, SaveChanges };
enum class Answer { Yes, No, Cancel, All };

// Shows an error box with the system's fixed text.
void error(const QString &text, const QString &title = QString());
void information(const QString &text, const QString &title = QString());
void warning(const QString &text, const QString &title = QString());
// Asks a Yes/No question; true for Yes.
bool confirm(const QString &text, const QString &title = QString());
// Asks a question answered Yes, All (yes, and the same for every later one)
// or Cancel; closing the box is Cancel.
Answer confirmAll(const QString &text, const QString &title = QString());
// Asks whether to keep typed changes: Yes is 保存, No 放弃, Cancel 取消
// (closing the box is 取消).
Answer askToSave(const QString &text, const QString &title = QString());

// Replaces the message boxes (tests). The handler gets every message and
// returns the answer for questions. Pass nullptr to restore the boxes.
using Handler = std::function<Answer(Kind kind, const QString &title, const QString &text)>;
void setHandler(Handler handler);
// The windows' message boxes (core/ui/messageboxes.h installs them); the
// handler of a test takes precedence.
void setPresenter(Handler presenter);

}  // namespace Msg

// Thrown by the guards after their message: it ends the current action and
// is caught silently at the event boundary.
class AbortAction {
};

// Runs an event handler's body, swallowing AbortAction; other exceptions of
// the database layer show their text as an error.
void runGuarded(const std::function<void()> &body);
// A slot that runs a window's member function as an event handler, guarded
// as by runGuarded.
template <typename T>
auto guardedSlot(T *object, void (T::*fn)())
{
    return [object, fn] { runGuarded([object, fn] { (object->*fn)(); }); };
}
