#include "platform/report/decimalsum.h"

#include <QRegularExpression>

namespace Report {

namespace {

__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString decimalTextOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', 10);
    default:
        return value.toString().trimmed();
    }
}

}  // namespace

bool DecimalSum::add(const QVariant &value)
{
    if (value.isNull() || value.typeId() == QMetaType::Bool)
        return false;
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(decimalTextOf(value));
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return false;
    QString frac = m.captured(3);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (frac.size() > 18 || m.captured(2).size() > 18)
        return false;
    const int scale = int(frac.size());
    __int128 units = m.captured(2).toLongLong() * pow10(scale) + frac.toLongLong();
    if (m.captured(1) == u"-")
        units = -units;
    if (scale > m_scale) {
        m_units *= pow10(scale - m_scale);
        m_scale = scale;
    } else {
        units *= pow10(m_scale - scale);
    }
    m_units += units;
    ++m_count;
    return true;
}

QString DecimalSum::text() const
{
    __int128 u = m_units < 0 ? -m_units : m_units;
    const __int128 p = pow10(m_scale);
    const qint64 whole = qint64(u / p);
    QString out = QString::number(whole);
    if (m_scale > 0)
        out += u'.' + QString::number(qint64(u % p)).rightJustified(m_scale, u'0');
    return m_units < 0 ? u'-' + out : out;
}

}  // namespace Report
