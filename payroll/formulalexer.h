#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <exception>

// The tokens of a pay formula. The lexer reads the typed text one token at a
// time, so a parser pulling from it meets errors in text order.

namespace Payroll {

// A compile error: its reason and the 1-based character position it points at.
struct FormulaError {
    QString reason;
    int pos = 0;

    // reason + "（第{pos}个字符）"
    QString text() const;
    bool operator==(const FormulaError &) const = default;
};

class FormulaException : public std::exception {
public:
    explicit FormulaException(FormulaError e) : error(std::move(e)) {}
    const char *what() const noexcept override { return "formula error"; }
    FormulaError error;
};

enum class TokenKind { End, Number, String, Reference, Word, Operator, Comma, LeftParen, RightParen, Dot };

struct Token {
    TokenKind kind = TokenKind::End;
    int pos = 0;     // 1-based character position of its first character
    int length = 0;  // in characters of the typed text
    QString typed;   // the characters as typed
    // Word: upper-case ASCII, a Chinese keyword as its English synonym;
    // Operator: its ASCII form ("+", ">=", "<>", "!="...); String: the
    // content with "''" undone; Reference: the trimmed name; Number: ASCII
    // digits and point.
    QString value;
    int scale = -1;          // Number: -1 for an integer, else the decimals written
    bool nPrefix = false;    // String written N'...'
    bool chinese = false;    // Word written as a Chinese keyword

    bool isWord(QStringView upper) const { return kind == TokenKind::Word && value == upper; }
    bool isOperator(QStringView op) const { return kind == TokenKind::Operator && value == op; }
};

bool isFormulaSpace(char32_t c);
// the text's characters: positions count these, not UTF-16 units
QList<char32_t> formulaChars(const QString &text);

class FormulaLexer {
public:
    explicit FormulaLexer(const QString &text);

    // The next token; End (at length + 1) once the text is used up. Throws
    // FormulaException on the first character that cannot start a token.
    Token next();
    // Position of the character the next token starts at (after blanks).
    int endPosition() const { return int(m_chars.size()) + 1; }

    // Every token up to End, or the first error.
    static QList<Token> tokenize(const QString &text, FormulaError *error);

private:
    char32_t at(qsizetype i) const;        // folded outside brackets and quotes, 0 past the end
    char32_t raw(qsizetype i) const;       // as typed
    QString typedText(qsizetype from, qsizetype to) const;
    [[noreturn]] void fail(const QString &reason, qsizetype at) const;
    int chineseKeywordAt(qsizetype i, QString *english) const;  // its length, 0 if none
    bool isTextChar(qsizetype i) const;     // a letter of a name typed without brackets
    Token readReference(qsizetype start);
    Token readString(qsizetype start, qsizetype quote, bool nPrefix);
    Token readNumber(qsizetype start);
    Token readWord(qsizetype start);
    [[noreturn]] void failText(qsizetype start);

    QList<char32_t> m_chars;
    qsizetype m_at = 0;
};

}  // namespace Payroll
