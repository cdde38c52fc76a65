#pragma once

// The question a batch puts about one of its items ("... 已经存在!, 是否跳过?"):
// Yes, Cancel, or All (yes for this one and every later one without asking
// again). It goes through the message handler of core/messages.h as a
// question, so a test answers it as any other; the windows show it as a box
// with the three buttons.

#include "core/messages.h"

#include <functional>

namespace Msg {

// Yes, All or Cancel (a closed box, or No from a handler, is Cancel).
Answer confirmAll(const QString &text, const QString &title = QString());

// The windows' three-button box (core/ui/messageboxes.h installs it).
void setConfirmAllPresenter(std::function<Answer(const QString &title, const QString &text)> presenter);

}  // namespace Msg
