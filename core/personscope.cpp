#include "core/personscope.h"
#include "core/dmsys.h"
#include "core/loginstate.h"

namespace PersonScope {

Hidden hiddenRule(Book book, bool showHidden)
{
    return book == Book::B && !showHidden ? Hidden::LeftOut : Hidden::Listed;
}

Hidden hiddenRule()
{
    return hiddenRule(CurrentBook(), ShowHiddenPersons);
}

SqlPart condition(State state, Hidden hidden)
{
    // The flags are the program's own constants, not typed input: written
    // as literals, a person query without other values runs as one
    // statement (a bound value costs PostgreSQL a prepare and a release).
    QStringList terms;
    SqlPart c;
    if (state != State::All)
        terms << (state == State::Resigned ? QStringLiteral("(cz=1)") : QStringLiteral("(cz=0)"));
    if (hidden == Hidden::LeftOut)
        terms << QStringLiteral("(invisible=0)");
    c.sql = terms.isEmpty() ? QStringLiteral("(1=1)") : u'(' + terms.join(QStringLiteral(" and ")) + u')';
    return c;
}

SqlPart condition(State state, Book book, bool showHidden)
{
    return condition(state, hiddenRule(book, showHidden));
}

SqlPart condition(State state)
{
    return condition(state, hiddenRule());
}

}  // namespace PersonScope
