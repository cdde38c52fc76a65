#include "payroll/formulatextshape.h"

#include "payroll/formulaeval.h"
#include "payroll/formulanames.h"
#include "payroll/formulavalue.h"

#include <algorithm>

namespace Payroll {

namespace {

// Past this many texts an expression is taken as any text.
constexpr qsizetype kMaxTexts = 64;

// The sample a date's layout is made from; its digits stand for any digits
// (every date is written with four digits of year and two of the rest).
const QDate kSampleDay(2005, 3, 15);
constexpr int kSampleTime = 8 * 3600 + 5 * 60 + 9;

bool hasSurrogates(const QString &s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isSurrogate(); });
}

bool readsNumber(const QString &text)
{
    try {
        return Value::tryParseNumber(text).has_value();
    } catch (const FormulaRunError &) {
        return false;  // too many digits
    }
}

}  // namespace

TextShape TextShape::any(const Node *textColumn)
{
    TextShape s;
    s.m_any = true;
    s.m_anyFrom = textColumn;
    return s;
}

TextShape TextShape::number()
{
    TextShape s;
    s.m_number = true;
    return s;
}

TextShape TextShape::exactly(const QString &text)
{
    // the text functions count characters: texts of single units only
    if (hasSurrogates(text))
        return any();
    TextShape s;
    s.m_texts << text;
    return s;
}

TextShape TextShape::date(int style)
{
    TextShape s = exactly(dateText(Value::dateTime(kSampleDay), style));
    const QString timed = dateText(Value::dateTime(kSampleDay, kSampleTime), style);
    if (!s.m_texts.contains(timed))
        s.m_texts << timed;
    return s;
}

bool TextShape::alwaysNumber() const
{
    return !m_any && std::all_of(m_texts.begin(), m_texts.end(), readsNumber);
}

QString TextShape::notNumberExample() const
{
    for (const QString &t : m_texts)
        if (!readsNumber(t))
            return t;
    return QString();
}

TextShape TextShape::left(qint64 n) const
{
    if (m_any || n < 0)  // a negative length fails the run
        return any(m_anyFrom);
    // "-1780.50": its first character may be the sign alone; two or more
    // characters hold a digit
    TextShape out = !m_number ? none() : n == 0 ? exactly(QString()) : n == 1 ? any() : number();
    for (const QString &t : m_texts)
        out = out.orElse(exactly(t.left(n)));
    return out;
}

TextShape TextShape::right(qint64 n) const
{
    if (m_any || n < 0)
        return any(m_anyFrom);
    // a number's text ends in a digit and has one point at most
    TextShape out = !m_number ? none() : n == 0 ? exactly(QString()) : number();
    for (const QString &t : m_texts)
        out = out.orElse(exactly(t.right(n)));
    return out;
}

TextShape TextShape::substring(qint64 start, qint64 length) const
{
    if (m_any || length < 0)
        return any(m_anyFrom);
    if (start <= 1)  // from the first character on: the first start+length-1
        return left(std::max<qint64>(start + length - 1, 0));
    TextShape out = m_number ? any() : none();  // ".", a point alone
    for (const QString &t : m_texts)
        out = out.orElse(exactly(t.mid(std::min<qint64>(start - 1, t.size()), length)));
    return out;
}

TextShape TextShape::converted(int length, bool padded) const
{
    if (length <= 0)
        return *this;
    TextShape cut = left(length);
    if (!padded || cut.m_any)
        return cut;
    // trailing blanks do not keep a text from reading as a number
    TextShape out = cut.m_number ? number() : none();
    for (const QString &t : cut.m_texts)
        out = out.orElse(exactly(t.size() < length ? t + QString(length - t.size(), u' ') : t));
    return out;
}

TextShape TextShape::leftTrimmed() const
{
    if (m_any)
        return *this;
    TextShape out = m_number ? number() : none();
    for (const QString &t : m_texts) {
        qsizetype i = 0;
        while (i < t.size() && t[i] == u' ')
            ++i;
        out = out.orElse(exactly(t.mid(i)));
    }
    return out;
}

TextShape TextShape::rightTrimmed() const
{
    if (m_any)
        return *this;
    TextShape out = m_number ? number() : none();
    for (const QString &t : m_texts) {
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == u' ')
            --n;
        out = out.orElse(exactly(t.left(n)));
    }
    return out;
}

TextShape TextShape::cased(bool upper) const
{
    if (m_any)
        return *this;
    TextShape out = m_number ? number() : none();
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
    // any digit, or match without regard to case: not followed
    const bool plain = std::all_of(find.begin(), find.end(), [](QChar c) { return !c.isLetterOrNumber(); });
    if (!plain || m_number)
        return any();
    TextShape out;
    for (const QString &t : m_texts)
        out = out.orElse(exactly(QString(t).replace(find, with)));
    return out;
}

TextShape TextShape::joined(const TextShape &next) const
{
    if (m_any)
        return *this;
    if (next.m_any)
        return next;
    const bool thisNull = !m_number && m_texts.isEmpty();
    const bool nextNull = !next.m_number && next.m_texts.isEmpty();
    if (thisNull || nextNull)
        return none();  // NULL joined gives NULL
    TextShape out;
    // a number's text followed or led by nothing stays one; by anything
    // else it is not followed
    if (m_number)
        out = out.orElse(next.m_texts == QList<QString>{QString()} && !next.m_number ? number() : any());
    if (next.m_number && !m_number)
        out = out.orElse(m_texts == QList<QString>{QString()} ? number() : any());
    if (m_texts.size() * next.m_texts.size() > kMaxTexts)
        return any();
    for (const QString &a : m_texts)
        for (const QString &b : next.m_texts)
            out = out.orElse(exactly(a + b));
    return out;
}

TextShape TextShape::orElse(const TextShape &other) const
{
    if (m_any)
        return *this;
    if (other.m_any)
        return other;
    TextShape out = *this;
    out.m_number = m_number || other.m_number;
    for (const QString &t : other.m_texts)
        if (!out.m_texts.contains(t))
            out.m_texts << t;
    if (out.m_texts.size() > kMaxTexts)
        return any();
    return out;
}

namespace {

class Shaper {
public:
    Shaper(const FormulaNames &names, const QDateTime &now) : m_names(names), m_now(now) {}

    TextShape of(const Node &n) const
    {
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
            const int style = n.kind == NodeKind::Convert ? (n.args.size() > 1 ? n.args[1]->text.toInt() : 23) : -1;
            const int length = n.type.params.empty() ? -1 : n.type.params[0];
            const bool padded = n.type.name == u"char" || n.type.name == u"nchar";
            return asText(*n.args[0], style).converted(length, padded);
        }
        case NodeKind::Case: {
            TextShape out = n.elseValue ? asText(*n.elseValue, -1) : TextShape::none();
            for (const WhenBranch &b : n.whens)
                out = out.orElse(asText(*b.value, -1));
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
        switch (n.valueType) {
        case ValueType::Null: return TextShape::none();
        case ValueType::Int:
        case ValueType::Decimal: return TextShape::number();
        case ValueType::DateTime: return TextShape::date(style);
        case ValueType::Text: return of(n);
        default: return TextShape::any();
        }
    }

    TextShape call(const Node &n) const
    {
        const QString &f = n.text;
        const auto arg = [&](size_t i) { return asText(*n.args[i], -1); };
        const auto whole = [&](size_t i) { return i < n.args.size() ? constantInt(*n.args[i]) : std::nullopt; };
        if (n.valueType != ValueType::Text)
            return asText(n, -1);  // a number or a date of a function
        if (f == u"STR")
            // the number's text, right-aligned; stars for a number wider
            // than the length (ten digits of a pay value) are the run's
            return TextShape::number();
        if (f == u"DATENAME") {
            const QString part = n.args[0]->text.toLower();
            return part == u"weekday" || part == u"dw" ? TextShape::exactly(QStringLiteral("星期一"))
                                                       : TextShape::number();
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
            TextShape out = TextShape::none();
            for (size_t i = 0; i < n.args.size(); ++i)
                out = out.orElse(arg(i));
            return out;
        }
        if (f == u"NULLIF")
            return arg(0);
        return TextShape::any(firstTextColumn(n));  // STUFF
    }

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
