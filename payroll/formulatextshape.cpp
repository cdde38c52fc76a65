/*
 * Works out, without running a pay formula, which texts an expression could produce, so a check
 * can tell whether they read as numbers. textShapeOf makes a Shaper that walks the node tree: a
 * part reading no column is evaluated to its constant, and the rest is built up from its operands'
 * shapes. A shape holds exact texts plus digit layouts, or is "any" once it can no longer be
 * followed; with neither texts nor layouts it is NULL. Each transformation returns a new shape and
 * carries along the column to blame. The verdict comes from spelling out sample texts and giving
 * them to Value::tryParseNumber.
 */
#include "payroll/formulatextshape.h"

#include "payroll/formulaeval.h"
#include "payroll/formulanames.h"
#include "payroll/formulanull.h"
#include "payroll/formulavalue.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace Payroll {

namespace {

// Past this many texts an expression is taken as any text.
constexpr qsizetype kMaxTexts = 64;
// A run of a number's layout is spelled up to this many characters: a pay
// value has at most 18 digits before its point and 20 after it, so every
// text the run can write is among the spellings.
constexpr qsizetype kLongestRun = 21;

// The sample a date's layout is made from; its digits stand for any digits
// (every date is written with four digits of year and two of the rest).
const QDate kSampleDay(2005, 3, 15);
// 08:05:09. It must not be midnight, because dateText leaves the time out when the seconds of the
// day are zero, and the timed form would then be lost from date().
constexpr int kSampleTime = 8 * 3600 + 5 * 60 + 9;

// A character outside the basic plane takes two QChars, so cutting by QChar position could split
// it or count it twice.
bool hasSurrogates(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

// Whether the text has a number's shape. Too many digits for a number is
// a matter of the value's size, not of its shape: the run's to tell, as
// STR's stars are (the spellings of a layout run to more digits than any
// pay value has).
bool readsNumber(const QString &text)
{
    // tryParseNumber throws only after it has accepted every character, so a throw still means the
    // text is shaped like a number.
    try {
        return Value::tryParseNumber(text).has_value();
    } catch (const FormulaRunError &) {
        return true;
    }
}

// Appends to out every spelling of the pattern from position at onwards, by recursion. made is one
// shared buffer that each level puts back to its old length before returning. With maxRun 2, "#.#"
// gives "9.9", "9.99", "99.9" and "99.99"; the runs multiply, so a long maxRun is costly with two
// of them.
void spell(const QString &pattern, qsizetype at, QString &made, qsizetype maxRun, QStringList &out)
{
    if (at == pattern.size()) {
        out << made;
        return;
    }
    const QChar c = pattern.at(at);
    if (c != u'#' && c != u'~') {
        made += c;
        spell(pattern, at + 1, made, maxRun, out);
        made.chop(1);
        return;
    }
    const QChar filler = c == u'#' ? u'9' : u' ';
    const qsizetype from = made.size();
    // A digit run needs at least one digit, while a blank run may be empty.
    for (qsizetype n = c == u'#' ? 1 : 0; n <= maxRun; ++n) {
        // Drops the filler of the previous turn together with whatever followed it.
        made.resize(from);
        made += QString(n, filler);
        spell(pattern, at + 1, made, maxRun, out);
    }
    made.resize(from);
}

}  // namespace

// The column is kept twice: m_anyFrom says a text column is why the shape is open, while m_source
// may later be changed by from().
TextShape TextShape::any(const Node *textColumn)
{
    TextShape s;
    s.m_any = true;
    s.m_anyFrom = textColumn;
    s.m_source = textColumn;
    return s;
}

TextShape TextShape::number(bool decimal)
{
    TextShape s;
    // The layouts without a point stay for a decimal too, since a decimal of scale 0 is written
    // without one.
    s.m_layouts = {{QStringLiteral("#")}, {QStringLiteral("-#")}};
    if (decimal)
        s.m_layouts << Layout{QStringLiteral("#.#")} << Layout{QStringLiteral("-#.#")};
    return s;
}

TextShape TextShape::digits()
{
    TextShape s;
    s.m_layouts = {{QStringLiteral("#")}};
    return s;
}

// The decimals are spelled as literal nines because their count is known, while the integer part
// stays a run. For decimals 1 the layouts are "~#", "~-#", "~#.9" and "~-#.9".
TextShape TextShape::strText(int decimals)
{
    TextShape s;
    for (int d = 0; d <= decimals; ++d) {
        const QString point = d == 0 ? QString() : u'.' + QString(d, u'9');
        s.m_layouts << Layout{u"~#"_s + point} << Layout{u"~-#"_s + point};
    }
    return s;
}

// An empty text gives a shape holding one empty string, which is not the same as none(): joined()
// treats the first as nothing added and the second as NULL.
TextShape TextShape::exactly(const QString &text)
{
    // the text functions count characters: texts of single units only
    if (hasSurrogates(text))
        return any();
    TextShape s;
    s.m_texts << text;
    return s;
}

// Style -1 gives two texts, "2005-03-15" and "2005-03-15 08:05:09". The other styles print no
// time, so both samples come out equal and one is kept.
TextShape TextShape::date(int style)
{
    TextShape s = exactly(dateText(Value::dateTime(kSampleDay), style));
    const QString timed = dateText(Value::dateTime(kSampleDay, kSampleTime), style);
    if (!s.m_texts.contains(timed))
        s.m_texts << timed;
    return s;
}

// A null column leaves the earlier source in place, so callers can pass on the result of a search
// that found nothing.
TextShape TextShape::from(const Node *column) const
{
    TextShape s = *this;
    if (column)
        s.m_source = column;
    return s;
}

// The cut comes before the padding, as for a char(n) conversion. Pattern "-#" with cut 3 and padTo
// 5 yields "-9   " and "-99  ".
QStringList TextShape::spellings(const Layout &l, qint64 maxRun)
{
    QStringList out;
    QString made;
    spell(l.pattern, 0, made, maxRun, out);
    for (QString &t : out) {
        if (l.cut >= 0)
            t.truncate(l.cut);
        if (t.size() < l.padTo)
            t += QString(l.padTo - t.size(), u' ');
    }
    // Once a run is longer than the cut, its longer spellings all shorten to the same text.
    out.removeDuplicates();
    return out;
}

// NULL passes because there is nothing to test, and blank texts pass because the parser reads them
// as 0. A lone "-", as left(1) of "-#" gives, does not.
bool TextShape::alwaysNumber() const
{
    if (m_any || !std::all_of(m_texts.begin(), m_texts.end(), readsNumber))
        return false;
    // a layout cut nowhere reads as its pattern does, however long its runs
    for (const Layout &l : m_layouts) {
        // A cut can fall at a different place for each run length, so every length is tried:
        // "-#.#" cut to 3 gives "-9." from "-9.9" but "-99" from "-99.9".
        const QStringList texts = spellings(l, l.cut < 0 ? 2 : kLongestRun);
        if (!std::all_of(texts.begin(), texts.end(), readsNumber))
            return false;
    }
    return true;
}

// Uses the same run limits as alwaysNumber, so the two agree. An empty string cannot itself be an
// example, as it parses to 0; an empty result therefore means none was found.
QString TextShape::notNumberExample() const
{
    for (const QString &t : m_texts)
        if (!readsNumber(t))
            return t;
    for (const Layout &l : m_layouts)
        for (const QString &t : spellings(l, l.cut < 0 ? 2 : kLongestRun))
            if (!readsNumber(t))
                return t;
    return QString();
}

namespace {

// Every text of the shape changed by f, as exact texts.
template <typename F>
TextShape mappedTexts(const QList<QString> &texts, const QList<TextShape::Layout> &layouts, qsizetype longestRun, F f,
                      const std::function<TextShape(const QString &)> &exactly, const TextShape &tooMany)
{
    QStringList out;
    for (const QString &t : texts)
        out << f(t);
    for (const TextShape::Layout &l : layouts) {
        QStringList made;
        QString scratch;
        spell(l.pattern, 0, scratch, longestRun, made);
        // Cuts and pads in the same order as spellings does; the two have to stay in step or a
        // mapped layout would stand for other texts than the layout itself.
        for (QString &t : made) {
            if (l.cut >= 0)
                t.truncate(l.cut);
            if (t.size() < l.padTo)
                t += QString(l.padTo - t.size(), u' ');
            out << f(t);
        }
        // Many spellings become equal after f, so duplicates go before the limit is tested:
        // right(2) of "#" ends up as just "9" and "99".
        out.removeDuplicates();
        if (out.size() > kMaxTexts)
            return tooMany;
    }
    out.removeDuplicates();
    if (out.size() > kMaxTexts)
        return tooMany;
    // Starts without a source; callers put theirs back with from().
    TextShape s = TextShape::none();
    for (const QString &t : out)
        s = s.orElse(exactly(t));
    return s;
}

}  // namespace

TextShape TextShape::left(qint64 n) const
{
    if (m_any || n < 0)  // a negative length fails the run
        return any(m_anyFrom).from(m_source);
    TextShape out = none().from(m_source);
    for (const QString &t : m_texts)
        out = out.orElse(exactly(t.left(n)));
    for (const Layout &l : m_layouts) {
        // A Layout cuts first and pads afterwards, so a cut made after padding cannot be written
        // as one. The padded layout is turned into exact texts instead.
        if (l.padTo >= 0) {
            out = out.orElse(mappedTexts({}, {l}, kLongestRun, [n](const QString &t) { return t.left(n); },
                                         exactly, any().from(m_source)));
            continue;
        }
        Layout cut = l;
        // Of two cuts the shorter wins: cut 5 followed by left(3) is cut 3. The cap of 1048576
        // lets a 64-bit length fit the int field.
        cut.cut = l.cut < 0 ? int(std::min<qint64>(n, 1 << 20)) : int(std::min<qint64>(l.cut, n));
        if (!out.m_layouts.contains(cut))
            out.m_layouts << cut;
    }
    return out.from(m_source);
}

// Which characters are last depends on the run's length, so layouts become exact texts here:
// right(2) of "-#" gives "-9" and "99".
TextShape TextShape::right(qint64 n) const
{
    if (m_any || n < 0)
        return any(m_anyFrom).from(m_source);
    return mappedTexts(m_texts, m_layouts, kLongestRun, [n](const QString &t) { return t.right(n); }, exactly,
                       any().from(m_source))
        .from(m_source);
}

// start counts from 1 and may lie before the text, using up part of the length: start 0 with
// length 3 is left(2), and start -5 with length 3 is left(0).
TextShape TextShape::substring(qint64 start, qint64 length) const
{
    if (m_any || length < 0)
        return any(m_anyFrom).from(m_source);
    if (start <= 1)  // from the first character on: the first start+length-1
        return left(std::max<qint64>(start + length - 1, 0));
    // A start past the end is held to the text's size and gives an empty text.
    return mappedTexts(
               m_texts, m_layouts, kLongestRun,
               [&](const QString &t) { return t.mid(std::min<qint64>(start - 1, t.size()), length); }, exactly,
               any().from(m_source))
        .from(m_source);
}

// A length of 0 or less means the type named none (the Shaper passes -1), so the texts stay as
// they are.
TextShape TextShape::converted(int length, bool padded) const
{
    if (length <= 0)
        return *this;
    TextShape cut = left(length);
    if (!padded || cut.m_any)
        return cut;
    // trailing blanks do not keep a text from reading as a number
    TextShape out = none().from(m_source);
    for (const QString &t : cut.m_texts)
        out = out.orElse(exactly(t.size() < length ? t + QString(length - t.size(), u' ') : t));
    // left() has already turned earlier padding into exact texts, so padTo is free to be set here.
    for (Layout l : cut.m_layouts) {
        l.padTo = length;
        if (!out.m_layouts.contains(l))
            out.m_layouts << l;
    }
    return out;
}

TextShape TextShape::leftTrimmed() const
{
    if (m_any)
        return *this;
    // Trims plain blanks only, whereas the number parser also skips tabs, line ends and U+3000.
    const auto trim = [](const QString &t) {
        qsizetype i = 0;
        while (i < t.size() && t[i] == u' ')
            ++i;
        return t.mid(i);
    };
    TextShape out = none().from(m_source);
    for (const QString &t : m_texts)
        out = out.orElse(exactly(trim(t)));
    for (Layout l : m_layouts) {
        // In a cut layout the blanks decide how many digits survive. "~#" cut to 3 can be three
        // blanks, which trim to an empty text; merely dropping the "~" would lose that case.
        if (l.cut >= 0 || l.padTo >= 0) {
            out = out.orElse(mappedTexts({}, {l}, kLongestRun, trim, exactly, any().from(m_source)));
            continue;
        }
        if (l.pattern.startsWith(u'~'))
            l.pattern.remove(0, 1);
        if (!out.m_layouts.contains(l))
            out.m_layouts << l;
    }
    return out.from(m_source);
}

TextShape TextShape::rightTrimmed() const
{
    if (m_any)
        return *this;
    const auto trim = [](const QString &t) {
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == u' ')
            --n;
        return t.left(n);
    };
    TextShape out = none().from(m_source);
    for (const QString &t : m_texts)
        out = out.orElse(exactly(trim(t)));
    for (const Layout &l : m_layouts) {
        // a layout ends in a digit unless it is cut or padded
        if (l.cut >= 0 || l.padTo >= 0)
            out = out.orElse(mappedTexts({}, {l}, kLongestRun, trim, exactly, any().from(m_source)));
        else if (!out.m_layouts.contains(l))
            out.m_layouts << l;
    }
    return out.from(m_source);
}

// Texts that differ only in case become one here, since orElse drops duplicates. The layouts are
// carried over unchanged.
TextShape TextShape::cased(bool upper) const
{
    if (m_any)
        return *this;
    TextShape out = *this;
    out.m_texts.clear();
    for (const QString &t : m_texts)
        out = out.orElse(exactly(upper ? t.toUpper() : t.toLower()));
    return out;
}

TextShape TextShape::replaced(const QString &find, const QString &with) const
{
    if (m_any)
        return *this;
    if (find.isEmpty())
        return *this;
    // a search text of digits or letters could meet a digit that stands for
    // any digit, or match without regard to case: not followed; nor one
    // that meets a layout's runs of digits or blanks
    const bool plain = std::all_of(find.begin(), find.end(), [](QChar c) { return !c.isLetterOrNumber(); });
    if (!plain)
        return any().from(m_source);
    TextShape out = none().from(m_source);
    for (const QString &t : m_texts)
        out = out.orElse(exactly(QString(t).replace(find, with)));
    for (Layout l : m_layouts) {
        // Replacing may change the length and so move a cut or the padding, and a '#' or '~' put
        // into a pattern would be taken for a run. One such layout makes the whole shape any.
        if (l.cut >= 0 || l.padTo >= 0 || find.contains(u' ') || find.contains(u'#') || find.contains(u'~')
            || with.contains(u'#') || with.contains(u'~') || hasSurrogates(with))
            return any().from(m_source);
        // Works on the pattern itself: replacing "." by "," turns "#.#" into "#,#", which no
        // longer reads as a number.
        l.pattern.replace(find, with);
        if (!out.m_layouts.contains(l))
            out.m_layouts << l;
    }
    return out.from(m_source);
}

// An any side is returned before NULL is looked at, so any joined to NULL stays any.
TextShape TextShape::joined(const TextShape &next) const
{
    if (m_any)
        return *this;
    if (next.m_any)
        return next;
    const bool thisNull = m_layouts.isEmpty() && m_texts.isEmpty();
    const bool nextNull = next.m_layouts.isEmpty() && next.m_texts.isEmpty();
    if (thisNull || nextNull)
        return none();  // NULL joined gives NULL
    // a text joined to nothing stays itself; a number's text joined to
    // anything else is not followed
    const QList<QString> empty{QString()};
    if (next.m_layouts.isEmpty() && next.m_texts == empty)
        return *this;
    if (m_layouts.isEmpty() && m_texts == empty)
        return next;
    if (!m_layouts.isEmpty())
        return any().from(m_source);
    if (!next.m_layouts.isEmpty())
        return any().from(next.m_source);
    // Tested before the pairs are built: 8 texts joined to 9 would make 72, over the limit of 64.
    if (m_texts.size() * next.m_texts.size() > kMaxTexts)
        return any().from(m_source ? m_source : next.m_source);
    TextShape out = none().from(m_source ? m_source : next.m_source);
    for (const QString &a : m_texts)
        for (const QString &b : next.m_texts)
            out = out.orElse(exactly(a + b));
    return out;
}

// Any absorbs the other side and NULL adds no text to it. This shape's source is kept unless it
// has none, or unless its own texts read as numbers while the other's may not.
TextShape TextShape::orElse(const TextShape &other) const
{
    if (m_any)
        return *this;
    if (other.m_any)
        return other;
    TextShape out = *this;
    // a refusal names the column of the texts that may not read
    if (!out.m_source || (other.m_source && alwaysNumber() && !other.alwaysNumber()))
        out.m_source = other.m_source;
    for (const QString &t : other.m_texts)
        if (!out.m_texts.contains(t))
            out.m_texts << t;
    for (const Layout &l : other.m_layouts)
        if (!out.m_layouts.contains(l))
            out.m_layouts << l;
    // Texts and layouts share one limit: 64 together are kept, 65 become any.
    if (out.m_texts.size() + out.m_layouts.size() > kMaxTexts)
        return any().from(out.m_source);
    return out;
}

namespace {

// of() takes a text-valued node and asText() any node as if converted to text; they call each
// other down the tree. The names are held by reference and must outlive the object.
class Shaper {
public:
    Shaper(const FormulaNames &names, const QDateTime &now) : m_names(names), m_now(now) {}

    TextShape of(const Node &n) const
    {
        // Must come before the switch, so that whatever reads no column gives its one real text
        // instead of a general layout.
        if (!ReadsColumn(n))
            return constant(n);
        switch (n.kind) {
        case NodeKind::Reference:
            // a text column holds anything; dates and numbers are made text
            // where they meet a text
            return n.valueType == ValueType::Text ? TextShape::any(&n) : asText(n, -1);
        case NodeKind::Binary:
            if (n.op == u"+" && n.valueType == ValueType::Text)
                return asText(*n.args[0], -1).joined(asText(*n.args[1], -1));
            return n.valueType == ValueType::Text ? TextShape::any() : asText(n, -1);
        case NodeKind::Cast:
        case NodeKind::Convert: {
            if (n.valueType != ValueType::Text)
                return asText(n, -1);
            // CONVERT without a style takes 23, which dateText prints as the date alone; CAST
            // takes -1, which shows a time other than midnight.
            const int style = n.kind == NodeKind::Convert ? (n.args.size() > 1 ? n.args[1]->text.toInt() : 23) : -1;
            const int length = n.type.params.empty() ? -1 : n.type.params[0];
            const bool padded = n.type.name == u"char" || n.type.name == u"nchar";
            return asText(*n.args[0], style).converted(length, padded);
        }
        case NodeKind::Case: {
            // only the branches the run can take give texts
            const std::vector<const Node *> values = ReachedValues(n, m_names, m_now);
            // ELSE counts only when it is the last of the reached values. It is taken first, so
            // its column stays the source unless a branch has texts that may not read as numbers.
            const bool elseReached = n.elseValue && !values.empty() && values.back() == n.elseValue.get();
            TextShape out = elseReached ? asText(*n.elseValue, -1) : TextShape::none();
            for (const Node *v : values)
                if (v != n.elseValue.get())
                    out = out.orElse(asText(*v, -1));
            return out;
        }
        case NodeKind::Call: return call(n);
        default:
            return n.valueType == ValueType::Text ? TextShape::any(firstTextColumn(n)) : asText(n, -1);
        }
    }

private:
    // The texts of a value as a conversion to text writes it.
    TextShape asText(const Node &n, int style) const
    {
        // The node's value type decides the layout, and style matters for dates alone. Types
        // without a case here, Bool among them, become any.
        switch (n.valueType) {
        case ValueType::Null: return TextShape::none();
        case ValueType::Int: return TextShape::number(false).from(FirstColumn(n));
        case ValueType::Decimal: return TextShape::number(true).from(FirstColumn(n));
        case ValueType::DateTime: return TextShape::date(style).from(FirstColumn(n));
        case ValueType::Text: return of(n);
        default: return TextShape::any().from(FirstColumn(n));
        }
    }

    TextShape call(const Node &n) const
    {
        const QString &f = n.text;
        const auto arg = [&](size_t i) { return asText(*n.args[i], -1); };
        // Gives nothing when the argument is absent, reads a column, fails to evaluate or is not a
        // whole number.
        const auto whole = [&](size_t i) { return i < n.args.size() ? constantInt(*n.args[i]) : std::nullopt; };
        if (n.valueType != ValueType::Text)
            return asText(n, -1);  // a number or a date of a function
        if (f == u"STR") {
            // the number's text, right-aligned in blanks; stars for a number
            // wider than the length (ten digits of a pay value) are the run's
            const std::optional<qint64> length = n.args.size() > 1 ? whole(1) : std::optional<qint64>(10);
            const std::optional<qint64> decimals = n.args.size() > 2 ? whole(2) : std::optional<qint64>(0);
            const Node *column = FirstColumn(*n.args[0]);
            if (!length || !decimals)
                return TextShape::any().from(column);
            if (*length < 1 || *length > 8000 || *decimals < 0)
                return TextShape::none();
            // Capped at 16 decimals, which makes 17 * 2 = 34 layouts and stays under kMaxTexts.
            return TextShape::strText(int(std::min<qint64>(*decimals, 16))).from(column);
        }
        if (f == u"DATENAME") {
            const QString part = n.args[0]->text.toLower();
            // One weekday name stands for them all; it holds no digit, so it does not read as a
            // number. Other parts are taken as digits.
            return part == u"weekday" || part == u"dw" ? TextShape::exactly(QStringLiteral("星期一"))
                                                       : TextShape::digits().from(FirstColumn(n));
        }
        if (f == u"LEFT" || f == u"RIGHT") {
            const std::optional<qint64> k = whole(1);
            if (!k)
                return TextShape::any(arg(0).textColumn());
            return f == u"LEFT" ? arg(0).left(*k) : arg(0).right(*k);
        }
        if (f == u"SUBSTRING") {
            const std::optional<qint64> start = whole(1), length = whole(2);
            if (!start || !length)
                return TextShape::any(arg(0).textColumn());
            return arg(0).substring(*start, *length);
        }
        if (f == u"LTRIM")
            return arg(0).leftTrimmed();
        if (f == u"RTRIM")
            return arg(0).rightTrimmed();
        if (f == u"UPPER" || f == u"LOWER")
            return arg(0).cased(f == u"UPPER");
        if (f == u"REPLACE") {
            const std::optional<QString> find = constantText(*n.args[1]), with = constantText(*n.args[2]);
            if (!find || !with)
                return TextShape::any(arg(0).textColumn());
            return arg(0).replaced(*find, *with);
        }
        if (f == u"ISNULL" || f == u"COALESCE") {
            // no text after a value that is never NULL (a number column)
            TextShape out = TextShape::none();
            for (const Node *v : ReachedValues(n, m_names, m_now))
                out = out.orElse(asText(*v, -1));
            return out;
        }
        // The result is the first argument or NULL, and NULL adds no text to the shape.
        if (f == u"NULLIF")
            return arg(0);
        return TextShape::any(firstTextColumn(n));  // STUFF
    }

    // Gives nothing when the node reads a column or when evaluating it fails; constant() then
    // answers any, and the argument helpers report no constant.
    std::optional<Value> evaluated(const Node &n) const
    {
        if (ReadsColumn(n, true))
            return std::nullopt;
        try {
            return evaluate(n, EvalContext::fromNames(m_names, m_now), {});
        } catch (const FormulaRunError &) {
            return std::nullopt;
        }
    }

    TextShape constant(const Node &n) const
    {
        const std::optional<Value> v = evaluated(n);
        if (!v)
            return TextShape::any();
        if (v->isNull())
            return TextShape::none();
        if (v->isText())
            return TextShape::exactly(v->textValue());
        if (v->isDateTime())
            return TextShape::exactly(dateText(*v));
        return TextShape::exactly(v->toText());
    }

    // Goes through toNumber, so the text '3' serves as 3, but '3.0' parses to a decimal and is
    // turned down.
    std::optional<qint64> constantInt(const Node &n) const
    {
        const std::optional<Value> v = evaluated(n);
        if (!v || v->isNull())
            return std::nullopt;
        try {
            const Value x = toNumber(*v);
            if (x.type() != ValueType::Int)
                return std::nullopt;
            return x.toInt();
        } catch (const FormulaRunError &) {
            return std::nullopt;
        }
    }

    std::optional<QString> constantText(const Node &n) const
    {
        const std::optional<Value> v = evaluated(n);
        if (!v || !v->isText())
            return std::nullopt;
        return v->textValue();
    }


    // Searches depth first through the arguments, so the leftmost text column is the one named.
    static const Node *firstTextColumn(const Node &n)
    {
        if (n.kind == NodeKind::Reference && n.refKind == RefKind::Slot && n.valueType == ValueType::Text)
            return &n;
        for (const NodePtr &a : n.args)
            if (const Node *c = firstTextColumn(*a))
                return c;
        return nullptr;
    }

    const FormulaNames &m_names;
    QDateTime m_now;
};

}  // namespace

TextShape textShapeOf(const Node &n, const FormulaNames &names, const QDateTime &now)
{
    return Shaper(names, now).of(n);
}

}  // namespace Payroll
