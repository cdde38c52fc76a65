/*
 * Turns a parsed and resolved formula into a flat array of operations and evaluates it against one
 * set of slot values, with NULL handling in the manner of SQL. FormulaCompiler walks the tree
 * once, turning names into small codes and fixing the result type and scale of each operation.
 * FormulaRunner then walks the array recursively, using value() for values and test() for
 * three-valued conditions, each handing over to the other where needed. References must be
 * resolved before compiling. finishPayValue and finishTaxValue bring a result to the digits and
 * the range of a pay item.
 */
#include "payroll/formulaeval.h"

#include "kernel/decimal.h"
#include "payroll/formulanames.h"
#include "payroll/incometax.h"

#include <algorithm>
#include <stdexcept>

namespace Payroll {

namespace {

using WideInt = __int128;

// The value is stored in Op::code and cast back by the runner. A new function needs an entry here,
// a name in kEvalFunctions and a case in FormulaRunner::call, and also one in derive() unless its
// result is text.
enum class Fn : std::uint8_t {
    Abs, Ceiling, Floor, Round, Year, Month, Day, GetDate, DateAdd, DateDiff, DateName, DatePart, Str, Stuff,
    Left, Right, Substring, Len, PatIndex, CharIndex, Replace, LTrim, RTrim, Upper, Lower, Sign, Power, IsNull,
    Coalesce, NullIf, GetTotDays,
};

struct FnName {
    const char *name;
    Fn fn;
};

// Names are compared exactly, so the tree must already hold them in upper case.
const FnName kEvalFunctions[] = {
    {"ABS", Fn::Abs},           {"CEILING", Fn::Ceiling},   {"FLOOR", Fn::Floor},       {"ROUND", Fn::Round},
    {"YEAR", Fn::Year},         {"MONTH", Fn::Month},       {"DAY", Fn::Day},           {"GETDATE", Fn::GetDate},
    {"DATEADD", Fn::DateAdd},   {"DATEDIFF", Fn::DateDiff}, {"DATENAME", Fn::DateName}, {"DATEPART", Fn::DatePart},
    {"STR", Fn::Str},           {"STUFF", Fn::Stuff},       {"LEFT", Fn::Left},         {"RIGHT", Fn::Right},
    {"SUBSTRING", Fn::Substring}, {"LEN", Fn::Len},         {"PATINDEX", Fn::PatIndex}, {"CHARINDEX", Fn::CharIndex},
    {"REPLACE", Fn::Replace},   {"LTRIM", Fn::LTrim},       {"RTRIM", Fn::RTrim},       {"UPPER", Fn::Upper},
    {"LOWER", Fn::Lower},       {"SIGN", Fn::Sign},         {"POWER", Fn::Power},       {"ISNULL", Fn::IsNull},
    {"COALESCE", Fn::Coalesce}, {"NULLIF", Fn::NullIf},     {"GETTOTDAYS", Fn::GetTotDays},
};

enum class Part : std::uint8_t { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };

// Upper and lower case are both accepted. The short forms are easily mixed up: "m" and "mm" are
// months, "mi" and "n" are minutes, and "y" is the day of the year, not the year. An unknown word
// throws while the formula is compiled, before any row is evaluated.
Part datePart(const QString &text)
{
    const QString t = text.toLower();
    if (t == u"year" || t == u"yy" || t == u"yyyy")
        return Part::Year;
    if (t == u"quarter" || t == u"qq" || t == u"q")
        return Part::Quarter;
    if (t == u"month" || t == u"mm" || t == u"m")
        return Part::Month;
    if (t == u"dayofyear" || t == u"dy" || t == u"y")
        return Part::DayOfYear;
    if (t == u"day" || t == u"dd" || t == u"d")
        return Part::Day;
    if (t == u"week" || t == u"wk" || t == u"ww")
        return Part::Week;
    if (t == u"weekday" || t == u"dw")
        return Part::Weekday;
    if (t == u"hour" || t == u"hh")
        return Part::Hour;
    if (t == u"minute" || t == u"mi" || t == u"n")
        return Part::Minute;
    if (t == u"second" || t == u"ss" || t == u"s")
        return Part::Second;
    if (t == u"millisecond" || t == u"ms")
        return Part::Millisecond;
    throw std::logic_error("unknown date part");
}

enum class Target : std::uint8_t { Int, BigInt, SmallInt, TinyInt, Bit, Decimal, Money, Float, Text, FixedText, DateTime, SmallDateTime, Date };

// The name must come in lower case. Synonyms share one target, and char and varchar differ only in
// that the former is padded to its length by cast().
Target targetOf(const QString &name)
{
    if (name == u"int")
        return Target::Int;
    if (name == u"bigint")
        return Target::BigInt;
    if (name == u"smallint")
        return Target::SmallInt;
    if (name == u"tinyint")
        return Target::TinyInt;
    if (name == u"bit")
        return Target::Bit;
    if (name == u"decimal" || name == u"numeric")
        return Target::Decimal;
    if (name == u"money")
        return Target::Money;
    if (name == u"float" || name == u"real")
        return Target::Float;
    if (name == u"varchar" || name == u"nvarchar")
        return Target::Text;
    if (name == u"char" || name == u"nchar")
        return Target::FixedText;
    if (name == u"datetime")
        return Target::DateTime;
    if (name == u"smalldatetime")
        return Target::SmallDateTime;
    if (name == u"date")
        return Target::Date;
    throw std::logic_error("unknown type name");
}

// All whole-number targets, Bit included, are Int to the type rules. Float counts as Decimal
// because cast() returns a decimal value for it.
ValueType targetType(Target t)
{
    switch (t) {
    case Target::Int: case Target::BigInt: case Target::SmallInt: case Target::TinyInt: case Target::Bit:
        return ValueType::Int;
    case Target::Decimal: case Target::Money: case Target::Float:
        return ValueType::Decimal;
    case Target::Text: case Target::FixedText:
        return ValueType::Text;
    default:
        return ValueType::DateTime;
    }
}


}  // namespace


namespace {

// These codes also go into Op::code. The runner handles OpMod and CmpGe in the default branch of
// its switches, so a new operator needs a case of its own there or it would act as one of these
// two.
enum BinOp : std::uint8_t { OpAdd, OpSub, OpMul, OpDiv, OpMod };
enum CmpOp : std::uint8_t { CmpEq, CmpNe, CmpLt, CmpGt, CmpLe, CmpGe };

}  // namespace

// Appends operations in post-order: one is pushed only after everything it depends on, so derive()
// can read finished child types and the root gets the highest index. It writes into the
// CompiledFormula it was given and keeps a bare pointer to the slot types, so both must outlive
// it.
class FormulaCompiler {
public:
    using Op = CompiledFormula::Op;

    FormulaCompiler(CompiledFormula &f, const std::vector<ValueType> *slotTypes) : m_f(f), m_slotTypes(slotTypes) {}

    // Returns the index of the compiled node. Child indices gather in a local list, because each
    // recursive call appends its own block to m_children; inserting the list last keeps a node's
    // children contiguous. For 1 + 2 * 3 the operations 1, 2, 3, *, + get indices 0 to 4, the *
    // owns children {1, 2} and the + owns {0, 3}.
    int compile(const Node &n)
    {
        // Built as a local and moved in at the end: the recursive calls grow m_ops, which could
        // leave a reference into it dangling.
        Op op;
        op.kind = n.kind;
        op.negated = n.negated;
        std::vector<int> kids;
        switch (n.kind) {
        case NodeKind::Number:
            op.constant = numberLiteral(n);
            break;
        case NodeKind::String:
            op.constant = Value::text(n.text);
            break;
        case NodeKind::Null:
        case NodeKind::DatePart:
            // The date part is kept as a code in the child operation, and the function that owns
            // it reads it from there, since as a value it is NULL.
            op.part = n.kind == NodeKind::DatePart ? std::uint8_t(datePart(n.text)) : 0;
            break;
        case NodeKind::Reference:
            if (n.refKind == RefKind::Unresolved)
                throw std::logic_error("unresolved reference in a formula to evaluate");
            // The slot has two meanings: for a period variable it is a PeriodVar, otherwise an
            // index into the slot values. The code, 1 or 0, tells them apart.
            op.slot = n.slot;
            op.code = n.refKind == RefKind::Period ? 1 : 0;
            break;
        case NodeKind::Unary:
            op.code = n.op == u"-" ? 1 : 0;
            kids.push_back(compile(*n.args[0]));
            break;
        case NodeKind::Binary:
            op.code = n.op == u"+" ? OpAdd : n.op == u"-" ? OpSub : n.op == u"*" ? OpMul : n.op == u"/" ? OpDiv : OpMod;
            for (const NodePtr &a : n.args)
                kids.push_back(compile(*a));
            break;
        case NodeKind::Compare:
            op.code = n.op == u"=" ? CmpEq
                : (n.op == u"<>" || n.op == u"!=") ? CmpNe
                : n.op == u"<" ? CmpLt
                : n.op == u">" ? CmpGt
                : n.op == u"<=" ? CmpLe
                : CmpGe;
            for (const NodePtr &a : n.args)
                kids.push_back(compile(*a));
            break;
        case NodeKind::Case:
            if (n.operand)
                op.operand = compile(*n.operand);
            // Conditions and values alternate among the children, a WHEN at an even position and
            // its THEN right after it. The operand and the ELSE have fields of their own, so count
            // is twice the number of branches.
            for (const WhenBranch &w : n.whens) {
                kids.push_back(compile(*w.condition));
                kids.push_back(compile(*w.value));
            }
            if (n.elseValue)
                op.elseValue = compile(*n.elseValue);
            break;
        case NodeKind::Call: {
            bool found = false;
            for (const FnName &f : kEvalFunctions)
                if (n.text == QLatin1String(f.name)) {
                    op.code = std::uint8_t(f.fn);
                    found = true;
                }
            if (!found)
                throw std::logic_error("unknown function");
            // The name is what argument errors report, which is why this one carries its schema
            // prefix.
            op.name = n.text == u"GETTOTDAYS" ? QStringLiteral("dbo.GetTotDays") : n.text;
            for (const NodePtr &a : n.args)
                kids.push_back(compile(*a));
            break;
        }
        case NodeKind::Cast:
        case NodeKind::Convert:
            op.code = std::uint8_t(targetOf(n.type.name));
            // A length, precision or scale that was not written becomes -1. cast() then uses
            // precision 18 and scale 0 for a decimal, and neither cuts nor pads a text.
            op.p1 = n.type.params.size() > 0 ? n.type.params[0] : -1;
            op.p2 = n.type.params.size() > 1 ? n.type.params[1] : -1;
            kids.push_back(compile(*n.args[0]));
            if (n.kind == NodeKind::Convert)  // without a style: 'YYYY-MM-DD'
                op.style = n.args.size() > 1 ? n.args[1]->text.toInt() : 23;
            break;
        default:  // Not, And, Or, IsNull, Between, In, Like
            for (const NodePtr &a : n.args)
                kids.push_back(compile(*a));
            break;
        }
        op.first = int(m_f.m_children.size());
        op.count = int(kids.size());
        m_f.m_children.insert(m_f.m_children.end(), kids.begin(), kids.end());
        // Has to come after the children are inserted, because derive() reaches their types and
        // scales through first.
        type(op, n);
        m_f.m_ops.push_back(std::move(op));
        return int(m_f.m_ops.size()) - 1;
    }

private:
    // A literal that cannot be read as a number does not stop the compilation. value() throws for
    // it only when it is reached, so inside a CASE branch that is not taken it raises nothing.
    static Value numberLiteral(const Node &n)
    {
        try {
            if (std::optional<Value> v = Value::tryParseNumber(n.text))
                return *v;
        } catch (const FormulaRunError &) {
        }
        // too large for its type: kept as text, fails when evaluated
        return Value::text(n.text);
    }

    const Op &op(int i) const { return m_f.m_ops[size_t(i)]; }
    int kid(const Op &o, int k) const { return m_f.m_children[size_t(o.first + k)]; }

    // The common type of CASE branches and of ISNULL/COALESCE arguments.
    void common(Op &o, const std::vector<int> &values)
    {
        // The order of the arguments does not matter: a date outranks a decimal, a decimal a whole
        // number, and a whole number a text. An Int, a Decimal of scale 2 and a text together give
        // Decimal with scale 2. NULL arguments have no say, and if there is nothing else the
        // result is Null.
        bool any = false, text = false, dec = false, date = false, number = false;
        int scale = 0;
        for (int i : values) {
            const Op &v = op(i);
            switch (v.type) {
            case ValueType::Int: number = true; any = true; break;
            case ValueType::Decimal: dec = true; any = true; scale = std::max(scale, v.scale); break;
            case ValueType::Text: text = true; any = true; break;
            case ValueType::DateTime: date = true; any = true; break;
            default: break;
            }
        }
        o.scale = scale;
        if (!any)
            o.type = ValueType::Null;
        else if (date)
            o.type = ValueType::DateTime;
        else if (dec)
            o.type = ValueType::Decimal;
        else if (number)
            o.type = ValueType::Int;
        else
            o.type = text ? ValueType::Text : ValueType::Unknown;
    }

    // The result type: the checker's when it set one, else derived here.
    void type(Op &o, const Node &n)
    {
        // The derived type is the fallback for a tree that did not go through the checker; where
        // the checker set a type, that one wins, with its scale for a Decimal.
        derive(o);
        if (n.valueType != ValueType::Unknown) {
            o.type = n.valueType;
            if (n.valueType == ValueType::Decimal)
                o.scale = n.valueScale;
        }
    }

    void derive(Op &o)
    {
        auto argType = [&](int k) { return op(kid(o, k)).type; };
        switch (o.kind) {
        case NodeKind::Number:
            o.type = o.constant.type() == ValueType::Decimal ? ValueType::Decimal : ValueType::Int;
            o.scale = o.constant.scale();
            break;
        case NodeKind::String: o.type = ValueType::Text; break;
        case NodeKind::Null: o.type = ValueType::Null; break;
        case NodeKind::Reference:
            // The two term dates are DateTime and the other period variables whole numbers. A slot
            // gets a type here only when slot types were passed in and cover it.
            if (o.code == 1) {
                const auto v = PeriodVar(o.slot);
                o.type = v == PeriodVar::TermFrom || v == PeriodVar::TermTo ? ValueType::DateTime : ValueType::Int;
            } else if (m_slotTypes && o.slot >= 0 && size_t(o.slot) < m_slotTypes->size()) {
                o.type = (*m_slotTypes)[size_t(o.slot)];
            }
            break;
        case NodeKind::Unary:
            o.type = argType(0) == ValueType::Decimal ? ValueType::Decimal : ValueType::Int;
            o.scale = op(kid(o, 0)).scale;
            break;
        case NodeKind::Binary: {
            const ValueType a = argType(0), b = argType(1);
            const int sa = op(kid(o, 0)).scale, sb = op(kid(o, 1)).scale;
            // The tests run from the most special to the most general. Two texts are joined, and a
            // date plus or minus something that is neither date nor text stays a date. After that
            // a Decimal operand makes the result Decimal, as does a division with an operand of
            // unknown type.
            if (o.code == OpAdd && a == ValueType::Text && b == ValueType::Text)
                o.type = ValueType::Text;
            else if ((o.code == OpAdd || o.code == OpSub) && (a == ValueType::DateTime) != (b == ValueType::DateTime)
                     && a != ValueType::Text && b != ValueType::Text)
                o.type = ValueType::DateTime;
            else if (o.code == OpAdd && (a == ValueType::DateTime || b == ValueType::DateTime))
                o.type = ValueType::Text;
            else if (a == ValueType::Decimal || b == ValueType::Decimal || (o.code == OpDiv && (a == ValueType::Unknown || b == ValueType::Unknown)))
                o.type = ValueType::Decimal;
            else
                o.type = ValueType::Int;
            // Multiplying adds the scales, so 2 and 3 give 5, up to MaxScale. Sums, differences
            // and remainders keep the larger scale. A quotient takes MaxScale, as its digits
            // cannot be told from the operands.
            if (o.type == ValueType::Decimal)
                o.scale = o.code == OpDiv ? Value::MaxScale
                    : o.code == OpMul ? std::min(sa + sb, int(Value::MaxScale))
                    : std::max(sa, sb);
            if (o.code == OpDiv && a != ValueType::Decimal && b != ValueType::Decimal && a != ValueType::Unknown && b != ValueType::Unknown)
                o.type = ValueType::Int;
            break;
        }
        case NodeKind::Case: {
            std::vector<int> values;
            // Odd positions hold the THEN values. The conditions are left out because they have no
            // influence on the result type.
            for (int k = 1; k < o.count; k += 2)
                values.push_back(kid(o, k));
            if (o.elseValue >= 0)
                values.push_back(o.elseValue);
            common(o, values);
            break;
        }
        case NodeKind::Call:
            switch (Fn(o.code)) {
            case Fn::Abs: case Fn::Sign: case Fn::Ceiling: case Fn::Floor: case Fn::Round: case Fn::Power:
                o.type = argType(0) == ValueType::Decimal ? ValueType::Decimal : ValueType::Int;
                // Rounding to a whole number leaves no decimals, while the other functions of this
                // group keep the scale of their first argument.
                o.scale = Fn(o.code) == Fn::Ceiling || Fn(o.code) == Fn::Floor ? 0 : op(kid(o, 0)).scale;
                break;
            case Fn::Year: case Fn::Month: case Fn::Day: case Fn::DateDiff: case Fn::DatePart: case Fn::Len:
            case Fn::PatIndex: case Fn::CharIndex: case Fn::GetTotDays:
                o.type = ValueType::Int;
                break;
            case Fn::GetDate: case Fn::DateAdd:
                o.type = ValueType::DateTime;
                break;
            case Fn::IsNull: case Fn::Coalesce: {
                std::vector<int> values;
                for (int k = 0; k < o.count; ++k)
                    values.push_back(kid(o, k));
                common(o, values);
                break;
            }
            case Fn::NullIf:
                // NULLIF returns either its first argument or NULL, so the second argument does
                // not affect the type.
                o.type = argType(0);
                o.scale = op(kid(o, 0)).scale;
                break;
            // Whatever is not listed above counts as text, so a new function with a number or date
            // result needs its own case.
            default:
                o.type = ValueType::Text;
                break;
            }
            break;
        case NodeKind::Cast:
        case NodeKind::Convert:
            o.type = targetType(Target(o.code));
            // Money has a fixed scale of 4, the same one cast() rescales to. For a decimal without
            // a scale p2 is -1, and max() turns that into 0.
            o.scale = Target(o.code) == Target::Money ? 4 : Target(o.code) == Target::Decimal ? std::max(o.p2, 0) : 0;
            break;
        default:
            o.type = ValueType::Bool;
            break;
        }
    }

    CompiledFormula &m_f;
    const std::vector<ValueType> *m_slotTypes;
};

// Keeps references to the formula, the context and the slot values, so it must not outlive the
// evaluate() call that creates it. Its methods are const and keep nothing between calls.
class FormulaRunner {
public:
    using Op = CompiledFormula::Op;

    FormulaRunner(const CompiledFormula &f, const EvalContext &ctx, const std::vector<Value> &slotValues)
        : m_f(f), m_ctx(ctx), m_slots(slotValues)
    {
    }

    // Evaluates the operation at an index and, through recursion, what it needs. Conditions fall
    // to the default and go to test(), whose own default comes back here for everything else. A
    // new node kind must get a case in one of the two, or they would call each other without end.
    Value value(int i) const
    {
        const Op &o = m_f.m_ops[size_t(i)];
        switch (o.kind) {
        case NodeKind::Number:
            if (o.constant.isText())
                throw FormulaRunError::outOfRange();
            return o.constant;
        case NodeKind::String:
            return o.constant;
        case NodeKind::Null:
        case NodeKind::DatePart:
            return Value();
        case NodeKind::Reference:
            return reference(o);
        case NodeKind::Unary: {
            const Value v = value(arg(o, 0));
            // Unary plus is not a no-op: it converts its operand, so a text holding a number
            // becomes that number.
            return o.code == 1 ? negate(v) : toNumber(v);
        }
        case NodeKind::Binary: {
            const Value a = value(arg(o, 0));
            const Value b = value(arg(o, 1));
            switch (o.code) {
            case OpAdd: return add(a, b);
            case OpSub: return subtract(a, b);
            case OpMul: return multiply(a, b);
            case OpDiv: return divide(a, b);
            default: return remainder(a, b);
            }
        }
        case NodeKind::Case:
            return caseValue(o);
        case NodeKind::Call:
            return call(o);
        case NodeKind::Cast:
        case NodeKind::Convert:
            return cast(o, value(arg(o, 0)));
        default:
            return Value::boolean(test(i));
        }
    }

    // Works with three truth values. A comparison without a result, as with a NULL operand, is
    // Unknown, and since Unknown is not True a searched CASE passes over such a branch.
    Truth test(int i) const
    {
        const Op &o = m_f.m_ops[size_t(i)];
        switch (o.kind) {
        case NodeKind::Compare: {
            const std::optional<int> c = compareValues(value(arg(o, 0)), value(arg(o, 1)));
            if (!c)
                return Truth::Unknown;
            bool r = false;
            switch (o.code) {
            case CmpEq: r = *c == 0; break;
            case CmpNe: r = *c != 0; break;
            case CmpLt: r = *c < 0; break;
            case CmpGt: r = *c > 0; break;
            case CmpLe: r = *c <= 0; break;
            default: r = *c >= 0; break;
            }
            return r ? Truth::True : Truth::False;
        }
        case NodeKind::Not:
            return !test(arg(o, 0));
        case NodeKind::And: {
            // A False on the left settles the result, so the right side is not evaluated and
            // cannot raise an error. An Unknown on the left is not enough to stop, because a False
            // on the right still makes the whole False.
            const Truth a = test(arg(o, 0));
            if (a == Truth::False)
                return a;
            const Truth b = test(arg(o, 1));
            if (b == Truth::False)
                return b;
            return a == Truth::True && b == Truth::True ? Truth::True : Truth::Unknown;
        }
        case NodeKind::Or: {
            // Mirrors the And case: here a True decides, so Unknown OR True is True, while Unknown
            // OR False stays Unknown.
            const Truth a = test(arg(o, 0));
            if (a == Truth::True)
                return a;
            const Truth b = test(arg(o, 1));
            if (b == Truth::True)
                return b;
            return a == Truth::False && b == Truth::False ? Truth::False : Truth::Unknown;
        }
        case NodeKind::IsNull: {
            const bool null = value(arg(o, 0)).isNull();
            // Comparing the two flags applies the negation: IS NOT NULL on a NULL compares true
            // with true and gives False. This test has no Unknown result.
            return null != o.negated ? Truth::True : Truth::False;
        }
        case NodeKind::Between: {
            const Value x = value(arg(o, 0));
            // Both ends are included. One failed bound decides even if the other is unknown: 5
            // BETWEEN 10 AND NULL is False, while 15 BETWEEN 10 AND NULL is Unknown.
            const std::optional<int> lo = compareValues(x, value(arg(o, 1)));
            const std::optional<int> hi = compareValues(x, value(arg(o, 2)));
            const Truth a = !lo ? Truth::Unknown : *lo >= 0 ? Truth::True : Truth::False;
            const Truth b = !hi ? Truth::Unknown : *hi <= 0 ? Truth::True : Truth::False;
            const Truth r = a == Truth::False || b == Truth::False ? Truth::False
                : a == Truth::True && b == Truth::True             ? Truth::True
                                                                   : Truth::Unknown;
            return o.negated ? !r : r;
        }
        case NodeKind::In: {
            const Value x = value(arg(o, 0));
            Truth r = Truth::False;
            if (x.isNull()) {
                r = Truth::Unknown;
            } else {
                // An unknown comparison is remembered but does not end the search, since a later
                // match still makes the result True. So 3 IN (1, NULL, 3) is True and 2 IN (1,
                // NULL) is Unknown. Entries after a match are not evaluated.
                for (int k = 1; k < o.count; ++k) {
                    const std::optional<int> c = compareValues(x, value(arg(o, k)));
                    if (!c) {
                        r = Truth::Unknown;
                    } else if (*c == 0) {
                        r = Truth::True;
                        break;
                    }
                }
            }
            return o.negated ? !r : r;
        }
        case NodeKind::Like: {
            const Value x = value(arg(o, 0));
            const Value p = value(arg(o, 1));
            // Leaves before the negation is applied, so NOT LIKE with a NULL is Unknown as well
            // and does not become True.
            if (x.isNull() || p.isNull())
                return Truth::Unknown;
            const bool m = likeMatch(x.isText() ? x.textValue() : x.toText(), p.isText() ? p.textValue() : p.toText());
            return m != o.negated ? Truth::True : Truth::False;
        }
        default: {
            // the checker lets no value stand as a condition; nonzero reads as TRUE
            const Value v = value(i);
            if (v.type() == ValueType::Bool)
                return v.truth();
            if (v.isNull())
                return Truth::Unknown;
            return compareValues(v, Value::integer(0)).value_or(0) != 0 ? Truth::True : Truth::False;
        }
        }
    }

private:
    int arg(const Op &o, int k) const { return m_f.m_children[size_t(o.first + k)]; }

    Value reference(const Op &o) const
    {
        if (o.code == 1) {
            switch (PeriodVar(o.slot)) {
            case PeriodVar::AccountYear: return Value::integer(m_ctx.accountYear);
            case PeriodVar::AccountMonth: return Value::integer(m_ctx.accountMonth);
            // A term date that is not set reads as NULL instead of raising an error.
            case PeriodVar::TermFrom: return m_ctx.termFrom.isValid() ? Value::dateTime(m_ctx.termFrom) : Value();
            case PeriodVar::TermTo: return m_ctx.termTo.isValid() ? Value::dateTime(m_ctx.termTo) : Value();
            case PeriodVar::MonthDays: return Value::integer(m_ctx.monthDays);
            }
            return Value();
        }
        // The slot values must reach up to the highest slot the formula uses. A vector that is too
        // short is a mistake of the caller, hence logic_error and not a FormulaRunError.
        if (o.slot < 0 || size_t(o.slot) >= m_slots.size())
            throw std::logic_error("slot out of range");
        const Value &v = m_slots[size_t(o.slot)];
        // A NULL in a numeric slot counts as 0, so one empty pay column does not turn a whole sum
        // into NULL; text and date slots keep their NULL. A whole number in a Decimal slot becomes
        // a Decimal, so the value has the type the compiler assumed when it typed the expression
        // around it.
        if (o.type == ValueType::Decimal) {
            if (v.isNull())
                return Value::decimal(0, o.scale);
            if (v.type() == ValueType::Int)
                return Value::decimal(v.toInt(), 0);
        } else if (o.type == ValueType::Int && v.isNull()) {
            return Value::integer(0);
        }
        return v;
    }

    // Brings the chosen value to the type fixed for the whole expression, so the type does not
    // depend on which branch was taken. The scale is raised but not lowered: with a scale of 2,
    // 1.5 becomes 1.50 and 1.234 stays as it is.
    static Value coerce(const Value &v, ValueType type, int scale)
    {
        if (v.isNull())
            return v;
        switch (type) {
        case ValueType::Int:
            return v.isNumber() ? v : toNumber(v);
        case ValueType::Decimal: {
            const Value d = toDecimalValue(v);
            return d.scale() < scale ? rescaled(d, scale) : d;
        }
        case ValueType::DateTime:
            return toDateTime(v);
        default:
            return v;
        }
    }

    Value caseValue(const Op &o) const
    {
        // Branches are tried in order and only the chosen value is evaluated, so a division by
        // zero guarded by a condition is not reached. With an operand, which is evaluated once, a
        // WHEN matches on equality, and a comparison without a result counts as no match.
        if (o.operand >= 0) {
            const Value x = value(o.operand);
            for (int k = 0; k < o.count; k += 2) {
                const std::optional<int> c = compareValues(x, value(arg(o, k)));
                if (c && *c == 0)
                    return coerce(value(arg(o, k + 1)), o.type, o.scale);
            }
        } else {
            for (int k = 0; k < o.count; k += 2)
                if (test(arg(o, k)) == Truth::True)
                    return coerce(value(arg(o, k + 1)), o.type, o.scale);
        }
        if (o.elseValue >= 0)
            return coerce(value(o.elseValue), o.type, o.scale);
        // no branch holds and no ELSE: a numeric block gives 0
        if (o.type == ValueType::Int)
            return Value::integer(0);
        if (o.type == ValueType::Decimal)
            return Value::decimal(0, o.scale);
        // A text or date block has no counterpart to 0, so without a match it gives NULL.
        return Value();
    }

    // --- function helpers ---

    static qint64 intOf(const Value &v)
    {
        // Decimals are cut off, not rounded, so a length of 2.9 counts as 2. A decimal's units are
        // 128 bits wide and have to be checked before they are narrowed.
        const Value n = roundNumber(toNumber(v), 0, true);
        if (n.type() == ValueType::Int)
            return n.toInt();
        const WideInt m = n.units();
        if (m > INT64_MAX || m < INT64_MIN)
            throw FormulaRunError::outOfRange();
        return qint64(m);
    }

    static QString textOf(const Value &v) { return v.isText() ? v.textValue() : v.toText(); }

    // Text functions count characters: a character beyond the BMP (a rare
    // CJK name) is one, not two UTF-16 units.
    static qsizetype charCount(QStringView s)
    {
        // Subtracting the low surrogates counts each pair once, by its first half.
        return s.size() - std::count_if(s.begin(), s.end(), [](QChar c) { return c.isLowSurrogate(); });
    }
    // the UTF-16 offset after the first n characters (clamped to the text)
    static qsizetype unitOffset(QStringView s, qint64 n)
    {
        // Zero or a negative n gives offset 0. A surrogate without its partner advances by one
        // unit, so the loop moves forward even through malformed text.
        qsizetype i = 0;
        for (; n > 0 && i < s.size(); --n)
            i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
        return i;
    }
    // the characters of s from the 0-based character from, at most n of them
    static QString charMid(const QString &s, qint64 from, qint64 n)
    {
        // Both ends go through unitOffset, so a cut cannot fall between the halves of a pair, and
        // a start or length beyond the text is clamped to its end.
        const qsizetype a = unitOffset(s, from);
        const qsizetype b = a + unitOffset(QStringView(s).mid(a), n);
        return s.mid(a, b - a);
    }
    // the length in characters without trailing blanks
    static qsizetype lenOf(QStringView s) { return charCount(s.left(trimmedUnits(s))); }
    // Only the ordinary space counts as a blank; a tab or a full-width space stops the scan. The
    // result is in UTF-16 units, ready for left(), and not a number of characters.
    static qsizetype trimmedUnits(QStringView s)
    {
        qsizetype n = s.size();
        while (n > 0 && s[n - 1] == u' ')
            --n;
        return n;
    }

    // Limits results to the years 1 to 9999. fn and k, the function's name and the argument's
    // number, are there for the error alone.
    static Value checkedDay(qint64 julianDay, int seconds, const QString &fn, int k)
    {
        static const qint64 first = QDate(1, 1, 1).toJulianDay(), last = QDate(9999, 12, 31).toJulianDay();
        if (julianDay < first || julianDay > last)
            throw FormulaRunError::argumentOutOfRange(fn, k);
        return Value::dateTime(julianDay, seconds);
    }

    static qint64 partOf(Part part, const Value &d)
    {
        const QDate date = d.date();
        const int secs = d.secondsOfDay();
        switch (part) {
        case Part::Year: return date.year();
        case Part::Quarter: return (date.month() - 1) / 3 + 1;
        case Part::Month: return date.month();
        case Part::DayOfYear: return date.dayOfYear();
        case Part::Day: return date.day();
        case Part::Week: {
            // Weeks start on Sunday and week 1 is the one holding 1 January. 2007 began on a
            // Monday, so jan1 is 1 and its day 365 gives (364 + 1) / 7 + 1 = 53.
            const int jan1 = QDate(date.year(), 1, 1).dayOfWeek() % 7;  // Sunday 0
            return (date.dayOfYear() - 1 + jan1) / 7 + 1;
        }
        // Qt counts Monday as 1 and Sunday as 7; this gives Sunday 1 to Saturday 7. DATENAME uses
        // the number minus one as an index into its day names, so the two must change together.
        case Part::Weekday: return date.dayOfWeek() % 7 + 1;
        case Part::Hour: return secs / 3600;
        case Part::Minute: return secs / 60 % 60;
        case Part::Second: return secs % 60;
        case Part::Millisecond: return 0;
        }
        return 0;
    }

    // C++ division rounds toward zero, this one rounds down: -1 by 7 gives -1, not 0. Without
    // that, the units on both sides of zero would fall together and dateDiff would miss a boundary
    // there. b must not be zero.
    static qint64 floorDiv(WideInt a, qint64 b)
    {
        WideInt q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0)))
            --q;
        return qint64(q);
    }

    // Counts boundaries crossed, not time elapsed. Each date is reduced to the running number of
    // its year, quarter, month and so on, and the numbers are subtracted: 2007-12-31 to 2008-01-01
    // is one day, but also one month, one quarter and one year. The result is negative when b is
    // the earlier date.
    static qint64 dateDiff(Part part, const Value &a, const Value &b)
    {
        const QDate da = a.date(), db = b.date();
        switch (part) {
        case Part::Year: return db.year() - da.year();
        case Part::Quarter:
            return (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
        case Part::Month: return (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
        case Part::DayOfYear:
        case Part::Day:
        case Part::Weekday: return b.julianDay() - a.julianDay();
        case Part::Week: {
            // weeks start on Sunday: Julian day 6 is a Sunday
            return floorDiv(b.julianDay() - 6, 7) - floorDiv(a.julianDay() - 6, 7);
        }
        case Part::Hour: return floorDiv(b.units(), 3600) - floorDiv(a.units(), 3600);
        case Part::Minute: return floorDiv(b.units(), 60) - floorDiv(a.units(), 60);
        case Part::Second: return qint64(b.units() - a.units());
        // Values hold whole seconds, so the millisecond difference is a multiple of 1000.
        case Part::Millisecond: return qint64(b.units() - a.units()) * 1000;
        }
        return 0;
    }

    // Years and quarters are added as months, because their length in days varies; weeks and
    // everything shorter are added as seconds. The sums are 128 bits wide, so a huge n ends in the
    // range checks and not in an overflow.
    Value dateAdd(const Op &o, Part part, qint64 n, const Value &d) const
    {
        const QDate date = d.date();
        const int secs = d.secondsOfDay();
        auto months = [&](WideInt add) {
            // Months are counted from year 0, so valid totals run from 12, January of year 1, to
            // 119999. The day is cut to the length of the target month: 2007-01-31 plus one month
            // gives total 24085, thus year 2007, month 2 and day 28. The time of day is kept.
            const WideInt total = WideInt(date.year()) * 12 + (date.month() - 1) + add;
            if (total < 12 || total >= WideInt(10000) * 12)
                throw FormulaRunError::argumentOutOfRange(o.name, 2);
            const int y = int(total / 12), m = int(total % 12) + 1;
            const int day = std::min(date.day(), QDate(y, m, 1).daysInMonth());
            return Value::dateTime(QDate(y, m, day), secs);
        };
        auto seconds = [&](WideInt add) {
            const WideInt total = d.units() + add;
            // Tested before the division, because / and % on a negative total would give a
            // negative time of day.
            if (total < 0)
                throw FormulaRunError::argumentOutOfRange(o.name, 2);
            const WideInt day = total / 86400;
            if (day > INT64_MAX)
                throw FormulaRunError::argumentOutOfRange(o.name, 2);
            return checkedDay(qint64(day), int(total % 86400), o.name, 2);
        };
        switch (part) {
        case Part::Year: return months(WideInt(n) * 12);
        case Part::Quarter: return months(WideInt(n) * 3);
        case Part::Month: return months(n);
        case Part::DayOfYear:
        case Part::Day:
        case Part::Weekday: return seconds(WideInt(n) * 86400);
        case Part::Week: return seconds(WideInt(n) * 7 * 86400);
        case Part::Hour: return seconds(WideInt(n) * 3600);
        case Part::Minute: return seconds(WideInt(n) * 60);
        case Part::Second: return seconds(n);
        // The division drops what is less than a full second, so adding 999 milliseconds changes
        // nothing.
        case Part::Millisecond: return seconds(n / 1000);
        }
        return d;
    }

    // Formats a number right-aligned in len characters. If it is too long, decimals are given up
    // before the number is: 123.4 with length 4 and one decimal needs 5 characters, so it is
    // redone with none and becomes " 123". If the integer part alone is too wide, the result is
    // len asterisks.
    static QString str(const Value &n, qint64 len, qint64 dec)
    {
        dec = std::min<qint64>(dec, 16);
        auto fits = [&](const QString &s) { return s.size() <= len; };
        Value r = rescaled(n, int(dec));
        QString t = r.toText();
        if (!fits(t)) {
            // fewer decimals when the integer part fits
            const qsizetype point = t.indexOf(u'.');
            const qsizetype intLen = point < 0 ? t.size() : point;
            if (intLen > len)
                return QString(qsizetype(len), u'*');
            // Starts at the most decimals that leave room for the point. It may have to go lower,
            // since rounding can add an integer digit; once even zero decimals do not fit, the
            // asterisks are returned.
            for (qint64 d = std::max<qint64>(0, std::min<qint64>(len - intLen - 1, dec - 1)); !fits(t); --d) {
                if (d < 0)
                    return QString(qsizetype(len), u'*');
                t = rescaled(n, int(d)).toText();
            }
        }
        return QString(qsizetype(len - t.size()), u' ') + t;
    }

    Value call(const Op &o) const
    {
        const Fn fn = Fn(o.code);
        // the functions that take NULL or choose their arguments lazily
        switch (fn) {
        case Fn::IsNull: {
            const Value a = value(arg(o, 0));
            // The second argument is evaluated only when the first is NULL, so an error in it
            // stays hidden otherwise.
            return coerce(a.isNull() ? value(arg(o, 1)) : a, o.type, o.scale);
        }
        case Fn::Coalesce:
            for (int k = 0; k < o.count; ++k) {
                const Value v = value(arg(o, k));
                if (!v.isNull())
                    return coerce(v, o.type, o.scale);
            }
            return Value();
        case Fn::NullIf: {
            const Value a = value(arg(o, 0));
            const std::optional<int> c = compareValues(a, value(arg(o, 1)));
            // A comparison without a result keeps the first value; only a definite equality gives
            // NULL.
            return c && *c == 0 ? Value() : a;
        }
        case Fn::GetDate:
            // The time comes from the context and not from the clock, so formulas evaluated with
            // the same context agree on it. It is cut to whole seconds.
            if (!m_ctx.now.isValid())
                return Value();
            return Value::dateTime(m_ctx.now.date(), m_ctx.now.time().msecsSinceStartOfDay() / 1000);
        default:
            break;
        }
        // every other function gives NULL for a NULL argument
        Value a[4];
        // Arguments are evaluated from left to right, and the first NULL ends the call before the
        // later ones are touched. A date part has to be skipped, since its value is NULL and would
        // make every date function return NULL. STUFF is the one function that fills all four
        // places.
        for (int k = 0; k < o.count && k < 4; ++k) {
            const Op &child = m_f.m_ops[size_t(arg(o, k))];
            if (child.kind == NodeKind::DatePart)
                continue;
            a[k] = value(arg(o, k));
            if (a[k].isNull())
                return Value();
        }
        // Valid only for the functions whose first argument is a date part; for any other child
        // the code read here has no meaning.
        auto part = [&]() { return Part(m_f.m_ops[size_t(arg(o, 0))].part); };
        switch (fn) {
        case Fn::Abs: {
            const Value x = toNumber(a[0]);
            return (x.type() == ValueType::Int ? x.toInt() < 0 : x.units() < 0) ? negate(x) : x;
        }
        case Fn::Sign: {
            const Value x = toNumber(a[0]);
            const int s = x.units() < 0 ? -1 : x.units() > 0 ? 1 : 0;
            if (x.type() == ValueType::Int)
                return Value::integer(s);
            // The sign takes the scale of the argument, so a decimal argument gives a decimal
            // result: SIGN(-2.50) is -1.00.
            return rescaled(Value::integer(s), x.scale());
        }
        case Fn::Ceiling:
        case Fn::Floor: {
            const Value x = toNumber(a[0]);
            if (x.type() == ValueType::Int)
                return x;
            // Cuts toward zero first and then corrects by one if the cut went the wrong way. For
            // 2.5 the cut is 2, which is below, so CEILING adds 1 and FLOOR keeps it. For -2.5 the
            // cut is -2, so CEILING keeps it and FLOOR gives -3.
            const Value cut = roundNumber(x, 0, true);
            const int cmp = *compareValues(x, cut);
            if (fn == Fn::Ceiling && cmp > 0)
                return add(cut, Value::integer(1));
            if (fn == Fn::Floor && cmp < 0)
                return subtract(cut, Value::integer(1));
            return cut;
        }
        case Fn::Round: {
            const qint64 len = intOf(a[1]);
            const bool cut = o.count > 2 && intOf(a[2]) != 0;
            // The length is clamped before it is narrowed to int, so an enormous one cannot wrap
            // into a different length. A third argument other than 0 cuts instead of rounding.
            return roundNumber(a[0], int(std::clamp<qint64>(len, -100, 100)), cut);
        }
        case Fn::Power: {
            const qint64 n = intOf(a[1]);
            // The power is computed by repeated multiplication, which is why the exponent is
            // limited to 0 to 64. An exponent of 0 gives 1, and the starting 1 has the type of the
            // base, so a decimal base gives a decimal result.
            if (n < 0 || n > 64)
                throw FormulaRunError::argumentOutOfRange(o.name, 2);
            const Value x = toNumber(a[0]);
            Value r = x.type() == ValueType::Int ? Value::integer(1) : Value::decimal(1, 0);
            for (qint64 i = 0; i < n; ++i)
                r = multiply(r, x);
            return r;
        }
        case Fn::Year: return Value::integer(toDateTime(a[0]).date().year());
        case Fn::Month: return Value::integer(toDateTime(a[0]).date().month());
        case Fn::Day: return Value::integer(toDateTime(a[0]).date().day());
        case Fn::DateAdd: return dateAdd(o, part(), intOf(a[1]), toDateTime(a[2]));
        case Fn::DateDiff: return Value::integer(dateDiff(part(), toDateTime(a[1]), toDateTime(a[2])));
        case Fn::DatePart: return Value::integer(partOf(part(), toDateTime(a[1])));
        case Fn::DateName: {
            const Value d = toDateTime(a[1]);
            const qint64 p = partOf(part(), d);
            if (part() == Part::Weekday) {
                static const char16_t *const names[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                                        u"星期四", u"星期五", u"星期六"};
                return Value::text(QString::fromUtf16(names[p - 1]));
            }
            // Every part but the weekday is named by its number, so the month of a December date
            // is "12".
            return Value::text(QString::number(p));
        }
        case Fn::Str: {
            // Without further arguments the width is 10 and there are no decimals. A width outside
            // 1 to 8000 or negative decimals give NULL, not an error.
            const qint64 len = o.count > 1 ? intOf(a[1]) : 10;
            const qint64 dec = o.count > 2 ? intOf(a[2]) : 0;
            if (len < 1 || len > 8000 || dec < 0)
                return Value();
            return Value::text(str(toNumber(a[0]), len, dec));
        }
        case Fn::Stuff: {
            const QString s = textOf(a[0]);
            const qint64 start = intOf(a[1]), len = intOf(a[2]);
            // The start must lie within the text, not counting trailing blanks, or the result is
            // NULL. STUFF('abcdef', 2, 3, 'X') keeps 1 character, inserts X and continues at
            // character offset 4, which gives "aXef".
            if (start <= 0 || start > lenOf(s) || len < 0)
                return Value();
            const qint64 chars = charCount(s);
            return Value::text(charMid(s, 0, start - 1) + textOf(a[3]) + charMid(s, std::min(start - 1 + len, chars), chars));
        }
        case Fn::Left:
        case Fn::Right: {
            const QString s = textOf(a[0]);
            const qint64 n = intOf(a[1]);
            if (n < 0)
                throw FormulaRunError::argumentOutOfRange(o.name, 2);
            const qint64 chars = charCount(s);
            // Returning the whole text here also keeps chars - n from going negative for RIGHT.
            if (n >= chars)
                return Value::text(s);
            return Value::text(fn == Fn::Left ? charMid(s, 0, n) : charMid(s, chars - n, n));
        }
        case Fn::Substring: {
            const QString s = textOf(a[0]);
            const qint64 start = intOf(a[1]), len = intOf(a[2]);
            if (len < 0)
                throw FormulaRunError::argumentOutOfRange(o.name, 3);
            // The start may lie before the text, and the length still counts from there: start 0
            // with length 3 ends at position 2 and returns the first two characters. The end is
            // computed in 128 bits because start plus length can exceed 64.
            const WideInt from = std::max<qint64>(start, 1);
            const WideInt to = std::min<WideInt>(WideInt(start) + len - 1, charCount(s));  // 1-based, inclusive
            if (to < from)
                return Value::text(QString());
            return Value::text(charMid(s, qint64(from - 1), qint64(to - from + 1)));
        }
        case Fn::Len: return Value::integer(lenOf(textOf(a[0])));
        case Fn::CharIndex: {
            const qint64 start = o.count > 2 ? intOf(a[2]) : 1;
            const QString s = textOf(a[1]);
            // The search runs on UTF-16 offsets while the formula counts characters, so the start
            // is converted on the way in and the hit on the way out. A start below 1 searches from
            // the beginning, and no hit gives 0.
            const qsizetype from = unitOffset(s, std::max<qint64>(start - 1, 0));
            const qsizetype hit = findFolded(s, textOf(a[0]), from);
            return Value::integer(hit < 0 ? 0 : charCount(QStringView(s).left(hit)) + 1);
        }
        case Fn::PatIndex: return Value::integer(patternIndex(textOf(a[0]), textOf(a[1])));
        case Fn::Replace: {
            const QString s = textOf(a[0]), find = textOf(a[1]), with = textOf(a[2]);
            // An empty search text has to leave here, because the loop below advances by its
            // length and would not move.
            if (find.isEmpty())
                return Value::text(s);
            QString out;
            qsizetype at = 0;
            // The search goes on behind the replaced piece in the source text, so inserted text is
            // not searched again, even if it contains the search text.
            for (qsizetype hit; (hit = findFolded(s, find, at)) >= 0; at = hit + find.size()) {
                out += QStringView(s).mid(at, hit - at);
                out += with;
            }
            out += QStringView(s).mid(at);
            return Value::text(out);
        }
        case Fn::LTrim: {
            const QString s = textOf(a[0]);
            qsizetype i = 0;
            while (i < s.size() && s[i] == u' ')
                ++i;
            return Value::text(s.mid(i));
        }
        case Fn::RTrim: {
            const QString s = textOf(a[0]);
            return Value::text(s.left(trimmedUnits(s)));
        }
        case Fn::Upper: return Value::text(textOf(a[0]).toUpper());
        case Fn::Lower: return Value::text(textOf(a[0]).toLower());
        case Fn::GetTotDays: {
            // The argument is an account code such as 200712, for which totalDays gives the days
            // of the month. Zero or less means the code could not be used and is reported as a bad
            // argument.
            const int days = FormulaNames::totalDays(textOf(a[0]).trimmed());
            if (days <= 0)
                throw FormulaRunError::argumentOutOfRange(o.name, 1);
            return Value::integer(days);
        }
        default:
            throw std::logic_error("function not handled");
        }
    }

    static Value cast(const Op &o, const Value &v)
    {
        if (v.isNull())
            return v;
        // Shared by the whole-number types. Decimals are cut, so 2.9 becomes 2, and the range is
        // tested on the wide value before narrowing: 300 as a tinyint throws instead of wrapping
        // to 44.
        auto whole = [&](qint64 lo, qint64 hi) {
            const Value n = roundNumber(toNumber(v), 0, true);
            const WideInt m = n.units();
            if (m < lo || m > hi)
                throw FormulaRunError::outOfRange();
            return Value::integer(qint64(m));
        };
        switch (Target(o.code)) {
        case Target::Int: return whole(INT32_MIN, INT32_MAX);
        case Target::BigInt: return whole(INT64_MIN, INT64_MAX);
        case Target::SmallInt: return whole(INT16_MIN, INT16_MAX);
        case Target::TinyInt: return whole(0, 255);
        case Target::Bit: {
            // The words true and false are tried first, because the conversion to a number that
            // follows would not accept them. Any number other than 0 becomes 1.
            if (v.isText()) {
                if (compareTexts(v.textValue(), u"true") == 0)
                    return Value::integer(1);
                if (compareTexts(v.textValue(), u"false") == 0)
                    return Value::integer(0);
            }
            const Value n = toNumber(v);
            return Value::integer(n.units() != 0 ? 1 : 0);
        }
        case Target::Decimal: {
            // Precision limits the count of all digits, checked after rescaling. For decimal(5,2)
            // the bound is 100000 units: 999.99 is 99999 units and passes, 1000.00 is 100000 units
            // and throws. At a precision of 38 the check is skipped.
            const int precision = o.p1 > 0 ? o.p1 : 18;
            const int scale = std::clamp(o.p2 > 0 ? o.p2 : 0, 0, int(Value::MaxScale));
            const Value r = rescaled(v, scale);
            // decimal(p,s) holds |v| < 10^(p-s): units below 10^p
            WideInt bound = 1;
            for (int i = 0; i < std::min(precision, 38); ++i)
                bound *= 10;
            if (precision < 38 && (r.units() >= bound || r.units() <= -bound))
                throw FormulaRunError::outOfRange();
            return r;
        }
        case Target::Money: return rescaled(v, 4);
        case Target::Float: return toDecimalValue(v);
        case Target::Text:
        case Target::FixedText: {
            QString t = v.isDateTime() ? dateText(v, o.style) : textOf(v);
            // The length counts characters, not UTF-16 units. A longer text is cut without an
            // error, and only the fixed-length types are filled up with blanks.
            if (o.p1 > 0) {
                const qsizetype chars = charCount(t);
                if (chars > o.p1)
                    t = charMid(t, 0, o.p1);
                else if (Target(o.code) == Target::FixedText)
                    t += QString(o.p1 - chars, u' ');
            }
            return Value::text(t);
        }
        case Target::DateTime: return toDateTime(v);
        case Target::SmallDateTime: {
            const Value d = toDateTime(v);
            const int secs = d.secondsOfDay();
            const int minutes = secs / 60 + (secs % 60 >= 30 ? 1 : 0);
            return Value::dateTime(d.julianDay(), minutes * 60);
        }
        case Target::Date: return Value::dateTime(toDateTime(v).julianDay(), 0);
        }
        return v;
    }

    const CompiledFormula &m_f;
    const EvalContext &m_ctx;
    const std::vector<Value> &m_slots;
};

// Compiles at once, so a tree with unresolved references or unknown functions throws here and not
// during evaluation. The tree is not kept; the slot types may be null, and then slots have only
// the types the checker set.
CompiledFormula::CompiledFormula(const Node &root, const std::vector<ValueType> *slotTypes)
{
    FormulaCompiler c(*this, slotTypes);
    m_root = c.compile(root);
}

// Const and without a cache, so one compiled formula can be evaluated for many rows, each with its
// own slot values. An object without a root gives NULL.
Value CompiledFormula::evaluate(const EvalContext &ctx, const std::vector<Value> &slotValues) const
{
    if (m_root < 0)
        return Value();
    return FormulaRunner(*this, ctx, slotValues).value(m_root);
}

// Compiles the tree anew on each call. For many rows, build one CompiledFormula and call its
// evaluate() instead.
Value evaluate(const Node &root, const EvalContext &ctx, const std::vector<Value> &slotValues)
{
    return CompiledFormula(root).evaluate(ctx, slotValues);
}

// The number of days comes from the account code, not from the term dates, so it is available even
// when those are not set.
EvalContext EvalContext::fromNames(const FormulaNames &names, const QDateTime &now)
{
    EvalContext c;
    c.accountYear = names.accountYear;
    c.accountMonth = names.accountMonth;
    c.termFrom = names.termFrom;
    c.termTo = names.termTo;
    c.monthDays = FormulaNames::totalDays(names.accountCode);
    c.now = now;
    return c;
}

// The position in the result is the slot number, so the order of the entries must be the one used
// when the references were resolved.
std::vector<ValueType> slotTypes(const FormulaNames &names)
{
    std::vector<ValueType> types;
    types.reserve(names.entries.size());
    for (const NameEntry &e : names.entries)
        types.push_back(e.type);
    return types;
}

// Blanks around the text are ignored; anything but these two settings means no rounding to a
// larger unit.
std::optional<int> roundOffUnit(const QString &kldigit)
{
    const QString t = kldigit.trimmed();
    if (t == u"10元")
        return 10;
    if (t == u"100元")
        return 100;
    return std::nullopt;
}

// Rounds half away from zero to digit decimals, then cuts down to a multiple of roundOff, then
// checks the range. With digit 2 and roundOff 10, 1234.565 becomes 1234.57 and then 1230.00. NULL
// counts as 0, a text must convert to a number, and a date or truth value is a logic_error.
Value finishPayValue(const Value &v, int digit, int roundOff)
{
    digit = std::clamp(digit, 0, 18);
    Value n;
    if (v.isNull())
        n = Value::integer(0);
    else if (v.isNumber() || v.isText())
        n = toNumber(v);
    else
        throw std::logic_error("a pay item's formula gives a number");
    // at most 18 integer digits before rounding; the column's range follows
    WideInt units = n.units();
    int scale = n.type() == ValueType::Int ? 0 : n.scale();
    auto pow10 = [](int e) {
        WideInt p = 1;
        for (int i = 0; i < e; ++i)
            p *= 10;
        return p;
    };
    // The rounding works on the absolute value and puts the sign back, so -0.5 with no decimals
    // becomes -1, just as 0.5 becomes 1. For 1234.565 the units are 1234565 and d is 10; the
    // remainder 5 doubled reaches d, so 123456 goes up to 123457.
    if (scale > digit) {
        const WideInt d = pow10(scale - digit);
        const bool negative = units < 0;
        WideInt a = negative ? -units : units;
        WideInt q = a / d;
        if ((a % d) * 2 >= d)
            ++q;
        units = negative ? -q : q;
    } else {
        units *= pow10(digit - scale);  // |v| < 2^63 * 10^18 fits
    }
    scale = digit;
    // Integer division drops the rest toward zero, so a negative amount gets smaller in size too.
    // The unit is scaled like the value: 10 at two decimals is 1000 units, and 123457 becomes
    // 123000.
    if (roundOff > 0) {
        const WideInt unit = WideInt(roundOff) * pow10(digit);
        units = units / unit * unit;
    }
    // The limit applies to the units, decimals included. With two decimals the amount itself must
    // therefore stay below 10^16, with none below 10^18.
    const WideInt limit = pow10(18);
    if (units >= limit || units <= -limit)
        throw FormulaRunError(QStringLiteral("结果超出该工资项目的数值范围"));
    return Value::decimal(units, scale);
}

Decimal finishPayItem(const Value &v, int digit, int roundOff)
{
    return finishPayValue(v, digit, roundOff).toDecimal();
}

// Computes the tax from the taxable income, a NULL income counting as 0, and finishes the tax like
// any other pay item. An error of the rule is rethrown as a FormulaRunError, so callers handle one
// kind of failure for formulas and tax alike.
Value finishTaxValue(const Value &income, const IncomeTaxRule &rule, int digit, int roundOff)
{
    const IncomeTaxResult r = rule.compute(toDecimalValue(income.isNull() ? Value::integer(0) : income).toDecimal());
    if (!r.ok())
        throw FormulaRunError(r.error);
    return finishPayValue(Value::fromDecimal(*r.tax), digit, roundOff);
}

}  // namespace Payroll
