#pragma once

// Which persons a list or a lookup takes: the live ones (cz=0), the
// resigned ones (cz=1) or all of them, and whether hidden persons
// (invisible=1) are left out. The hidden rule of the books: the A books list
// hidden persons; the B books leave them out unless the settings show them
// (ShowHiddenPersons).
//
// The condition names the person table's columns without a table prefix and
// binds its values; it is meant for a where clause on that table, in the
// place its values take among the statement's markers.

#include "database/sqltext.h"
#include "kernel/accountcode.h"

namespace PersonScope {

enum class State { Live, Resigned, All };
enum class Hidden { Listed, LeftOut };


// The hidden rule of a book.
Hidden hiddenRule(Book book, bool showHidden);
// The rule of the login's book and settings (DMSYS->BBookMode,
// ShowHiddenPersons).
Hidden hiddenRule();

// The condition in brackets, never empty: "(1=1)" when it restricts nothing.
SqlPart condition(State state, Hidden hidden);
// By the hidden rule of the book given, or of the login.
SqlPart condition(State state, Book book, bool showHidden);
SqlPart condition(State state);

}  // namespace PersonScope
