#include "core/loginstate.h"
#include "kernel/accountcode.h"

// Style keys compare without case, as the colour tables do.
StyleColors *TRecordColors::byKey(const QString &key)
{
    const std::pair<const char *, StyleColors *> styles[] = {
        {"Hide", &Hide},
        {"Qianka", &Qianka},
        {"LateCell", &LateCell},
        {"EarlyCell", &EarlyCell},
        {"UnNor_Late", &UnNor_Late},
        {"UnNor_Early", &UnNor_Early},
        {"UnNor_Absent", &UnNor_Absent},
        {"UnNor_Queka", &UnNor_Queka},
    };
    for (const auto &[name, colors] : styles) {
        if (key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return colors;
    }
    return nullptr;
}

void ApplyBookSuffix(const QString &code, bool bBook)
{
    const AcctCode inBook = AcctCode(code).inBook(bBook ? Book::B : Book::A);
    AccountCode = inBook.text();
    TableSuffix = inBook.tableSuffix();
}
