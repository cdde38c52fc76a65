/*
 * Cuts the reader's fixed-width text into fields and derives from them what is shown and stored
 * for a person. readFile hands the bytes to parse, and card() combines the resulting Fields with
 * the nation name that nationName looks up. Card::personColumns then picks the values for the
 * person row. Text that is too short is refused as a whole, while an odd value in a single field
 * is passed on or left empty.
 */
#include "personnel/idcardtext.h"

#include "kernel/gbk.h"
#include "kernel/inifile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace IdCardText {

namespace {

// In the order of Fields, counted in UTF-16 code units. The widths add up to kUnits, so the length
// check in parse covers every cut.
constexpr int kWidths[] = {15, 1, 2, 8, 35, 18, 15, 16, 35};

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return !s.isEmpty();
}

// The longest beginning of the text that fits in the GBK bytes.
QString gbkPrefix(const QString &text, qsizetype bytes)
{
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // a character outside the basic plane is two code units
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        const qsizetype w = gbkLength(ch);
        // Stops at the first character that does not fit and does not look for a narrower one
        // behind it: "A" and two Chinese characters cut to 4 bytes give "A" and one character, 3
        // bytes.
        if (used + w > bytes)
            break;
        used += w;
        out += ch;
        i += n - 1;
    }
    return out;
}

}  // namespace

std::optional<Fields> parse(const QByteArray &wz)
{
    qsizetype start = 0;
    if (wz.size() >= 2 && uchar(wz.at(0)) == 0xFF && uchar(wz.at(1)) == 0xFE)
        start = 2;
    QString text;
    // A single byte left over at the end is ignored.
    for (qsizetype i = start; i + 1 < wz.size(); i += 2) {
        const char16_t unit = char16_t(uchar(wz.at(i)) | (uchar(wz.at(i + 1)) << 8));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    if (text.size() < kUnits)
        return std::nullopt;
    QString parts[9];
    qsizetype at = 0;
    for (int i = 0; i < 9; ++i) {
        // Trimmed after cutting, because the padding blanks keep the later fields in place.
        parts[i] = text.mid(at, kWidths[i]).trimmed();
        at += kWidths[i];
    }
    return Fields{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6], parts[7], parts[8]};
}

std::optional<Fields> readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(f.readAll());
}

QString nationName(const IniFile &icinit, const QString &code)
{
    if (code.isEmpty())
        return {};
    return gbkPrefix(icinit.readString(u"PEOPLE"_s, code, QString()), 32);
}

QString nativePlace(const QString &address)
{
    return gbkPrefix(address, 4);
}

QString dottedDate(const QString &d)
{
    if (d.size() != 8 || !allDigits(d))
        return d;
    return d.left(4) + u'.' + d.mid(4, 2) + u'.' + d.mid(6, 2);
}

Card card(const Fields &f, const QString &nation)
{
    Card c;
    c.fields = f;
    if (f.sexCode == u"1"_s)
        c.sex = u"男"_s;
    else if (f.sexCode == u"2"_s)
        c.sex = u"女"_s;
    c.nation = nation;
    // Eight digits need not be a real date: 19900231 leaves birth invalid, so personColumns omits
    // it, yet year, month and day still show 1990, 2 and 31.
    if (f.birth.size() == 8 && allDigits(f.birth)) {
        c.birth = QDate(f.birth.left(4).toInt(), f.birth.mid(4, 2).toInt(), f.birth.mid(6, 2).toInt());
        c.birthYear = f.birth.left(4);
        c.birthMonth = QString::number(f.birth.mid(4, 2).toInt());
        c.birthDay = QString::number(f.birth.mid(6, 2).toInt());
    } else {
        c.birthYear = f.birth;
    }
    c.nativePlace = nativePlace(f.address);
    // the end of a card without end date is a text such as 长期
    const QString from = f.validity.left(8);
    // "2015010120350101" becomes "2015.01.01-2035.01.01" and "20150101长期" becomes "2015.01.01-长期".
    // With nothing after the start date, the dash is left out too.
    const QString to = f.validity.mid(8).trimmed();
    c.validity = dottedDate(from) + (to.isEmpty() ? QString() : u"-"_s + dottedDate(to));
    c.showNewAddress = !f.newAddress.isEmpty();
    return c;
}

QVariantMap Card::personColumns() const
{
    // These five are set even when empty, so an unknown nation code gives an empty nation.
    QVariantMap m{{u"emp_name"_s, fields.name},
                  {u"nation"_s, nation},
                  {u"address"_s, fields.address},
                  {u"jg"_s, nativePlace},
                  {u"sfz_no"_s, fields.idNumber}};
    if (!sex.isEmpty())
        m.insert(u"sex"_s, sex);
    if (birth.isValid())
        m.insert(u"birth"_s, birth);
    return m;
}

}  // namespace IdCardText
