#pragma once

// What texts an expression of a pay formula can give, judged by the one
// thing the run asks of a text where a number is wanted: does it read as a
// number? A date made text keeps its layout ("2005-03-15" never reads as a
// number, its first four characters always do), a number made text reads
// as one, a text column can hold anything. Follows the evaluator's own
// conversions (CONVERT's styles, CAST, the text functions, joining with
// "+"), so that what the check passes the run computes.

#include "payroll/formulaast.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace Payroll {

struct FormulaNames;

class TextShape {
public:
    // Any text: a text column (named by its node), or what is not followed.
    static TextShape any(const Node *textColumn = nullptr);
    // The text of a number as the run writes it: "-1780.50", "35" (with a
    // point only for a decimal).
    static TextShape number(bool decimal = true);
    // Digits alone: "2005", "3".
    static TextShape digits();
    // STR(n, length, decimals): the number right-aligned in blanks, with
    // the decimals or fewer ("  -3.3"). Stars for a number wider than the
    // length are the run's to tell: they depend on the value's size.
    static TextShape strText(int decimals);
    // Exactly this text (the digits of a date stand for any digits).
    static TextShape exactly(const QString &text);
    // A date as CONVERT(varchar, d, style) writes it; -1 as CAST and the
    // text functions see it (with the time when it is not midnight).
    static TextShape date(int style);
    // No text: NULL.
    static TextShape none() { return TextShape(); }

    // The same texts, made from this column's value (named by a refusal).
    TextShape from(const Node *column) const;

    // Whether every text it stands for reads as a number (NULL does).
    bool alwaysNumber() const;
    // A text of it that does not read as a number; "" when it is any text.
    QString notNumberExample() const;
    // The text column that makes it any text, if one does.
    const Node *textColumn() const { return m_anyFrom; }
    // The column whose value made the texts that may not read as a number.
    const Node *source() const { return m_source; }

    TextShape left(qint64 n) const;
    TextShape right(qint64 n) const;
    TextShape substring(qint64 start, qint64 length) const;
    // varchar(n) keeps the first n characters; char(n) also pads to n
    TextShape converted(int length, bool padded) const;
    TextShape leftTrimmed() const;
    TextShape rightTrimmed() const;
    TextShape cased(bool upper) const;
    TextShape replaced(const QString &find, const QString &with) const;
    TextShape joined(const TextShape &next) const;
    // one of the two
    TextShape orElse(const TextShape &other) const;

    // The texts of a number's layout: '#' one or more digits, '~' none or
    // more blanks, any other character itself; cut to the first cut
    // characters when cut >= 0, then padded with blanks to padTo.
    struct Layout {
        QString pattern;
        int cut = -1;
        int padTo = -1;
        bool operator==(const Layout &) const = default;
    };

private:
    static QStringList spellings(const Layout &l, qint64 maxRun);

    bool m_any = false;
    const Node *m_anyFrom = nullptr;
    const Node *m_source = nullptr;
    QList<Layout> m_layouts;
    QList<QString> m_texts;  // the exact texts, digits standing for any digits
};

// The shape of a text-valued node of a checked tree; parts that read no
// column are evaluated as the run would (with now for its clock).
TextShape textShapeOf(const Node &n, const FormulaNames &names, const QDateTime &now);

}  // namespace Payroll
