#pragma once

#include "core/messages.h"

#include <QList>
#include <QString>

// Takes the place of the message boxes for one test: records every message
// and answers questions from a queue (Yes when the queue is empty).
class MessageRecorder {
public:
    struct Shown {
        Msg::Kind kind;
        QString text;
        QString title;
    };

    MessageRecorder()
    {
        Msg::setHandler([this](Msg::Kind kind, const QString &title, const QString &text) {
            shown.append({kind, text, title});
            return answers.isEmpty() ? Msg::Answer::Yes : answers.takeFirst();
        });
    }
    ~MessageRecorder() { Msg::setHandler(nullptr); }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.text;
        return out;
    }
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }

    QList<Shown> shown;
    QList<Msg::Answer> answers;
};
