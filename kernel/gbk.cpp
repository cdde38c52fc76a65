#include "kernel/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <stdexcept>

namespace {
constexpr auto kFlags = QStringConverter::Flag::Stateless;

// ASCII is the same in GBK: most fields of a terminal's file are digits,
// and making a codec for each costs more than the field itself.
bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}
}  // namespace

QByteArray toGbk(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    // opening the codec costs more than a field: one per thread, kept (the
    // converter is stateless, so one call leaves nothing for the next)
    thread_local QStringEncoder encoder("GBK", kFlags);
    if (!encoder.isValid())
        throw std::runtime_error("GBK codec is not available (Qt built without ICU?)");
    return encoder.encode(text);
}

QString firstCharacterNotInGbk(const QString &text)
{
    if (isAscii(text))
        return QString();
    const auto fits = [](QStringView part) {
        QStringEncoder encoder("GBK");
        if (!encoder.isValid())
            throw std::runtime_error("GBK codec is not available (Qt built without ICU?)");
        const QByteArray bytes = encoder.encode(part);  // the conversion runs here
        return !encoder.hasError();
    };
    if (fits(text))
        return QString();
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = QStringView(text).mid(i, n);
        if (c.front().unicode() >= 0x80 && !fits(c))
            return c.toString();
        i += n;
    }
    return QString();
}

QString fromGbk(const QByteArray &bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    thread_local QStringDecoder decoder("GBK", kFlags);
    if (!decoder.isValid())
        throw std::runtime_error("GBK codec is not available (Qt built without ICU?)");
    return decoder.decode(bytes);
}

qsizetype gbkLength(const QString &text)
{
    // an ASCII text is a byte a character: counted without a copy
    if (isAscii(text))
        return text.size();
    return toGbk(text).size();
}

QByteArray reverseBytes(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

QString reverseGbkBytes(const QString &text)
{
    return fromGbk(reverseBytes(toGbk(text)));
}
