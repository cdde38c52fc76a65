#pragma once

#include <stdexcept>
#include <QString>

// Every failure of the database layer reaches callers as this exception; its
// text is what the user sees after the caller's own message. A statement the
// database refused keeps the statement apart from the driver's reason, so
// that a message for the clerk can leave the SQL out.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString &message) : DbError(message, QString()) {}
    DbError(const QString &reason, const QString &statement)
        : std::runtime_error(joined(reason, statement).toStdString()), m_reason(reason), m_statement(statement)
    {
    }
    // The reason, then the statement on the next line (when there is one).
    QString message() const { return joined(m_reason, m_statement); }
    // The driver's text (or the layer's own sentence) without the statement.
    QString reason() const { return m_reason; }
    QString statement() const { return m_statement; }

private:
    static QString joined(const QString &reason, const QString &statement)
    {
        return statement.isEmpty() ? reason : reason + u'\n' + statement;
    }
    QString m_reason;
    QString m_statement;
};
