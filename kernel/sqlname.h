#pragma once

#include <QString>

// The names that may enter SQL text unquoted: table and column names built
// from data (an account code, a catalogue entry) pass this rule first.
// ASCII letters, digits and "_", and CJK characters (the original names some
// user-defined columns in Chinese); not starting with a digit; at most 63
// bytes in UTF-8, PostgreSQL's limit.
bool IsSafeSqlName(const QString &name);
