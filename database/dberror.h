#pragma once

#include <stdexcept>
#include <QString>

// Every failure of the database layer reaches callers as this exception; its
// text is what the user sees after the caller's own message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};
