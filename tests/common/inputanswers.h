#pragma once

// The input boxes of a test answered from a list, in turn; Cancel once the
// list runs out. SetInputQueryHandler(nullptr) restores the real box.

#include "core/ui/formhelpers.h"

#include <QStringList>
#include <memory>

inline void AnswerInputQueries(QStringList answers)
{
    auto queue = std::make_shared<QStringList>(std::move(answers));
    SetInputQueryHandler([queue](const QString &, const QString &, QString &value) {
        if (queue->isEmpty())
            return false;
        value = queue->takeFirst();
        return true;
    });
}
