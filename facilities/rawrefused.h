#pragma once

#include <QString>

// A warehouse change that the input or the rows do not allow: the system's
// message and the field it is about (a column name, empty when none).
// Nothing has been written when it is thrown.
class RawRefused {
public:
    explicit RawRefused(QString text, QString fieldName = QString())
        : message(std::move(text)), field(std::move(fieldName))
    {
    }
    QString message;
    QString field;
};
