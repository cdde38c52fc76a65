/*
 * Corrects the text a PDF gives back when copied or searched, by rewriting glyph-to-text maps that
 * name a look-alike in place of the usual character. lookAlikes() learns the pairs from the report
 * fonts; mended() follows each /ToUnicode reference to its stream and has the map parsed, replaced
 * and rewritten. The new maps, a cross-reference table and a trailer are appended behind the
 * original bytes, which stay as they were. A map that does not parse or needs no change is
 * skipped, and with none rewritten the input comes back unchanged.
 */
#include "platform/report/pdftext.h"
#include "platform/report/reportfonts.h"

#include <QList>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace Report::PdfText {

namespace {

struct CharRange {
    char32_t first;
    char32_t last;
};

// Radicals, the radicals supplement and extension A: the characters whose
// glyph a CJK font may give to a unified ideograph too.
constexpr CharRange kLookAlikeRanges[] = {{0x2E80, 0x2EFF}, {0x2F00, 0x2FDF}, {0x3400, 0x4DBF}};
constexpr CharRange kUnified{0x4E00, 0x9FFF};

// Gives one UTF-16 unit per character, so position i in the string is r.first + i, which
// addLookAlikes() relies on; the range must therefore end at or below 0xFFFF.
QString charsOf(CharRange r)
{
    QString s;
    s.reserve(qsizetype(r.last - r.first + 1));
    for (char32_t c = r.first; c <= r.last; ++c)
        s += QChar(char16_t(c));
    return s;
}

// Two characters count as alike when the font gives both the same glyph. If U+2F00 shares its
// glyph with U+4E00, for instance, the map gets 2F00 to 4E00.
void addLookAlikes(const QRawFont &font, QHash<char32_t, char32_t> &map)
{
    const QList<quint32> unified = font.glyphIndexesForString(charsOf(kUnified));
    QHash<quint32, char32_t> unifiedByGlyph;
    for (qsizetype i = 0; i < unified.size(); ++i)
        if (unified.at(i) != 0 && !unifiedByGlyph.contains(unified.at(i)))
            unifiedByGlyph.insert(unified.at(i), kUnified.first + char32_t(i));
    for (const CharRange r : kLookAlikeRanges) {
        const QList<quint32> glyphs = font.glyphIndexesForString(charsOf(r));
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const auto meant = unifiedByGlyph.constFind(glyphs.at(i));
            if (glyphs.at(i) != 0 && meant != unifiedByGlyph.constEnd())
                map.insert(r.first + char32_t(i), *meant);
        }
    }
    const QList<quint32> spaces = font.glyphIndexesForString(QStringLiteral("\u2003\u3000"));
    if (spaces.size() == 2 && spaces.at(0) != 0 && spaces.at(0) == spaces.at(1))
        map.insert(0x2003, 0x3000);
}

// ---- the glyph-to-text map (a CMap of bfchar and bfrange blocks)

struct Mapping {
    quint32 code;
    // Kept so that a code is written back as wide as it was read: 0003 stays four digits.
    int codeDigits;
    QList<char16_t> text;  // UTF-16, as the map writes it
};

// Reads four digits at a time, so 4E2D6587 gives two units; a remainder of fewer than four is
// dropped.
QList<char16_t> utf16OfHex(const QString &hex)
{
    QList<char16_t> units;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        units << char16_t(hex.mid(i, 4).toUInt(nullptr, 16));
    return units;
}

QString hexOf(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The mappings of a block's tokens; false for a block that does not read.
bool readBlock(bool ranges, const QStringList &tokens, QList<Mapping> &out)
{
    qsizetype i = 0;
    const auto isHex = [&](qsizetype k) { return k < tokens.size() && tokens.at(k).startsWith(u'<'); };
    const auto hex = [&](qsizetype k) { return tokens.at(k).mid(1, tokens.at(k).size() - 2); };
    // A bfchar entry is two tokens, code and text; a bfrange entry is first code, last code and
    // then a list or a single text. On false, out may already hold entries, and mendedCMap() drops
    // them all.
    while (i < tokens.size()) {
        if (!isHex(i) || !isHex(i + 1))
            return false;
        const QString from = hex(i);
        if (!ranges) {
            out << Mapping{from.toUInt(nullptr, 16), int(from.size()), utf16OfHex(hex(i + 1))};
            i += 2;
            continue;
        }
        const quint32 lo = from.toUInt(nullptr, 16), hi = hex(i + 1).toUInt(nullptr, 16);
        i += 2;
        if (hi < lo || i >= tokens.size())
            return false;
        if (tokens.at(i) == u"[") {
            ++i;
            // The list needs one text for each code: 0003 to 0005 takes three, then the closing
            // bracket.
            for (quint32 code = lo; code <= hi; ++code, ++i) {
                if (!isHex(i))
                    return false;
                out << Mapping{code, int(from.size()), utf16OfHex(hex(i))};
            }
            if (i >= tokens.size() || tokens.at(i) != u"]")
                return false;
            ++i;
        } else if (isHex(i)) {
            // consecutive codes to consecutive texts: the last unit counts up
            QList<char16_t> text = utf16OfHex(hex(i));
            if (text.isEmpty())
                return false;
            // Codes 0003 to 0005 with the text 4E00 give 4E00, 4E01 and 4E02.
            for (quint32 code = lo; code <= hi; ++code) {
                out << Mapping{code, int(from.size()), text};
                ++text.last();
            }
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool replaceLookAlikes(QList<char16_t> &text, const QHash<char32_t, char32_t> &lookAlikes)
{
    bool changed = false;
    for (char16_t &unit : text) {
        const auto meant = lookAlikes.constFind(unit);
        // The replacement is written in place, so it has to fit one unit.
        if (meant != lookAlikes.constEnd() && *meant <= 0xFFFF) {
            unit = char16_t(*meant);
            changed = true;
        }
    }
    return changed;
}

// The map with look-alikes replaced, written as bfchar blocks; nothing when
// no mapping names a look-alike or the map does not read.
std::optional<QString> mendedCMap(const QString &cmap, const QHash<char32_t, char32_t> &lookAlikes)
{
    // The back-reference makes a bfrange block end at endbfrange and not at endbfchar.
    static const QRegularExpression block(QStringLiteral("(\\d+)\\s+beginbf(char|range)(.*?)endbf\\2"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression token(QStringLiteral("<[0-9A-Fa-f]*>|\\[|\\]"));
    QList<Mapping> mappings;
    qsizetype first = -1, end = -1;
    for (QRegularExpressionMatchIterator it = block.globalMatch(cmap); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (first < 0)
            first = m.capturedStart();
        end = m.capturedEnd();
        QStringList tokens;
        for (QRegularExpressionMatchIterator t = token.globalMatch(m.captured(3)); t.hasNext();)
            tokens << t.next().captured();
        if (!readBlock(m.captured(2) == u"range", tokens, mappings))
            return std::nullopt;
    }
    bool changed = false;
    // The call stands before the ||, or the first change would keep the remaining mappings from
    // being replaced.
    for (Mapping &m : mappings)
        changed = replaceLookAlikes(m.text, lookAlikes) || changed;
    if (!changed)
        return std::nullopt;

    // Ranges are written out as single codes, because a replaced text may no longer follow its
    // neighbour by one. 250 mappings make blocks of 100, 100 and 50.
    QString blocks;
    constexpr qsizetype kPerBlock = 100;  // the most a CMap block may hold
    for (qsizetype at = 0; at < mappings.size(); at += kPerBlock) {
        const qsizetype n = std::min(kPerBlock, mappings.size() - at);
        blocks += QStringLiteral("%1 beginbfchar\n").arg(n);
        for (qsizetype k = at; k < at + n; ++k) {
            const Mapping &m = mappings.at(k);
            QString text;
            for (char16_t unit : m.text)
                text += hexOf(unit, 4);
            blocks += u'<' + hexOf(m.code, m.codeDigits) + QStringLiteral("> <") + text + QStringLiteral(">\n");
        }
        blocks += QStringLiteral("endbfchar\n");
    }
    // Everything from the start of the first block to the end of the last is replaced, and the
    // text around it kept. first is set by now: a change needs a mapping, and a mapping needs a
    // block.
    return cmap.left(first) + blocks + cmap.mid(end);
}

// ---- the file

struct Stream {
    qsizetype dataStart = 0;
    qsizetype length = 0;
};

// The stream of object num gen as Qt writes a ToUnicode map: an unfiltered
// stream whose length is a number or names an object holding it.
std::optional<Stream> streamOf(const QString &file, const QString &num, const QString &gen)
{
    // The dictionary must hold no nested one. The match ends right after the line break, where the
    // data starts.
    const QRegularExpression object(QStringLiteral("(?:^|\\s)%1\\s+%2\\s+obj\\s*<<([^<>]*)>>\\s*stream\\r?\\n").arg(num, gen));
    QRegularExpressionMatch found;
    for (QRegularExpressionMatchIterator it = object.globalMatch(file); it.hasNext();)
        found = it.next();  // the last version of the object
    if (!found.hasMatch() || found.captured(1).contains(QStringLiteral("/Filter")))
        return std::nullopt;
    static const QRegularExpression lengthKey(QStringLiteral("/Length\\s+(\\d+)(?:\\s+(\\d+)\\s+R)?"));
    const QRegularExpressionMatch length = lengthKey.match(found.captured(1));
    if (!length.hasMatch())
        return std::nullopt;
    QString value = length.captured(1);
    // For "/Length 12 0 R" the number itself stands in object 12 0.
    if (!length.captured(2).isEmpty()) {
        const QRegularExpression holder(
            QStringLiteral("(?:^|\\s)%1\\s+%2\\s+obj\\s*(\\d+)\\s*endobj").arg(length.captured(1), length.captured(2)));
        const QRegularExpressionMatch held = holder.match(file);
        if (!held.hasMatch())
            return std::nullopt;
        value = held.captured(1);
    }
    const Stream s{found.capturedEnd(), value.toLongLong()};
    // Refuses an empty stream and a length that runs past the end of the file.
    if (s.length <= 0 || s.dataStart + s.length > file.size())
        return std::nullopt;
    return s;
}

}  // namespace

// Built once, on the first call, from the regular and bold fonts of two families; that call needs
// a QGuiApplication, as Qt's fonts do. Where fonts disagree the last one wins.
const QHash<char32_t, char32_t> &lookAlikes()
{
    static const QHash<char32_t, char32_t> map = [] {
        QHash<char32_t, char32_t> m;
        for (const char *family : {Fonts::kSans, Fonts::kSerif})
            for (bool bold : {false, true}) {
                FontSpec wanted;
                wanted.family = QString::fromLatin1(family);
                wanted.bold = bold;
                const QRawFont raw = QRawFont::fromFont(Fonts::font(wanted));
                if (raw.isValid())
                    addLookAlikes(raw, m);
            }
        // Fixed, not learned from a font: a tab reads back as a space.
        m.insert(0x09, 0x20);
        return m;
    }();
    return map;
}

QByteArray mended(const QByteArray &pdf, const QHash<char32_t, char32_t> &lookAlikes)
{
    // Latin-1 keeps every byte at its offset
    const QString file = QString::fromLatin1(pdf);
    // An update can be appended only to a file that ends in startxref and has a plain trailer
    // dictionary before it; any other is returned unchanged.
    static const QRegularExpression tail(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch last = tail.match(file);
    const qsizetype trailerAt = file.lastIndexOf(QStringLiteral("trailer"));
    if (!last.hasMatch() || trailerAt < 0 || trailerAt > last.capturedStart())
        return pdf;
    QString trailer = file.mid(trailerAt + 7, last.capturedStart() - trailerAt - 7).trimmed();
    if (!trailer.startsWith(QStringLiteral("<<")) || !trailer.endsWith(QStringLiteral(">>")))
        return pdf;
    trailer = trailer.mid(2, trailer.size() - 4);
    // The old /Prev goes because the new trailer gets its own, pointing at the table that was last
    // so far. The other entries still hold, /Size among them, because no object number is added.
    static const QRegularExpression prevKey(QStringLiteral("/Prev\\s+\\d+"));
    trailer.remove(prevKey);

    struct Rewritten {
        qint64 num;
        qint64 gen;
        qint64 offset;
    };
    QList<Rewritten> written;
    // The line break puts the first new object on a line of its own: behind 1000 bytes it starts
    // at offset 1001.
    QByteArray update = "\n";
    static const QRegularExpression reference(QStringLiteral("/ToUnicode\\s+(\\d+)\\s+(\\d+)\\s+R"));
    QSet<QString> seen;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(file); it.hasNext();) {
        const QRegularExpressionMatch ref = it.next();
        // Several fonts may refer to one map; it is handled once.
        if (seen.contains(ref.captured(1) + u' ' + ref.captured(2)))
            continue;
        seen.insert(ref.captured(1) + u' ' + ref.captured(2));
        const std::optional<Stream> s = streamOf(file, ref.captured(1), ref.captured(2));
        if (!s)
            continue;
        const std::optional<QString> cmap = mendedCMap(file.mid(s->dataStart, s->length), lookAlikes);
        if (!cmap)
            continue;
        const QByteArray data = cmap->toLatin1();
        // The offset counts from the start of the whole file and has to be taken before the object
        // is appended.
        written << Rewritten{ref.captured(1).toLongLong(), ref.captured(2).toLongLong(), pdf.size() + update.size()};
        update += ref.captured(1).toLatin1() + ' ' + ref.captured(2).toLatin1() + " obj\n<< /Length "
                  + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream\nendobj\n";
    }
    if (written.isEmpty())
        return pdf;

    // Each rewritten object gets a table section of its own below, in ascending order of number.
    std::sort(written.begin(), written.end(), [](const Rewritten &a, const Rewritten &b) { return a.num < b.num; });
    const qint64 xrefAt = pdf.size() + update.size();
    update += "xref\n";
    // A table entry has to be exactly 20 bytes: ten digits, five digits, the n, three spaces and
    // the line feed.
    for (const Rewritten &w : written)
        update += QByteArray::number(w.num) + " 1\n" + QString::asprintf("%010lld %05lld n \n", w.offset, w.gen).toLatin1();
    update += "trailer\n<<" + trailer.toLatin1() + " /Prev " + last.captured(1).toLatin1() + " >>\nstartxref\n"
              + QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf + update;
}

}  // namespace Report::PdfText
