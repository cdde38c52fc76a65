/*
 * Tests a name by its UTF-8 length, its first character and then each UTF-16 unit.
 */
#include "kernel/sqlname.h"

bool IsSafeSqlName(const QString &name)
{
    if (name.isEmpty() || name.toUtf8().size() > 63)
        return false;
    if (name.at(0).isDigit())
        return false;
    for (QChar c : name) {
        const ushort u = c.unicode();
        const bool ascii = (u < 128) && (c.isLetterOrNumber() || c == u'_');
        // Surrogates lie in neither range, so characters beyond the basic plane are refused.
        const bool cjk = (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
        if (!ascii && !cjk)
            return false;
    }
    return true;
}
