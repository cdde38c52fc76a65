/*
 * Parses and builds account codes and derives table names from them. Splitting off the book works
 * on any text, while year, month and table names go through isValid first and give 0 or an empty
 * string when it fails.
 */
#include "kernel/accountcode.h"
#include "kernel/sqlname.h"

namespace {

bool asciiDigits(QStringView text)
{
    // Compared by range because QChar::isDigit would also accept digits of other scripts.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

QString checkedName(const QString &name)
{
    return IsSafeSqlName(name) ? name : QString();
}

}  // namespace

AcctCode AcctCode::of(int year, int month, Book book)
{
    if (year < 0 || year > 9999 || month < 1 || month > 12)
        return {};
    // Zero padding keeps the length fixed: year 2026, month 3 in book B gives "202603K".
    const QString text = QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    return AcctCode(book == Book::B ? text + u'K' : text);
}

AcctCode AcctCode::ofAccountName(const QString &accountName, Book book)
{
    // Whatever follows the sixth character is ignored, even a "K"; the book comes from the
    // parameter alone.
    const AcctCode code(accountName.left(6));
    return code.isValid() ? code.inBook(book) : AcctCode();
}

bool AcctCode::isValid() const
{
    const qsizetype size = m_text.size();
    if (size != 6 && !(size == 7 && m_text.at(6) == u'K'))
        return false;
    if (!asciiDigits(QStringView(m_text).left(6)))
        return false;
    const int month = QStringView(m_text).mid(4, 2).toInt();
    return month >= 1 && month <= 12;
}

int AcctCode::year() const
{
    return isValid() ? QStringView(m_text).left(4).toInt() : 0;
}

int AcctCode::month() const
{
    return isValid() ? QStringView(m_text).mid(4, 2).toInt() : 0;
}

Book AcctCode::book() const
{
    return m_text.endsWith(u'K') ? Book::B : Book::A;
}

QString AcctCode::tableSuffix() const
{
    return isBBook() ? m_text.left(m_text.size() - 1) : m_text;
}

AcctCode AcctCode::inBook(Book book) const
{
    // Dropping the old "K" first keeps "202612K" from becoming "202612KK" in book B.
    const QString suffix = tableSuffix();
    return AcctCode(book == Book::B ? suffix + u'K' : suffix);
}

QString AcctCode::tableName(const QString &base) const
{
    return isValid() ? checkedName(base + m_text) : QString();
}

QString AcctCode::sharedTableName(const QString &base) const
{
    return isValid() ? checkedName(base + tableSuffix()) : QString();
}
