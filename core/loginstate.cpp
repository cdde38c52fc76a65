/*
 * Finds a record style's colours by key, and sets or clears the shared account state so that code
 * and table suffix change together.
 */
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
    if (AcctCode(code).tableSuffix().isEmpty()) {
        AccountCode.clear();
        TableSuffix.clear();
        return;
    }
    // Worked out before either global is written, because SwitchBook passes AccountCode itself as
    // the code. With 202403 the B books give 202403K and the A books 202403; the suffix is 202403
    // in both.
    const AcctCode inBook = AcctCode(code).inBook(bBook ? Book::B : Book::A);
    AccountCode = inBook.text();
    TableSuffix = inBook.tableSuffix();
}

void ClearAccountState()
{
    AccountName.clear();
    AccountCode.clear();
    TableSuffix.clear();
    AccountYear = 0;
    AccountMonth = 0;
    AccountTermFrom = QDate();
    AccountTermTo = QDate();
}
