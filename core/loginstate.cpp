#include "core/loginstate.h"
#include "kernel/accountcode.h"

StyleColors *TRecordColors::byKey(const QString &key)
{
    if (key == QLatin1String("Hide")) return &Hide;
    if (key == QLatin1String("Qianka")) return &Qianka;
    if (key == QLatin1String("LateCell")) return &LateCell;
    if (key == QLatin1String("EarlyCell")) return &EarlyCell;
    if (key == QLatin1String("UnNor_Late")) return &UnNor_Late;
    if (key == QLatin1String("UnNor_Early")) return &UnNor_Early;
    if (key == QLatin1String("UnNor_Absent")) return &UnNor_Absent;
    if (key == QLatin1String("UnNor_Queka")) return &UnNor_Queka;
    return nullptr;
}

void ApplyBookSuffix(const QString &code, bool bBook)
{
    const AcctCode inBook = AcctCode(code).inBook(bBook ? Book::B : Book::A);
    AccountCode = inBook.text();
    TableSuffix = inBook.tableSuffix();
}
