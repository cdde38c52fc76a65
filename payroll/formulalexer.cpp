/*
 * Cuts the typed formula into tokens, working on code points so that a character outside the BMP
 * still counts as one position. The constructor expands the text once, and after that m_at is the
 * only state that moves: next() skips blanks, picks a reader by the first character, and the
 * reader leaves m_at just behind its token. From its start and the new m_at, next() then derives
 * the token's position, length and typed text. Errors leave through fail() as an exception, which
 * tokenize() turns into a partial list plus the error.
 */
#include "payroll/formulalexer.h"

namespace Payroll {

namespace {

// The two blocks run in the same order, so one subtraction does it: “＋” is 0xFF0B and becomes
// 0x2B, “+”. The ideographic space 0x3000 lies outside the range and is left to isFormulaSpace().
char32_t fold(char32_t c)
{
    // full-width ASCII reads as ASCII outside names and texts
    if (c >= 0xFF01 && c <= 0xFF5E)
        return c - 0xFEE0;
    return c;
}

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isWordChar(char32_t c) { return isAsciiLetter(c) || isDigit(c) || c == '_'; }

struct ChineseKeyword {
    const char16_t *chinese;
    const char *english;
};
// longest first: 如果完 before 如果
const ChineseKeyword kChineseKeywords[] = {
    {u"如果完", "END"}, {u"如果", "WHEN"}, {u"那么", "THEN"}, {u"否则", "ELSE"},
    {u"并且", "AND"},   {u"或者", "OR"},   {u"不是", "NOT"},
};

QString refusedMessage(const QString &s)
{
    return QStringLiteral("公式中不能出现“%1”").arg(s);
}

}  // namespace

QString FormulaError::text() const
{
    return reason + QStringLiteral("（第%1个字符）").arg(pos);
}

bool isFormulaSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x3000;
}

QList<char32_t> formulaChars(const QString &text)
{
    const QList<uint> ucs4 = text.toUcs4();
    return QList<char32_t>(ucs4.begin(), ucs4.end());
}

FormulaLexer::FormulaLexer(const QString &text) : m_chars(formulaChars(text)) {}

// The 0 past the end lets the readers look ahead without a bounds check of their own. Only the
// upper end is tested, so i must not be negative.
char32_t FormulaLexer::raw(qsizetype i) const
{
    return i < m_chars.size() ? m_chars[i] : 0;
}

char32_t FormulaLexer::at(qsizetype i) const
{
    return fold(raw(i));
}

QString FormulaLexer::typedText(qsizetype from, qsizetype to) const
{
    return QString::fromUcs4(m_chars.constData() + from, to - from);
}

void FormulaLexer::fail(const QString &reason, qsizetype at) const
{
    throw FormulaException({reason, int(at) + 1});
}

// Compares the characters as typed, not folded, and the 0 from raw() stops a match that would run
// off the end. The first hit in the table wins, which is why its order matters.
int FormulaLexer::chineseKeywordAt(qsizetype i, QString *english) const
{
    for (const ChineseKeyword &k : kChineseKeywords) {
        const QStringView word(k.chinese);
        qsizetype n = 0;
        while (n < word.size() && char32_t(word[n].unicode()) == raw(i + n))
            ++n;
        if (n == word.size()) {
            if (english)
                *english = QString::fromLatin1(k.english);
            return int(n);
        }
    }
    return 0;
}

bool FormulaLexer::isTextChar(qsizetype i) const
{
    const char32_t c = at(i);
    if (c == 0 || c < 0x80 || isFormulaSpace(c))
        return false;
    // A keyword's first character is not text, so a run of letters ends where a keyword begins: in
    // “5那么” the number is complete, while “5月” is taken for an unbracketed name.
    return QChar::isLetterOrNumber(c) && chineseKeywordAt(i, nullptr) == 0;
}

void FormulaLexer::failText(qsizetype start)
{
    // a name typed without brackets: the whole run of letters, ASCII ones
    // included, up to a blank, an operator or a keyword
    qsizetype end = start;
    while (end < m_chars.size() && (isWordChar(at(end)) || isTextChar(end)))
        ++end;
    const QString w = typedText(start, end);
    fail(QStringLiteral("不认识的文字“%1”，项目名称要放在方括号内，如[%1]").arg(w), start);
}

Token FormulaLexer::readReference(qsizetype start)
{
    qsizetype i = start + 1;
    // either bracket closes, whatever width the opening one had
    while (i < m_chars.size() && raw(i) != ']' && raw(i) != 0xFF3D)
        ++i;
    if (i >= m_chars.size())
        fail(QStringLiteral("“[”没有对应的“]”"), start);
    // Blanks are trimmed by moving both ends inward, so “[ A ]” gives “A”. Brackets with nothing
    // but blanks between them give an empty name, not an error here.
    qsizetype from = start + 1, to = i;
    while (from < to && isFormulaSpace(raw(from)))
        ++from;
    while (to > from && isFormulaSpace(raw(to - 1)))
        --to;
    Token t;
    t.kind = TokenKind::Reference;
    t.value = typedText(from, to);
    m_at = i + 1;
    return t;
}

Token FormulaLexer::readString(qsizetype start, qsizetype quote, bool nPrefix)
{
    // closed by the quote character it was opened with, doubled for one quote
    const char32_t q = raw(quote);
    QList<char32_t> content;
    qsizetype i = quote + 1;
    for (;;) {
        if (i >= m_chars.size())
            fail(QStringLiteral("引号没有结束"), start);
        if (raw(i) == q) {
            // raw() gives 0 after the last character, so a closing quote at the very end is not
            // taken for a doubled one. The text 'a''b' yields a'b.
            if (raw(i + 1) == q) {
                content << q;
                i += 2;
                continue;
            }
            break;
        }
        content << raw(i++);
    }
    Token t;
    t.kind = TokenKind::String;
    t.value = QString::fromUcs4(content.constData(), content.size());
    t.nPrefix = nPrefix;
    m_at = i + 1;
    return t;
}

// Digits are read folded, so full-width ones end up as ASCII in value. The scale records what was
// written: “12” has -1, “12.” has 0, “12.50” has 2 and “.5” has 1.
Token FormulaLexer::readNumber(qsizetype start)
{
    qsizetype i = start;
    QString value;
    while (isDigit(at(i)))
        value += QChar(at(i++));
    int scale = -1;
    if (at(i) == '.') {
        value += QLatin1Char('.');
        ++i;
        scale = 0;
        while (isDigit(at(i))) {
            value += QChar(at(i++));
            ++scale;
        }
    }
    // Only an exponent with a digit straight after the letter is caught; in “1e” the number ends
    // at 1 and the e starts a word token of its own.
    if ((at(i) == 'e' || at(i) == 'E') && isDigit(at(i + 1))) {
        qsizetype end = i + 1;
        while (isDigit(at(end)))
            ++end;
        fail(QStringLiteral("不支持的语法：%1").arg(typedText(start, end)), start);
    }
    if (isTextChar(i))
        failText(start);
    // values keep at most 20 decimals
    if (scale > 20)
        fail(QStringLiteral("小数位数不能超过20位"), start);
    Token t;
    t.kind = TokenKind::Number;
    t.value = value;
    t.scale = scale;
    m_at = i;
    return t;
}

Token FormulaLexer::readWord(qsizetype start)
{
    qsizetype i = start;
    while (isWordChar(at(i)))
        ++i;
    if (isTextChar(i))
        failText(start);
    const QString word = typedText(start, i);
    // The N is a prefix only when the quote follows at once; “N 'x'” gives a word and then a text.
    // Passing start makes an unclosed text report at the N.
    if (i - start == 1 && (at(start) == 'N' || at(start) == 'n') && at(i) == '\'')
        return readString(start, i, true);
    Token t;
    t.kind = TokenKind::Word;
    QString upper;
    for (qsizetype k = start; k < i; ++k)
        upper += QChar(at(k)).toUpper();
    t.value = upper;
    m_at = i;
    return t;
}

Token FormulaLexer::next()
{
    while (m_at < m_chars.size() && isFormulaSpace(at(m_at)))
        ++m_at;
    const qsizetype start = m_at;
    Token t;
    // m_at stays put here, so further calls keep giving End, one position past the last character.
    if (start >= m_chars.size()) {
        t.kind = TokenKind::End;
        t.pos = int(start) + 1;
        return t;
    }

    QString english;
    // Keywords are tried first because isTextChar() rejects their first character, and they would
    // otherwise end in the refusal at the bottom of the switch.
    if (int n = chineseKeywordAt(start, &english)) {
        t.kind = TokenKind::Word;
        t.value = english;
        t.chinese = true;
        m_at = start + n;
    } else {
        const char32_t c = at(start);
        const char32_t c2 = at(start + 1);
        auto op = [&](TokenKind kind, const char *value, int length) {
            t.kind = kind;
            t.value = QString::fromLatin1(value);
            m_at = start + length;
        };
        switch (c) {
        case '[': t = readReference(start); break;
        case '\'': t = readString(start, start, false); break;
        case '(': op(TokenKind::LeftParen, "(", 1); break;
        case ')': op(TokenKind::RightParen, ")", 1); break;
        case ',': op(TokenKind::Comma, ",", 1); break;
        case '+': op(TokenKind::Operator, "+", 1); break;
        case '*': op(TokenKind::Operator, "*", 1); break;
        case '%': op(TokenKind::Operator, "%", 1); break;
        case '=': op(TokenKind::Operator, "=", 1); break;
        case '-':
            if (c2 == '-')  // a comment in SQL: "5--3" would read 5
                fail(refusedMessage(typedText(start, start + 2)), start);
            op(TokenKind::Operator, "-", 1);
            break;
        case '/':
            if (c2 == '*')
                fail(refusedMessage(typedText(start, start + 2)), start);
            op(TokenKind::Operator, "/", 1);
            break;
        case '<':
            if (c2 == '=')
                op(TokenKind::Operator, "<=", 2);
            else if (c2 == '>')
                op(TokenKind::Operator, "<>", 2);
            else
                op(TokenKind::Operator, "<", 1);
            break;
        case '>':
            if (c2 == '=')
                op(TokenKind::Operator, ">=", 2);
            else
                op(TokenKind::Operator, ">", 1);
            break;
        case '!':
            if (c2 == '=') {
                op(TokenKind::Operator, "!=", 2);
                break;
            }
            fail(refusedMessage(typedText(start, (c2 == '<' || c2 == '>') ? start + 2 : start + 1)), start);
        case '.':
            // A point belongs to a number only before a digit; otherwise it is the Dot the parser
            // looks for after “dbo”.
            if (isDigit(c2))
                t = readNumber(start);
            else
                op(TokenKind::Dot, ".", 1);
            break;
        default:
            if (isDigit(c))
                t = readNumber(start);
            else if (isAsciiLetter(c) || c == '_')
                t = readWord(start);
            else if (isTextChar(start))
                failText(start);
            else
                fail(refusedMessage(typedText(start, start + 1)), start);
        }
    }
    t.pos = int(start) + 1;
    t.length = int(m_at - start);
    t.typed = typedText(start, m_at);
    return t;
}

// On an error the list holds the tokens before it and no End. Without one, *error is left
// untouched, so the caller should pass it in cleared.
QList<Token> FormulaLexer::tokenize(const QString &text, FormulaError *error)
{
    FormulaLexer lexer(text);
    QList<Token> out;
    try {
        for (;;) {
            out << lexer.next();
            if (out.last().kind == TokenKind::End)
                break;
        }
    } catch (const FormulaException &e) {
        if (error)
            *error = e.error;
    }
    return out;
}

}  // namespace Payroll
