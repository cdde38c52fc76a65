#pragma once

#include "core/fieldkind.h"

#include <QList>
#include <QString>
#include <stdexcept>

// How a filter condition compares its value; the numbers are those of the
// saved filter files.
enum class MatchType {
    StartsWith = 0,
    Anywhere = 1,
    Exact = 2,
    EndsWith = 3,
    Range = 4,
    None = 5,  // kept in a set but filters nothing
};

// One condition of the grid filter dialog.
struct FilterCondition {
    QString field;
    QString label;
    MatchType match = MatchType::Anywhere;
    QString value;
    QString rangeStart;
    QString rangeEnd;
    bool caseSensitive = false;
    bool nonMatching = false;

    // A condition without a value (or range) restricts nothing.
    bool isEmpty() const;
    bool operator==(const FilterCondition &) const = default;
};


// A filter value that the field cannot take (a letter for a number column).
// Carries the message the user sees; nothing has been changed when thrown.
class FilterValueError : public std::runtime_error {
public:
    explicit FilterValueError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
