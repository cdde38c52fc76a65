/*
 * Finds characters that would break a one-line record and puts them into words for messages;
 * shownOnOneLine runs both steps over a text, and BankSeparatorText turns a stored separator name
 * into its text.
 */
#include "kernel/linetext.h"

using namespace Qt::StringLiterals;

namespace {

bool breaksLine(QChar c)
{
    const QChar::Category k = c.category();
    return k == QChar::Other_Control || k == QChar::Separator_Line || k == QChar::Separator_Paragraph;
}

}  // namespace

QString firstLineBreakingText(const QString &text, const QString &separator)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (breaksLine(text.at(i)))
            return QString(text.at(i));
        // Tested from each position, so a separator of several characters is found as a whole.
        if (!separator.isEmpty() && QStringView(text).mid(i).startsWith(separator))
            return separator;
    }
    return QString();
}

QString BankSeparatorText(const QString &name, const QString &other)
{
    const QString n = name.trimmed();
    if (n == u"|"_s)
        return u"|"_s;
    if (n == u"逗号"_s)
        return u","_s;
    if (n == u"空格"_s)
        return u" "_s;
    if (n == u"其他"_s)
        return other.trimmed();
    return QString();
}

QString describeLineBreakingText(const QString &found, const QString &separator)
{
    // Comes first, so that a tab used as the separator is named as the separator and not as a tab.
    if (!separator.isEmpty() && found == separator)
        return u"分隔符“%1”"_s.arg(separator);
    if (found == u"\n"_s)
        return u"换行符"_s;
    if (found == u"\r"_s)
        return u"回车符"_s;
    if (found == u"\t"_s)
        return u"制表符"_s;
    if (found.size() == 1)
        return u"控制字符U+%1"_s.arg(QString::number(found.at(0).unicode(), 16).toUpper().rightJustified(4, u'0'));
    return u"“%1”"_s.arg(found);
}

QString shownOnOneLine(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        // Each character is tested alone and without a separator, so a printable separator stays
        // as it is.
        const QString found = firstLineBreakingText(QString(c));
        out += found.isEmpty() ? QString(c) : u'[' + describeLineBreakingText(found) + u']';
    }
    return out;
}
