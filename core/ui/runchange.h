#pragma once

// Runs a change a clerk asked for and says why it did not happen: an area's
// refusal (its own message, then afterRefusal, or the field to focus where
// the refusal names one) or the database's error under the caller's failure
// text. Each area passes its refusal type; nothing is written when either is
// thrown, as the stores run every change in one transaction.

#include "core/messages.h"
#include "database/dberror.h"

#include <QString>
#include <functional>
#include <type_traits>

// The failure text of a change that wrote nothing.
inline const QString kSaveFailedText = QStringLiteral("执行该操作发生错误,数据保存失败!");

template <typename Refused>
bool RunRefusableChange(const std::function<void()> &change, const QString &failure,
                        const std::function<void(const Refused &)> &afterRefusal)
{
    try {
        change();
        return true;
    } catch (const Refused &r) {
        Msg::error(r.message);
        if (afterRefusal)
            afterRefusal(r);
    } catch (const DbError &e) {
        Msg::error(failure + u'\n' + e.reason());
    }
    return false;
}

// The same, the field the refusal names (where the refusal type has one)
// copied to refusedField.
template <typename Refused, typename Field = void>
bool RunRefusableChange(const std::function<void()> &change, const QString &failure,
                        [[maybe_unused]] Field *refusedField = nullptr)
{
    std::function<void(const Refused &)> copyField;
    if constexpr (!std::is_void_v<Field>) {
        if (refusedField)
            copyField = [refusedField](const Refused &r) { *refusedField = r.field; };
    }
    return RunRefusableChange<Refused>(change, failure, copyField);
}
