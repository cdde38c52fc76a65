/*
 * Finds pinyin initials in two independent ways: by Unicode code point, in the included block
 * string and then its list of extras, and by GBK code, in the level-1 ranges below. initials()
 * applies the first way to a whole text, and table() copies the same data out for use elsewhere.
 */
#include "kernel/pinyin.h"

#include <QList>
#include <QPair>

namespace {
#include "kernel/pinyin_table.inc"

// Leaves out the literal's terminating NUL, which would otherwise count as one more code point.
constexpr qsizetype kBlockSize = sizeof(kBlockLetters) - 1;

// First GBK code of each letter's run in GB2312 level 1 (ordered by pinyin).
struct Level1Start {
    char letter;
    unsigned code;
};
// Must stay in ascending order of code, as the lookup takes the last entry that starts at or below
// the code. No pinyin syllable begins with I, U or V, so these have no entry.
constexpr Level1Start kLevel1[] = {
    {'A', 0xB0A1}, {'B', 0xB0C5}, {'C', 0xB2C1}, {'D', 0xB4EE}, {'E', 0xB6EA}, {'F', 0xB7A2},
    {'G', 0xB8C1}, {'H', 0xB9FE}, {'J', 0xBBF7}, {'K', 0xBFA6}, {'L', 0xC0AC}, {'M', 0xC2E8},
    {'N', 0xC4C3}, {'O', 0xC5B6}, {'P', 0xC5BE}, {'Q', 0xC6DA}, {'R', 0xC8BB}, {'S', 0xC8F6},
    {'T', 0xCBFA}, {'W', 0xCDDA}, {'X', 0xCEF4}, {'Y', 0xD1B9}, {'Z', 0xD4D1},
};
constexpr unsigned kLevel1Last = 0xD7F9;
}  // namespace

namespace Pinyin {

char initialOf(char32_t cp)
{
    if (cp >= kBlockFirst && cp < kBlockFirst + kBlockSize) {
        const char c = kBlockLetters[cp - kBlockFirst];
        return c == '?' ? 0 : c;
    }
    for (const auto &e : kExtraLetters)
        if (e.codePoint == cp)
            return e.letter;
    return 0;
}

QString initials(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // Outside the basic plane: no GBK character lives there.
            out += c;
            out += text.at(++i);
            continue;
        }
        const char letter = initialOf(c.unicode());
        out += letter ? QChar::fromLatin1(letter) : c;
    }
    return out;
}

char level1InitialOfGbk(unsigned char high, unsigned char low)
{
    const unsigned code = high * 256u + low;
    // Second bytes below 0xA1 belong to GBK's extensions, whose codes lie numerically between
    // level-1 codes: 0xB140 would otherwise be taken for a "B".
    if (low < 0xA1 || low > 0xFE || code < kLevel1[0].code || code > kLevel1Last)
        return 0;
    char letter = 0;
    // Runs on without a break, so the last match wins: 0xB0C4 gives "A", 0xB0C5 gives "B".
    for (const Level1Start &s : kLevel1)
        if (code >= s.code)
            letter = s.letter;
    return letter;
}

Table table()
{
    Table t;
    t.blockFirst = kBlockFirst;
    t.blockLetters = QByteArray(kBlockLetters, kBlockSize);
    for (const auto &e : kExtraLetters)
        t.extras.append({e.codePoint, e.letter});
    return t;
}

}  // namespace Pinyin
