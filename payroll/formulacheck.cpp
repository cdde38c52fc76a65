/*
 * Checks a pay formula's names and types before it is run, and rewrites the references inside
 * formula text. checkFormula() parses the text and lets Checker walk the tree bottom-up, writing
 * the resolved slot, type and scale into each node while collecting errors and warnings. Problems
 * are gathered rather than thrown, and the one standing earliest in the text is reported.
 * formulaWithCodes() and RewriteReferences() use the positions of tokens and reference nodes to
 * replace names, copying the text between them unchanged.
 */
#include "payroll/formulacheck.h"

#include "payroll/formulaeval.h"
#include "payroll/formulanull.h"
#include "payroll/formularesolve.h"
#include "payroll/formulatextshape.h"
#include "payroll/formulavalue.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>

namespace Payroll {

namespace {

bool isNumeric(ValueType t) { return t == ValueType::Int || t == ValueType::Decimal; }

// Errors of different kinds at one place: a name before a misplaced
// comparison before a type.
enum class IssueRank { Name, Place, Type };

// Kept in the order found, which need not be text order; firstError() does the choosing.
struct Issue {
    FormulaError error;
    IssueRank rank;
};

struct Warning {
    int pos;
    QString text;
};

// What a function's arguments must be: n a number, d a date, p a date part,
// s a text that cannot be a date, a anything. A text converts at run time
// wherever a number or a date is wanted.
struct FunctionSignature {
    const char *name;
    const char *args;   // one letter per argument; the last repeats
};

// GETDATE has an empty string because it takes no argument. COALESCE has a single letter, which
// then applies to each of its arguments.
const FunctionSignature kSignatures[] = {
    {"ABS", "n"},        {"CEILING", "n"},    {"FLOOR", "n"},     {"SIGN", "n"},       {"ROUND", "nnn"},
    {"POWER", "nn"},     {"YEAR", "d"},       {"MONTH", "d"},     {"DAY", "d"},        {"GETDATE", ""},
    {"DATEADD", "pnd"},  {"DATEDIFF", "pdd"}, {"DATENAME", "pd"}, {"DATEPART", "pd"},  {"STR", "nnn"},
    {"STUFF", "anna"},   {"LEFT", "an"},      {"RIGHT", "an"},    {"SUBSTRING", "ann"}, {"LEN", "a"},
    {"PATINDEX", "aa"},  {"CHARINDEX", "aan"}, {"REPLACE", "aaa"}, {"LTRIM", "a"},     {"RTRIM", "a"},
    {"UPPER", "a"},      {"LOWER", "a"},      {"ISNULL", "aa"},   {"COALESCE", "a"},   {"NULLIF", "aa"},
    {"GETTOTDAYS", "s"},
};

// A name not in the table gives the same empty string as a function without arguments, and call()
// then makes no argument checks.
const char *argumentKinds(const QString &upper)
{
    for (const FunctionSignature &f : kSignatures)
        if (upper == QLatin1String(f.name))
            return f.args;
    return "";
}

// Call nodes hold the name in upper case for matching; messages show this one function in the form
// in which it is written in a formula.
QString shownFunctionName(const QString &upper)
{
    return upper == u"GETTOTDAYS" ? QStringLiteral("dbo.GetTotDays") : upper;
}

// Merging the values a CASE, ISNULL or COALESCE can give: NULLs ignored,
// any DECIMAL makes it DECIMAL, texts go with numbers as numbers and with
// dates as dates.
struct TypeMerge {
    // The flags record which types were seen, so result() does not depend on the order of the
    // values. The two node pointers do: they keep the first number and first date added, and
    // callers add in text order.
    bool unknown = false, hasInt = false, hasDecimal = false, hasText = false, hasDate = false;
    int scale = 0;
    const Node *firstNumber = nullptr;
    const Node *firstDate = nullptr;

    void add(const Node &n)
    {
        // NULL returns without leaving a trace, so a merge of nothing but NULLs ends as Null. Bool
        // falls under default and makes the whole result unknown, like a name that was not
        // resolved.
        switch (n.valueType) {
        case ValueType::Int: hasInt = true; break;
        case ValueType::Decimal:
            hasDecimal = true;
            scale = std::max(scale, n.valueScale);
            break;
        case ValueType::Text: hasText = true; break;
        case ValueType::DateTime: hasDate = true; break;
        case ValueType::Null: return;
        default: unknown = true; return;
        }
        if (isNumeric(n.valueType) && !firstNumber)
            firstNumber = &n;
        if (n.valueType == ValueType::DateTime && !firstDate)
            firstDate = &n;
    }
    // the later of the first number and the first date: where they clash
    const Node *clash() const
    {
        // A date and a text do not clash, nor do a number and a text; it takes both a number and a
        // date.
        if (!firstNumber || !firstDate)
            return nullptr;
        return firstNumber->pos > firstDate->pos ? firstNumber : firstDate;
    }
    // The branches are in order of precedence. Int with a Decimal of scale 2 gives Decimal scale
    // 2; Int with Text gives Decimal scale 0; Text with a date gives DateTime. A number beside a
    // date is caught by clash() in mergeResult() before this is called.
    void result(Node &n) const
    {
        n.valueScale = 0;
        if (unknown)
            n.valueType = ValueType::Unknown;
        else if (hasDate)
            n.valueType = ValueType::DateTime;
        else if (hasDecimal || (hasInt && hasText)) {
            // a text among numbers may hold decimals: never narrowed to INT
            n.valueType = ValueType::Decimal;
            n.valueScale = scale;
        } else if (hasInt)
            n.valueType = ValueType::Int;
        else if (hasText)
            n.valueType = ValueType::Text;
        else
            n.valueType = ValueType::Null;
    }
};

// a date where only a number can stand: never read as a day count
const QString kDateAsNumber = QStringLiteral("日期不能当作数值使用");

// Made for one tree and one call of check(); the results stay in the members until read. The names
// are held by reference and must outlive the checker.
class Checker {
public:
    Checker(const FormulaNames &names, TextNumbers textNumbers) : m_names(names), m_textNumbers(textNumbers) {}

    // Needs the whole tree typed first, so visit() comes before the tests on the root. The root's
    // text test may evaluate the formula, and is therefore left out once any issue has been
    // recorded. Misplaced conditions are looked for in either case.
    void check(Node &root)
    {
        visit(root);
        if (root.valueType == ValueType::DateTime)
            type(QStringLiteral("公式的结果不能是日期"), root.pos);
        // an item's value is a number (after any error inside the formula)
        if (m_issues.empty())
            textAsNumber(root);
        if (const std::optional<FormulaError> place = checkConditionPlaces(root))
            m_issues.push_back({*place, IssueRank::Place});
    }

    // The smallest position wins, then the lower rank: a Name and a Type issue both at position 5
    // give the Name one. With equal rank too, the issue recorded first stays. With namesOnly set,
    // errors of place and type are passed over.
    std::optional<FormulaError> firstError(bool namesOnly = false) const
    {
        const Issue *first = nullptr;
        for (const Issue &i : m_issues) {
            if (namesOnly && i.rank != IssueRank::Name)
                continue;
            if (!first || i.error.pos < first->error.pos
                || (i.error.pos == first->error.pos && int(i.rank) < int(first->rank)))
                first = &i;
        }
        if (!first)
            return std::nullopt;
        return first->error;
    }

    QStringList warnings() const
    {
        // Sorted as a copy because the method is const. Warnings at one position keep the order in
        // which they arose, and equal texts are shown once: a nullable [A] used three times gives
        // one warning.
        std::vector<Warning> sorted = m_warnings;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Warning &a, const Warning &b) { return a.pos < b.pos; });
        QStringList out;
        for (const Warning &w : sorted)
            if (!out.contains(w.text))
                out << w.text;
        return out;
    }

    std::vector<int> referenced;  // distinct slots in text order

private:
    void name(const QString &reason, int pos) { m_issues.push_back({{reason, pos}, IssueRank::Name}); }
    void type(const QString &reason, int pos) { m_issues.push_back({{reason, pos}, IssueRank::Type}); }
    void warn(int pos, const QString &text) { m_warnings.push_back({pos, text}); }

    // Keeps the rule that the scale is 0 for every type but Decimal, so callers may pass on an
    // operand's scale without looking at its type.
    static void set(Node &n, ValueType t, int scale = 0)
    {
        n.valueType = t;
        n.valueScale = t == ValueType::Decimal ? scale : 0;
    }

    // the number a value becomes in arithmetic: texts (and dates, refused
    // or not) as decimals of unknown scale
    static ValueType numberType(ValueType t)
    {
        switch (t) {
        case ValueType::Int:
        case ValueType::Decimal:
        case ValueType::Null:
        case ValueType::Unknown: return t;
        default: return ValueType::Decimal;
        }
    }

    // Children are visited before their parent is judged, since each rule reads the operands'
    // valueType. isNullOperand is passed on to a direct reference and silences its "empty counts
    // as 0" warning.
    void visit(Node &n, bool isNullOperand = false)
    {
        switch (n.kind) {
        case NodeKind::Number: {
            if (n.scale >= 0) {
                set(n, ValueType::Decimal, n.scale);
            } else {
                // An integer too long for 64 bits is typed as a Decimal of scale 0 instead of
                // being refused.
                bool fits = false;
                n.text.toLongLong(&fits);
                set(n, fits ? ValueType::Int : ValueType::Decimal, 0);
            }
            return;
        }
        case NodeKind::String: set(n, ValueType::Text); return;
        case NodeKind::Null: set(n, ValueType::Null); return;
        case NodeKind::DatePart: set(n, ValueType::Text); return;
        case NodeKind::Reference: reference(n, isNullOperand); return;
        case NodeKind::Unary: {
            visit(*n.args[0]);
            const Node &a = *n.args[0];
            if (a.valueType == ValueType::DateTime)
                type(kDateAsNumber, a.pos);
            // A text operand is judged as a number and the sign's result becomes Decimal, so -'5'
            // has type Decimal while -5 stays Int.
            textAsNumber(a);
            set(n, numberType(a.valueType), a.valueScale);
            return;
        }
        case NodeKind::Binary: binary(n); return;
        case NodeKind::Compare: {
            for (NodePtr &a : n.args)
                visit(*a);
            compareTypes(*n.args[0], *n.args[1], n.pos);
            set(n, ValueType::Bool);
            return;
        }
        case NodeKind::Between:
        case NodeKind::In: {
            for (NodePtr &a : n.args)
                visit(*a);
            // The first argument is compared with each of the others, and a clash is reported at
            // that other value: in [A] IN (1, GETDATE()) with a numeric [A], the mark is on
            // GETDATE.
            for (size_t i = 1; i < n.args.size(); ++i)
                compareTypes(*n.args[0], *n.args[i], n.args[i]->pos);
            set(n, ValueType::Bool);
            return;
        }
        case NodeKind::IsNull: {
            // The flag replaces the general warning about empty values with the more exact one
            // below, so the user does not get both for the same reference.
            visit(*n.args[0], true);
            const Node &a = *n.args[0];
            // Meant for a plain numeric column alone. An expression such as [A]+1 under IS NULL
            // gets no such warning, and its inner reference is visited without the flag.
            if (a.kind == NodeKind::Reference && a.refKind == RefKind::Slot && isNumeric(a.valueType))
                warn(n.pos, QStringLiteral("注意：[%1]是数值项目，为空时按0计算，IS NULL对它永远不成立。").arg(a.text));
            set(n, ValueType::Bool);
            return;
        }
        case NodeKind::Like:
        case NodeKind::Not:
        case NodeKind::And:
        case NodeKind::Or:
            // Operands are typed for their own errors, but not compared with each other. Whether a
            // condition may stand here is left to checkConditionPlaces().
            for (NodePtr &a : n.args)
                visit(*a);
            set(n, ValueType::Bool);
            return;
        case NodeKind::Case: caseBlock(n); return;
        case NodeKind::Call: call(n); return;
        case NodeKind::Cast:
        case NodeKind::Convert:
            for (NodePtr &a : n.args)
                visit(*a);
            // The target type must be set before the tests below read it. Only args[0] is the
            // value converted; a second argument of CONVERT is visited but not tested as a number.
            castType(n);
            if (n.args[0]->valueType == ValueType::DateTime && isNumeric(n.valueType))
                type(kDateAsNumber, n.args[0]->pos);
            if (isNumeric(n.valueType))
                textAsNumber(*n.args[0]);
            return;
        }
    }

    // Stores the resolution in the node itself, where the later steps read it: slot is an index
    // into names.entries for a column, but a PeriodVar for a period variable, so refKind has to be
    // tested first.
    void reference(Node &n, bool isNullOperand)
    {
        const ResolvedName r = resolveFormulaName(m_names, n.text, n.bare);
        n.refKind = r.kind;
        n.slot = r.slot;
        if (r.kind == RefKind::Unresolved) {
            // The type Unknown keeps one bad name from causing a chain of type errors in the
            // expressions around it.
            name(r.error, n.pos);
            set(n, ValueType::Unknown);
            return;
        }
        if (r.kind == RefKind::Period) {
            set(n, periodVariableType(PeriodVar(r.slot)));
            return;
        }
        const NameEntry &e = m_names.entries[size_t(r.slot)];
        set(n, e.type, e.scale);
        // A linear search keeps the slots distinct and in order of first use, which a set would
        // not do.
        if (std::find(referenced.begin(), referenced.end(), r.slot) == referenced.end())
            referenced.push_back(r.slot);
        // Recorded on every such use; warnings() removes the repeats.
        if (e.nullable && isNumeric(e.type) && !isNullOperand)
            warn(n.pos, QStringLiteral("注意：[%1]为空时按0计算。").arg(n.text));
    }

    // a date meeting a number in a comparison; a text meeting one is read
    // as a number by the run, so it is judged as in arithmetic
    void compareTypes(const Node &a, const Node &b, int pos)
    {
        // A date against a text passes, since the text is read as a date. The two calls below do
        // nothing for a node that is not Text, so a date beside a number gives one error, not two.
        if ((a.valueType == ValueType::DateTime && isNumeric(b.valueType))
            || (isNumeric(a.valueType) && b.valueType == ValueType::DateTime))
            type(QStringLiteral("日期不能与数值比较"), pos);
        if (isNumeric(b.valueType))
            textAsNumber(a);
        if (isNumeric(a.valueType))
            textAsNumber(b);
    }

    // The order of the cases matters: unknown operands first, then dates, then joining of texts,
    // and arithmetic for what is left. Each earlier case returns, so the code at the end can count
    // on having no dates and no Bool.
    void binary(Node &n)
    {
        visit(*n.args[0]);
        visit(*n.args[1]);
        const ValueType a = n.args[0]->valueType, b = n.args[1]->valueType;
        const int sa = n.args[0]->valueScale, sb = n.args[1]->valueScale;
        // No error is added here: an unresolved name has reported its own, and a condition used as
        // a value is a matter of place.
        if (a == ValueType::Unknown || b == ValueType::Unknown || a == ValueType::Bool || b == ValueType::Bool) {
            set(n, ValueType::Unknown);
            return;
        }
        const bool dateA = a == ValueType::DateTime, dateB = b == ValueType::DateTime;
        if (n.op == u"+" && (dateA || dateB)) {
            // Two dates are refused, a date with a text joins as text, and a date with a number or
            // NULL stays a date.
            if (dateA && dateB) {
                type(QStringLiteral("日期不能相加"), n.pos);
                set(n, ValueType::Unknown);
            } else if (a == ValueType::Text || b == ValueType::Text) {
                set(n, ValueType::Text);  // the date as text, then joined
            } else {
                set(n, ValueType::DateTime);
            }
            return;
        }
        // Joining needs a text on one side and a text or NULL on the other. '5' + 1 does not
        // qualify: it goes on to arithmetic and becomes Decimal.
        if (n.op == u"+" && ((a == ValueType::Text && (b == ValueType::Text || b == ValueType::Null))
                             || (b == ValueType::Text && a == ValueType::Null))) {
            set(n, ValueType::Text);
            return;
        }
        if (n.op == u"-" && (dateA || dateB)) {
            // a text there reads as a date
            if ((dateA && (dateB || b == ValueType::Text)) || (dateB && a == ValueType::Text)) {
                // Date minus date and date minus text, either way round, end here. A number or
                // NULL minus a date goes to the next branch, and a date minus a number or NULL
                // remains a date.
                type(QStringLiteral("日期相减请用 DATEDIFF"), n.pos);
                set(n, ValueType::Unknown);
            } else if (dateB) {
                type(kDateAsNumber, n.args[1]->pos);
                set(n, ValueType::Unknown);
            } else {
                set(n, ValueType::DateTime);
            }
            return;
        }
        if (dateA || dateB) {  // *, / and % of a date
            // If both sides are dates the left one is marked, being the earlier in the text.
            type(kDateAsNumber, (dateA ? n.args[0] : n.args[1])->pos);
            set(n, ValueType::Unknown);
            return;
        }
        // Tested on the original nodes, as numberType() below turns Text into Decimal and the
        // difference would be lost.
        textAsNumber(*n.args[0]);
        textAsNumber(*n.args[1]);
        const ValueType na = numberType(a), nb = numberType(b);
        if (na == ValueType::Null && nb == ValueType::Null) {
            set(n, ValueType::Null);
            return;
        }
        // NULL counts as an integer beside an integer, so it does not widen the result to Decimal.
        const bool ints = (na == ValueType::Int || na == ValueType::Null) && (nb == ValueType::Int || nb == ValueType::Null);
        if (n.op == u"/") {
            // The warning needs two real integers: 1/2 warns, 1/NULL is Int as well but does not,
            // and 1.0/2 is Decimal with scale 20.
            if (na == ValueType::Int && nb == ValueType::Int)
                warn(n.pos, QStringLiteral("注意：整数除以整数时结果取整（如 1/2 = 0），需要小数时请写成 1.0/2。"));
            if (ints)
                set(n, ValueType::Int);
            else
                set(n, ValueType::Decimal, 20);
            return;
        }
        if (ints) {
            set(n, ValueType::Int);
            return;
        }
        // For scales 2 and 3, multiplication expects 5 and is capped at 20; addition, subtraction
        // and % expect 3. An integer or a text operand counts as scale 0.
        const int s1 = na == ValueType::Decimal ? sa : 0, s2 = nb == ValueType::Decimal ? sb : 0;
        if (n.op == u"*")
            set(n, ValueType::Decimal, std::min(s1 + s2, 20));
        else
            set(n, ValueType::Decimal, std::max(s1, s2));
    }

    // With an operand, each WHEN value is compared with it under the same rules as "=". Without
    // one the condition is just visited. The branch values, ELSE included, are merged into the
    // type of the whole block.
    void caseBlock(Node &n)
    {
        if (n.operand)
            visit(*n.operand);
        TypeMerge merge;
        for (WhenBranch &b : n.whens) {
            visit(*b.condition);
            if (n.operand)
                compareTypes(*n.operand, *b.condition, b.condition->pos);
            visit(*b.value);
            merge.add(*b.value);
        }
        if (n.elseValue) {
            visit(*n.elseValue);
            merge.add(*n.elseValue);
        }
        mergeResult(n, merge);
        // Comes after the merge because it depends on the merged type: a block that gives text or
        // a date has no such warning.
        if (!n.elseValue && isNumeric(n.valueType))
            warn(n.pos, QStringLiteral("注意：第%1个字符处的条件块没有“否则”，条件都不成立时结果为0。").arg(n.pos));
    }

    void mergeResult(Node &n, const TypeMerge &merge)
    {
        if (const Node *clash = merge.clash()) {
            // Marked at the later of the two values, where reading from the start first meets the
            // contradiction. Unknown then keeps the surrounding expression from reporting it
            // again.
            type(QStringLiteral("日期不能与数值比较"), clash->pos);
            set(n, ValueType::Unknown);
            return;
        }
        // Must run before the loop below, which looks at the type just stored in n. A text next to
        // texts or dates needs no test as a number.
        merge.result(n);
        // texts among numbers become numbers, where the run reaches them
        if (isNumeric(n.valueType) && merge.hasText)
            for (const Node *v : ReachedValues(n, m_names, QDateTime::currentDateTime()))
                textAsNumber(*v);
    }

    // A text where a number is wanted: in arithmetic, compared with a
    // number, cast to one, or as the item's value. The run converts it and
    // stops at a text that is not a number ("是", "2005-03-15"), so the
    // check passes only a text that reads as a number for every person: a
    // text column never does (any person may hold "是"); a date made text
    // does as far as its layout goes (style 112, or its first four
    // characters), a number made text always. A text the same for
    // everybody is taken here as the run would take it.
    void textAsNumber(const Node &a)
    {
        // Callers may pass any node, as whatever is not Text returns here. With LeftToRun no text
        // is judged at all, and conversion errors are left to come up when the formula runs.
        if (a.valueType != ValueType::Text || m_textNumbers == TextNumbers::LeftToRun)
            return;
        // Without a column the text is the same for each person, so it can be worked out now. With
        // one, its possible forms have to be judged instead.
        if (!ReadsColumn(a)) {
            // literals, period variables, the run's clock: a text that is
            // no number ("2007-12-31", "10:15:30") is refused now rather
            // than failing every person's pay at the run
            if (ReadsColumn(a, true))
                return;  // a name not resolved: its own error is reported
            // A string literal is taken directly and anything else is evaluated with the period
            // values from the names and the present time. '12' passes; '2007-12-31' makes toNumber
            // throw, and the reason becomes a type error at this node.
            try {
                const Value v = a.kind == NodeKind::String
                                    ? Value::text(a.text)
                                    : evaluate(a, EvalContext::fromNames(m_names, QDateTime::currentDateTime()), {});
                toNumber(v);
            } catch (const FormulaRunError &e) {
                type(e.reason(), a.pos);
            }
            return;
        }
        // The three outcomes are tried in turn: a shape that is always a number passes, a text
        // column in it is refused at the column's own position, and any other shape is refused at
        // the whole expression.
        const TextShape shape = textShapeOf(a, m_names, QDateTime::currentDateTime());
        if (shape.alwaysNumber())
            return;
        if (const Node *column = shape.textColumn()) {
            type(textColumnAsNumber(*column), column->pos);
            return;
        }
        // the column whose text may not read, not the first one the
        // expression happens to name
        const Node *column = shape.source() ? shape.source() : FirstColumn(a);
        // The general word for a column is used only if neither the shape nor the expression can
        // name one.
        const QString named = column ? QStringLiteral("[%1]").arg(column->text) : QStringLiteral("列");
        const QString example = shape.notNumberExample();
        // An example of a text that would fail makes the refusal concrete; without one the message
        // says only that the text need not be a number.
        if (!example.isEmpty())
            type(QStringLiteral("%1转换成的文本（如“%2”）不是数值，不能转换为数值").arg(named, example), a.pos);
        else
            type(QStringLiteral("%1转换成的文本不一定是数值，不能转换为数值").arg(named), a.pos);
    }


    // The refusal of a text column as a number, with the comparison that
    // suits it: a yes/no column against '是', any other against a text.
    QString textColumnAsNumber(const Node &column) const
    {
        // The slot is used as an index unchecked, so the node passed must be a reference resolved
        // to a column.
        const bool yesNo = m_names.entries[size_t(column.slot)].yesNo;
        return yesNo ? QStringLiteral("[%1]是文本项目，不能当作数值计算（可以比较，如 [%1]='是'）").arg(column.text)
                     : QStringLiteral("[%1]是文本项目，不能当作数值计算（可以与文本比较，文本要加单引号）").arg(column.text);
    }

    // Arguments are typed first, then held against the signature letters, and the result type is
    // set last. A wrong argument is recorded but does not stop the rest, so the call still gets a
    // type.
    void call(Node &n)
    {
        for (NodePtr &a : n.args)
            visit(*a);
        const char *kinds = argumentKinds(n.text);
        const size_t count = strlen(kinds);
        // The count > 0 test guards the line below, where count - 1 would wrap around for an empty
        // signature.
        for (size_t i = 0; i < n.args.size() && count > 0; ++i) {
            // Arguments beyond the signature use its last letter: the third argument of COALESCE
            // is judged by the "a" at index 0.
            const char kind = kinds[std::min(i, count - 1)];
            // A date part is recognised by its node kind, because visit() types it as Text like
            // any string. Letter a makes no demand. A text passes under d untested, while under n
            // it goes through textAsNumber().
            const Node &a = *n.args[i];
            const ValueType t = a.valueType;
            const QString where = QStringLiteral("函数%1的第%2个参数").arg(shownFunctionName(n.text)).arg(i + 1);
            if (kind == 'p' && a.kind != NodeKind::DatePart)
                type(where + QStringLiteral("应为日期部分"), a.pos);
            else if (kind == 'n' && t == ValueType::DateTime)
                type(where + QStringLiteral("应为数值"), a.pos);
            else if (kind == 'n')
                textAsNumber(a);
            else if (kind == 'd' && isNumeric(t))
                type(where + QStringLiteral("应为日期"), a.pos);
            else if (kind == 's' && t == ValueType::DateTime)
                type(where + QStringLiteral("应为文本"), a.pos);
        }
        callType(n);
    }

    // Relies on the argument numbers being right: first is dereferenced for the numeric functions
    // and NULLIF, and args[1] for ROUND and NULLIF. GETDATE, which has no arguments, does not
    // touch first.
    void callType(Node &n)
    {
        const QString &f = n.text;
        const Node *first = n.args.empty() ? nullptr : n.args[0].get();
        // Takes over the first argument's type as a number, so a text gives Decimal and an integer
        // stays Int. POWER follows its base alone; the exponent does not change the type.
        auto sameNumber = [&](bool scaleZero) {
            const ValueType t = numberType(first->valueType);
            set(n, t, scaleZero ? 0 : first->valueScale);
        };
        if (f == u"ABS" || f == u"SIGN" || f == u"POWER") {
            sameNumber(false);
        } else if (f == u"CEILING" || f == u"FLOOR") {
            sameNumber(true);
        } else if (f == u"ROUND") {
            sameNumber(false);
            // A literal length can only lower the scale: for a value of scale 4, length 1 gives 1
            // and length 6 leaves 4. A length with a minus sign rounds left of the point and gives
            // 0. Any other expression is not known here, so the value's scale is kept.
            const Node &len = *n.args[1];
            if (n.valueType == ValueType::Decimal && len.kind == NodeKind::Number && len.scale < 0)
                n.valueScale = std::min(n.valueScale, std::max(0, len.text.toInt()));
            else if (n.valueType == ValueType::Decimal && len.kind == NodeKind::Unary && len.op == u"-")
                n.valueScale = 0;
        } else if (f == u"YEAR" || f == u"MONTH" || f == u"DAY" || f == u"DATEPART" || f == u"DATEDIFF" || f == u"LEN"
                   || f == u"CHARINDEX" || f == u"PATINDEX" || f == u"GETTOTDAYS") {
            set(n, ValueType::Int);
        } else if (f == u"GETDATE" || f == u"DATEADD") {
            set(n, ValueType::DateTime);
        } else if (f == u"ISNULL" || f == u"COALESCE") {
            // Typed like the branches of a CASE, so ISNULL of a number and a date is refused in
            // the same way.
            TypeMerge merge;
            for (const NodePtr &a : n.args)
                merge.add(*a);
            mergeResult(n, merge);
        } else if (f == u"NULLIF") {
            // The two values are compared for equality, so the comparison rules apply, but the
            // result is the first value or NULL and therefore takes the first one's type.
            compareTypes(*n.args[0], *n.args[1], n.args[1]->pos);
            set(n, first->valueType, first->valueScale);
        } else {
            set(n, ValueType::Text);  // DATENAME, STR, STUFF, LEFT, RIGHT, SUBSTRING, REPLACE, trims, cases
        }
    }

    // decimal(18,2) gives scale 2, and decimal(18) or plain decimal gives 0. Type names are
    // compared in lower case, as TypeName holds them; a name not listed is treated as text.
    static void castType(Node &n)
    {
        const QString &t = n.type.name;
        if (t == u"int" || t == u"bigint" || t == u"smallint" || t == u"tinyint" || t == u"bit")
            set(n, ValueType::Int);
        else if (t == u"decimal" || t == u"numeric")
            set(n, ValueType::Decimal, n.type.params.size() > 1 ? n.type.params[1] : 0);
        else if (t == u"money")
            set(n, ValueType::Decimal, 4);
        else if (t == u"float" || t == u"real")
            set(n, ValueType::Decimal, 20);
        else if (t == u"datetime" || t == u"smalldatetime" || t == u"date")
            set(n, ValueType::DateTime);
        else
            set(n, ValueType::Text);
    }

    const FormulaNames &m_names;
    TextNumbers m_textNumbers;
    std::vector<Issue> m_issues;
    std::vector<Warning> m_warnings;
};

// Every reference node by its position: the token that starts there.
void collectReferences(const Node &n, QHash<int, const Node *> *out)
{
    // The map holds pointers into the tree, so the tree must stay alive and unmoved while the map
    // is used. All four kinds of child are followed: args, operand, branches and elseValue.
    if (n.kind == NodeKind::Reference)
        out->insert(n.pos, &n);
    for (const NodePtr &a : n.args)
        collectReferences(*a, out);
    if (n.operand)
        collectReferences(*n.operand, out);
    for (const WhenBranch &b : n.whens) {
        collectReferences(*b.condition, out);
        collectReferences(*b.value, out);
    }
    if (n.elseValue)
        collectReferences(*n.elseValue, out);
}

// Takes 0-based positions with the end excluded, counted in whole characters and not UTF-16 units,
// to match the positions of tokens.
QString charsText(const QList<char32_t> &chars, qsizetype from, qsizetype to)
{
    return QString::fromUcs4(chars.constData() + from, to - from);
}

}  // namespace

CheckedFormula checkFormula(const QString &text, const FormulaNames &names, TextNumbers textNumbers)
{
    ParsedFormula parsed = parseFormula(text);
    CheckedFormula out;
    // After a parse error there is no tree to check, so the result carries the error and nothing
    // else.
    if (parsed.error) {
        out.error = parsed.error;
        return out;
    }
    Checker checker(names, textNumbers);
    checker.check(*parsed.root);
    // Warnings, slots and type are filled in even if there is an error, but the tree is handed
    // over only without one. A caller may thus take a non-null root as a checked formula.
    out.error = checker.firstError();
    out.warnings = checker.warnings();
    out.referencedSlots = checker.referenced;
    // Read before the root is moved out below.
    out.type = parsed.root->valueType;
    if (!out.error)
        out.root = std::move(parsed.root);
    return out;
}

// Turns each column reference into [code] and leaves all other text, spacing included, as typed.
// Throws FormulaException if the text does not parse or a name is unknown.
QString formulaWithCodes(const QString &translated, const FormulaNames &names)
{
    ParsedFormula parsed = parseFormula(translated);
    if (parsed.error)
        throw FormulaException(*parsed.error);
    Checker checker(names, TextNumbers::Refused);
    checker.check(*parsed.root);
    // Only names matter for the translation, so a formula with a type error or a misplaced
    // condition is still rewritten.
    if (const std::optional<FormulaError> e = checker.firstError(true))
        throw FormulaException(*e);

    QHash<int, const Node *> refs;
    collectReferences(*parsed.root, &refs);
    // Replacing is done on the characters of the source text, not by printing the tree, which
    // would lose the user's layout.
    const QList<char32_t> chars = formulaChars(translated);
    FormulaLexer lexer(translated);
    QString out;
    qsizetype copied = 0;
    for (;;) {
        const Token t = lexer.next();
        if (t.kind == TokenKind::End)
            break;
        const Node *ref = refs.value(t.pos);
        // Operators, literals and keywords have no node in the map. Period variables and tax
        // tokens do have one, but keep the name they were written with.
        if (!ref || ref->refKind != RefKind::Slot || isTaxTokenName(ref->text))
            continue;
        // Token positions start at 1 and indexes at 0. In "1+[基本]" the reference has position 3
        // and length 4: "1+" is copied, the code is written, and copying resumes at index 6.
        const qsizetype start = t.pos - 1;
        out += charsText(chars, copied, start);
        out += QLatin1Char('[') + names.entries[size_t(ref->slot)].code + QLatin1Char(']');
        copied = start + t.length;
    }
    // Adds what follows the last replacement, or the whole text if there was none.
    out += charsText(chars, copied, chars.size());
    return out;
}

// Replaces references to any of the old names by the new one. It needs no list of names and does
// not throw for a formula that fails to parse, so unfinished formulas can be renamed too.
QString RewriteReferences(const QString &formula, const QStringList &oldKeys, const QString &newName)
{
    // Names are compared by formulaNameKey(), the same form applied to the tokens below. An empty
    // key is dropped so that it cannot match anything.
    QSet<QString> keys;
    for (const QString &k : oldKeys)
        if (!formulaNameKey(k).isEmpty())
            keys.insert(formulaNameKey(k));
    const QString replacement = QLatin1Char('[') + newName + QLatin1Char(']');

    FormulaError lexError;
    const QList<Token> tokens = FormulaLexer::tokenize(formula, &lexError);
    if (!lexError.reason.isEmpty()) {
        // no spans to trust: only the exact bracketed forms
        QString out = formula;
        for (const QString &k : oldKeys)
            if (!k.isEmpty())
                out.replace(QLatin1Char('[') + k + QLatin1Char(']'), replacement);
        return out;
    }

    // words typed without brackets are references only where the parser
    // read them as such
    QSet<int> barePositions;
    const ParsedFormula parsed = parseFormula(formula);
    // If the text splits into tokens but does not parse, this set stays empty: bracketed
    // references are still replaced and bare words are left alone.
    if (parsed.root) {
        QHash<int, const Node *> refs;
        collectReferences(*parsed.root, &refs);
        for (auto it = refs.cbegin(); it != refs.cend(); ++it)
            if (it.value()->bare)
                barePositions.insert(it.key());
    }

    const QList<char32_t> chars = formulaChars(formula);
    QString out;
    qsizetype copied = 0;
    for (const Token &t : tokens) {
        // A bracketed token is compared by its value, a bare word by its text as typed and only at
        // a position the parser took for a reference. A function or keyword spelled like an old
        // name is therefore kept.
        bool hit = false;
        if (t.kind == TokenKind::Reference)
            hit = keys.contains(formulaNameKey(t.value));
        else if (t.kind == TokenKind::Word && barePositions.contains(t.pos))
            hit = keys.contains(formulaNameKey(t.typed));
        if (!hit)
            continue;
        const qsizetype start = t.pos - 1;
        out += charsText(chars, copied, start);
        // The replacement always has brackets, so a reference written bare comes out bracketed.
        out += replacement;
        copied = start + t.length;
    }
    out += charsText(chars, copied, chars.size());
    return out;
}

}  // namespace Payroll
