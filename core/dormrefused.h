#pragma once

#include <QString>

// A dormitory change that the input or the rows do not allow: the system's
// message for the user. Nothing has been written when it is thrown.
class DormRefused {
public:
    explicit DormRefused(QString text) : message(std::move(text)) {}
    QString message;
};
