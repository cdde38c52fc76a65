#include "kernel/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <stdexcept>

namespace {
constexpr auto kFlags = QStringConverter::Flag::Stateless;
}

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GBK", kFlags);
    if (!encoder.isValid())
        throw std::runtime_error("GBK codec is not available (Qt built without ICU?)");
    QByteArray bytes = encoder.encode(text);
    return bytes;
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GBK", kFlags);
    if (!decoder.isValid())
        throw std::runtime_error("GBK codec is not available (Qt built without ICU?)");
    QString text = decoder.decode(bytes);
    return text;
}

qsizetype gbkLength(const QString &text)
{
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
