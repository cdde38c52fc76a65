/*
 * Turns formula text into a Node tree by recursive descent and offers passes over that tree. Each
 * grammar level calls the next tighter one: OR, AND, NOT, predicate, sums, products, signs,
 * primary; primary comes back to expr() for parentheses, arguments and block parts. The levels
 * share a token buffer filled from the lexer on demand and two depth counters, and the first error
 * leaves as an exception that parseFormula() catches. The tree is purely syntactic:
 * checkConditionPlaces() is a separate call, and ReadsColumn() and FirstColumn() need resolved
 * references. CompileFormula() works on tokens alone and builds no tree.
 */
#include "payroll/formulaparser.h"

#include <QSet>
#include <deque>
#include <variant>

namespace Payroll {

namespace {

struct FunctionArity {
    const char *name;
    int minArgs, maxArgs;  // maxArgs -1: no upper bound
};

// The functions a formula may call, by the upper-case name the lexer yields. CAST and CONVERT are
// not here, since the type name among their arguments needs castExpr() and convertExpr(). Both
// limits are inclusive: STR takes one, two or three arguments.
const FunctionArity kFunctionArities[] = {
    {"ABS", 1, 1},       {"CEILING", 1, 1},   {"FLOOR", 1, 1},    {"ROUND", 2, 3},     {"YEAR", 1, 1},
    {"MONTH", 1, 1},     {"DAY", 1, 1},       {"GETDATE", 0, 0},  {"DATEADD", 3, 3},   {"DATEDIFF", 3, 3},
    {"DATENAME", 2, 2},  {"DATEPART", 2, 2},  {"STR", 1, 3},      {"STUFF", 4, 4},     {"LEFT", 2, 2},
    {"RIGHT", 2, 2},     {"SUBSTRING", 3, 3}, {"LEN", 1, 1},      {"PATINDEX", 2, 2},  {"CHARINDEX", 2, 3},
    {"REPLACE", 3, 3},   {"LTRIM", 1, 1},     {"RTRIM", 1, 1},    {"UPPER", 1, 1},     {"LOWER", 1, 1},
    {"SIGN", 1, 1},      {"POWER", 2, 2},     {"ISNULL", 2, 2},   {"COALESCE", 2, -1}, {"NULLIF", 2, 2},
    {"GETTOTDAYS", 1, 1},
};

const FunctionArity *findFunction(const QString &upper)
{
    for (const FunctionArity &f : kFunctionArities)
        if (upper == QLatin1String(f.name))
            return &f;
    return nullptr;
}

bool takesDatePart(const QString &upper)
{
    return upper == u"DATEADD" || upper == u"DATEDIFF" || upper == u"DATENAME" || upper == u"DATEPART";
}

bool isDatePart(const QString &upper)
{
    static const QSet<QString> parts = {
        "YEAR", "YY", "YYYY", "QUARTER", "QQ", "Q", "MONTH", "MM", "M", "DAYOFYEAR", "DY", "Y",
        "DAY", "DD", "D", "WEEK", "WK", "WW", "WEEKDAY", "DW", "HOUR", "HH", "MINUTE", "MI", "N",
        "SECOND", "SS", "S", "MILLISECOND", "MS",
    };
    return parts.contains(upper);
}

bool isTypeName(const QString &upper)
{
    static const QSet<QString> types = {
        "INT", "BIGINT", "SMALLINT", "TINYINT", "BIT", "DECIMAL", "NUMERIC", "MONEY", "FLOAT", "REAL",
        "VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "DATETIME", "SMALLDATETIME", "DATE",
    };
    return types.contains(upper);
}

// words of the language that never stand for a value
bool isKeyword(const QString &upper)
{
    // NULL is absent because it does stand for a value. CompileFormula() uses this list too, to
    // tell words that end a value from those that do not.
    static const QSet<QString> words = {
        "CASE", "WHEN", "THEN", "ELSE", "END", "AND", "OR", "NOT", "IS", "BETWEEN", "IN", "LIKE", "AS",
    };
    return words.contains(upper);
}

// SQL beyond the formula language: named in the message rather than
// reported as a stray token
bool isRefusedSyntax(const QString &upper)
{
    static const QSet<QString> words = {
        "SELECT", "FROM", "WHERE", "EXISTS", "COLLATE", "UNION", "TOP", "DISTINCT", "ORDER", "GROUP",
        "HAVING", "INSERT", "UPDATE", "DELETE", "EXEC", "EXECUTE", "DECLARE", "ESCAPE", "OVER", "INTO",
    };
    return words.contains(upper);
}

// the Chinese spelling of a keyword the user met in a 如果 block
QString keywordText(const QString &english, bool chinese)
{
    if (!chinese)
        return english;
    if (english == u"THEN")
        return QStringLiteral("那么");
    if (english == u"END")
        return QStringLiteral("如果完");
    if (english == u"ELSE")
        return QStringLiteral("否则");
    return english;
}

class Parser {
public:
    explicit Parser(const QString &text) : m_lexer(text) {}

    NodePtr formula()
    {
        NodePtr root = expr();
        if (cur().kind != TokenKind::End)
            unexpected(cur());
        return root;
    }

private:
    using Slot = std::variant<Token, FormulaError>;

    // Reads tokens until the one asked for is buffered. A lexer error is stored in its place
    // instead of thrown, so one found while looking ahead surfaces only when the parser gets to
    // it: in “ABS ;” the word is accepted first and the “;” reported after. A returned reference
    // survives further lookahead, since pushing at the end of a deque does not move its elements,
    // but not the take() that drops its token.
    const Token &peek(size_t ahead)
    {
        while (m_buffer.size() <= ahead) {
            try {
                m_buffer.push_back(m_lexer.next());
            } catch (const FormulaException &e) {
                m_buffer.push_back(e.error);
            }
        }
        const Slot &slot = m_buffer[ahead];
        if (const FormulaError *error = std::get_if<FormulaError>(&slot)) {
            if (ahead == 0)
                throw FormulaException(*error);
            // Its default kind is End, which matches nothing a lookahead asks for. Static, because
            // a reference to it is returned.
            static const Token none;  // an error further on reads as nothing for now
            return none;
        }
        return std::get<Token>(slot);
    }
    const Token &cur() { return peek(0); }
    Token take()
    {
        // A copy, since popping destroys the token. cur() throws on a buffered error, so an error
        // is never popped.
        Token t = cur();
        m_buffer.pop_front();
        return t;
    }
    bool atWord(const char16_t *upper) { return cur().isWord(QStringView(upper)); }
    bool atOperator(const char16_t *op) { return cur().isOperator(QStringView(op)); }

    [[noreturn]] static void fail(const QString &reason, int pos) { throw FormulaException({reason, pos}); }

    // a token where the expression must end
    [[noreturn]] void unexpected(const Token &t)
    {
        if (t.kind == TokenKind::Word && !t.chinese && isRefusedSyntax(t.value))
            fail(QStringLiteral("不支持的语法：%1").arg(t.typed), t.pos);
        fail(QStringLiteral("多余的“%1”").arg(t.typed), t.pos);
    }
    // a keyword or ")" that should come here
    [[noreturn]] void missing(const QString &what)
    {
        const Token &t = cur();
        if (t.kind == TokenKind::Word && !t.chinese && isRefusedSyntax(t.value))
            fail(QStringLiteral("不支持的语法：%1").arg(t.typed), t.pos);
        fail(QStringLiteral("缺少“%1”").arg(what), t.pos);
    }
    void expect(TokenKind kind, const QString &what)
    {
        if (cur().kind != kind)
            missing(what);
        take();
    }

    static NodePtr make(NodeKind kind, int pos)
    {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->pos = pos;
        return n;
    }
    // The node takes the position of its left operand, not of the operator, so an error about
    // “[A]+1>2” points at [A].
    static NodePtr binary(NodeKind kind, const QString &op, NodePtr a, NodePtr b)
    {
        NodePtr n = make(kind, a->pos);
        n->op = op;
        n->args.push_back(std::move(a));
        n->args.push_back(std::move(b));
        return n;
    }

    // Every level of nesting (parentheses, blocks, arguments, signs, NOT)
    // goes through here: a hostile formula cannot exhaust the stack of the
    // parser or of the passes over its tree.
    class Nested {
    public:
        // Counts toward both limits: m_depth for nesting alone, m_height for nesting together with
        // operator runs. The destructor takes one off each, so the counters describe the levels
        // open at this moment and siblings do not add up: “(1)+(2)” never counts both pairs at
        // once.
        Nested(Parser &p, int pos) : m_p(p)
        {
            if (++m_p.m_depth > kMaxFormulaDepth)
                fail(QStringLiteral("公式嵌套太深，不能超过%1层").arg(kMaxFormulaDepth), pos);
            m_p.raise(1, pos);
        }
        ~Nested()
        {
            --m_p.m_depth;
            m_p.m_height -= 1;
        }
        Nested(const Nested &) = delete;
        Nested &operator=(const Nested &) = delete;

    private:
        Parser &m_p;
    };

    // A run of operators ("1+1+1…") makes the tree one level deeper per
    // operator: counted with the nesting, so no pass over the tree recurses
    // deeper than kMaxFormulaHeight.
    void raise(int levels, int pos)
    {
        m_height += levels;
        if (m_height > kMaxFormulaHeight)
            fail(QStringLiteral("公式太复杂，运算不能超过%1层").arg(kMaxFormulaHeight), pos);
    }
    class Chain {
    public:
        explicit Chain(Parser &p) : m_p(p) {}
        ~Chain() { m_p.m_height -= m_links; }
        void link(int pos)
        {
            // Counted before raise(), which may throw: the destructor then gives back exactly what
            // was added to m_height.
            ++m_links;
            m_p.raise(1, pos);
        }
        Chain(const Chain &) = delete;
        Chain &operator=(const Chain &) = delete;

    private:
        Parser &m_p;
        int m_links = 0;
    };

    // The entry to the full grammar. Parentheses, arguments, IN lists and block parts come back
    // through it, so each costs a level; the whole formula is the first.
    NodePtr expr()
    {
        const Nested level(*this, cur().pos);
        return orExpr();
    }

    // Looping instead of recursing on the right makes equal operators group from the left: “a OR b
    // OR c” becomes (OR (OR a b) c). AND binds tighter because its level reads the operands.
    NodePtr orExpr()
    {
        NodePtr left = andExpr();
        Chain chain(*this);
        while (atWord(u"OR")) {
            chain.link(cur().pos);
            take();
            left = binary(NodeKind::Or, {}, std::move(left), andExpr());
        }
        return left;
    }

    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        Chain chain(*this);
        while (atWord(u"AND")) {
            chain.link(cur().pos);
            take();
            left = binary(NodeKind::And, {}, std::move(left), notExpr());
        }
        return left;
    }

    // NOT sits above the comparisons, so “NOT [A]=1” negates the comparison and not [A]. It
    // recurses into itself, which allows “NOT NOT …” at one nesting level each.
    NodePtr notExpr()
    {
        if (atWord(u"NOT")) {
            const Nested level(*this, cur().pos);
            NodePtr n = make(NodeKind::Not, take().pos);
            n->args.push_back(notExpr());
            return n;
        }
        return predicate();
    }

    // Reads at most one comparison or test, with sums as its operands. Nothing loops over
    // comparisons, so “1<2<3” ends after 1<2 and formula() reports the second “<” as surplus.
    NodePtr predicate()
    {
        NodePtr left = additive();
        const Token &t = cur();
        if (t.kind == TokenKind::Operator
            && (t.value == u"=" || t.value == u"<>" || t.value == u"!=" || t.value == u"<" || t.value == u">"
                || t.value == u"<=" || t.value == u">=")) {
            const QString op = take().value;
            return binary(NodeKind::Compare, op, std::move(left), additive());
        }
        if (t.isWord(u"IS")) {
            take();
            NodePtr n = make(NodeKind::IsNull, left->pos);
            if (atWord(u"NOT")) {
                take();
                n->negated = true;
            }
            if (!atWord(u"NULL"))
                missing(QStringLiteral("NULL"));
            take();
            n->args.push_back(std::move(left));
            return n;
        }
        bool negated = false;
        if (t.isWord(u"NOT")) {
            // NOT after a value is good only before BETWEEN, IN or LIKE, so the next word is
            // checked before NOT is consumed; otherwise the error could not point at the NOT.
            const Token &after = peek(1);
            if (!after.isWord(u"BETWEEN") && !after.isWord(u"IN") && !after.isWord(u"LIKE"))
                unexpected(cur());
            take();
            negated = true;
        }
        if (atWord(u"BETWEEN")) {
            take();
            NodePtr n = make(NodeKind::Between, left->pos);
            n->negated = negated;
            n->args.push_back(std::move(left));
            // A bound is a sum, which stops at an AND outside parentheses, so the first AND
            // belongs to BETWEEN: in “[A] BETWEEN 1 AND 5 AND [B]=2” the second is left to
            // andExpr().
            n->args.push_back(additive());
            if (!atWord(u"AND"))
                missing(QStringLiteral("AND"));
            take();
            n->args.push_back(additive());
            return n;
        }
        if (atWord(u"IN")) {
            take();
            NodePtr n = make(NodeKind::In, left->pos);
            n->negated = negated;
            n->args.push_back(std::move(left));
            expect(TokenKind::LeftParen, QStringLiteral("("));
            n->args.push_back(expr());
            while (cur().kind == TokenKind::Comma) {
                take();
                n->args.push_back(expr());
            }
            expect(TokenKind::RightParen, QStringLiteral(")"));
            return n;
        }
        if (atWord(u"LIKE")) {
            take();
            NodePtr n = make(NodeKind::Like, left->pos);
            n->negated = negated;
            n->args.push_back(std::move(left));
            n->args.push_back(additive());
            return n;
        }
        return left;
    }

    // Grouping from the left decides the result here: “10-4-3” must be (- (- 10 4) 3), which is 3
    // and not 9. Products are read as operands, so they bind tighter.
    NodePtr additive()
    {
        NodePtr left = term();
        Chain chain(*this);
        while (atOperator(u"+") || atOperator(u"-")) {
            chain.link(cur().pos);
            const QString op = take().value;
            left = binary(NodeKind::Binary, op, std::move(left), term());
        }
        return left;
    }

    NodePtr term()
    {
        NodePtr left = factor();
        Chain chain(*this);
        while (atOperator(u"*") || atOperator(u"/") || atOperator(u"%")) {
            chain.link(cur().pos);
            const QString op = take().value;
            left = binary(NodeKind::Binary, op, std::move(left), factor());
        }
        return left;
    }

    // A sign binds tighter than * and /, so “-2*3” is (* (- 2) 3). Two minus signs need a blank or
    // a parenthesis between them, as the lexer refuses “--”.
    NodePtr factor()
    {
        if (atOperator(u"-") || atOperator(u"+")) {
            const Nested level(*this, cur().pos);
            const Token t = take();
            NodePtr n = make(NodeKind::Unary, t.pos);
            n->op = t.value;
            n->args.push_back(factor());
            return n;
        }
        return primary();
    }

    NodePtr primary()
    {
        // t refers into the buffer, so a node has to copy its fields before take() removes the
        // token.
        const Token &t = cur();
        switch (t.kind) {
        case TokenKind::Number: {
            NodePtr n = make(NodeKind::Number, t.pos);
            n->text = t.value;
            n->scale = t.scale;
            take();
            return n;
        }
        case TokenKind::String: {
            NodePtr n = make(NodeKind::String, t.pos);
            n->text = t.value;
            n->nPrefix = t.nPrefix;
            take();
            return n;
        }
        case TokenKind::Reference: {
            NodePtr n = make(NodeKind::Reference, t.pos);
            n->text = t.value;
            take();
            return n;
        }
        case TokenKind::LeftParen: {
            take();
            NodePtr n = expr();
            expect(TokenKind::RightParen, QStringLiteral(")"));
            return n;
        }
        case TokenKind::Word:
            return wordPrimary();
        default:
            fail(QStringLiteral("缺少数值或项目"), t.pos);
        }
    }

    NodePtr wordPrimary()
    {
        // A copy, because tokens are taken below while t and w are still in use. The order of the
        // tests counts: WHEN and CASE are keywords too and have to be picked out before
        // isKeyword() refuses them.
        const Token t = cur();
        const QString &w = t.value;
        if (!t.chinese && isRefusedSyntax(w))
            fail(QStringLiteral("不支持的语法：%1").arg(t.typed), t.pos);
        if (w == u"NULL") {
            take();
            return make(NodeKind::Null, t.pos);
        }
        if (w == u"WHEN")
            return caseBlock(false);
        if (w == u"CASE")
            return caseBlock(true);
        if (isKeyword(w))
            fail(QStringLiteral("缺少数值或项目"), t.pos);
        if (w == u"CAST" && peek(1).kind == TokenKind::LeftParen)
            return castExpr();
        if (w == u"CONVERT" && peek(1).kind == TokenKind::LeftParen)
            return convertExpr();
        // The prefix leaves no trace in the tree: the node is an ordinary GETTOTDAYS call whose
        // position is that of “dbo”. The “(” is checked here because call() takes it untested.
        if (w == u"DBO" && peek(1).kind == TokenKind::Dot) {
            take();
            take();
            const Token name = cur();
            if (name.kind != TokenKind::Word || peek(1).kind != TokenKind::LeftParen)
                fail(QStringLiteral("不支持的语法：dbo"), t.pos);
            if (name.value != u"GETTOTDAYS")
                fail(QStringLiteral("不支持的函数：%1").arg(name.typed), name.pos);
            return call(t.pos);
        }
        if (peek(1).kind == TokenKind::LeftParen)
            return call(t.pos);
        // a word standing alone: an item code, resolved later
        NodePtr n = make(NodeKind::Reference, t.pos);
        n->text = t.typed;
        n->bare = true;
        take();
        return n;
    }

    // Expects the function name as the current token and “(” after it, as its callers have
    // checked. pos is where the node and an argument count error point, while an unknown function
    // is reported at its name.
    NodePtr call(int pos)
    {
        const Token name = take();
        const FunctionArity *f = findFunction(name.value);
        if (!f)
            fail(QStringLiteral("不支持的函数：%1").arg(name.typed), name.pos);
        NodePtr n = make(NodeKind::Call, pos);
        n->text = name.value;
        take();  // (
        if (cur().kind != TokenKind::RightParen) {
            for (;;) {
                const Token &a = cur();
                // A word is a date part only in first place, in one of the four functions that
                // want one, and with a comma behind it. In “DATEADD(M,1,[D])” M is a date part, in
                // “ABS(M)” an item code, and in “DATEDIFF(MONTH([D]),…” the “(” sends MONTH to
                // expr() as a function.
                if (n->args.empty() && takesDatePart(name.value) && a.kind == TokenKind::Word && isDatePart(a.value)
                    && peek(1).kind == TokenKind::Comma) {
                    NodePtr part = make(NodeKind::DatePart, a.pos);
                    part->text = a.typed.toLower();
                    take();
                    n->args.push_back(std::move(part));
                } else {
                    n->args.push_back(expr());
                }
                if (cur().kind != TokenKind::Comma)
                    break;
                take();
            }
        }
        expect(TokenKind::RightParen, QStringLiteral(")"));
        const int count = int(n->args.size());
        if (count < f->minArgs || (f->maxArgs >= 0 && count > f->maxArgs)) {
            const QString shown = name.value == u"GETTOTDAYS" ? QStringLiteral("dbo.GetTotDays") : name.value;
            fail(QStringLiteral("函数%1的参数个数不对").arg(shown), pos);
        }
        return n;
    }

    // Reads a plain whole number for type parameters and CONVERT styles. “5.” is refused because
    // its scale is 0, a sign because it is a token of its own, and a number too large for int
    // because toInt() reports failure.
    int integer()
    {
        const Token &t = cur();
        if (t.kind != TokenKind::Number || t.scale >= 0)
            unexpected(t);
        bool ok = false;
        const int v = t.value.toInt(&ok);
        if (!ok)
            unexpected(t);
        take();
        return v;
    }

    // Judges the name only: one or two parameters are accepted after any listed type, so “int(3)”
    // passes here. The name is kept in lower case.
    TypeName typeName()
    {
        const Token &t = cur();
        if (t.kind != TokenKind::Word || t.chinese)
            fail(QStringLiteral("缺少数值或项目"), t.pos);
        if (!isTypeName(t.value))
            fail(QStringLiteral("不支持的语法：%1").arg(t.typed), t.pos);
        TypeName type;
        type.name = t.value.toLower();
        take();
        if (cur().kind == TokenKind::LeftParen) {
            take();
            type.params.push_back(integer());
            if (cur().kind == TokenKind::Comma) {
                take();
                type.params.push_back(integer());
            }
            expect(TokenKind::RightParen, QStringLiteral(")"));
        }
        return type;
    }

    NodePtr castExpr()
    {
        NodePtr n = make(NodeKind::Cast, take().pos);
        take();  // (
        n->args.push_back(expr());
        if (!atWord(u"AS"))
            missing(QStringLiteral("AS"));
        take();
        n->type = typeName();
        expect(TokenKind::RightParen, QStringLiteral(")"));
        return n;
    }

    NodePtr convertExpr()
    {
        NodePtr n = make(NodeKind::Convert, take().pos);
        take();  // (
        n->type = typeName();
        expect(TokenKind::Comma, QStringLiteral(","));
        n->args.push_back(expr());
        if (cur().kind == TokenKind::Comma) {
            take();
            // The optional style becomes a second argument, a Number node written back from the
            // parsed integer, so “007” turns into 7.
            NodePtr style = make(NodeKind::Number, cur().pos);
            style->text = QString::number(integer());
            n->args.push_back(std::move(style));
        }
        expect(TokenKind::RightParen, QStringLiteral(")"));
        return n;
    }

    // 如果…如果完 and bare WHEN…END (withCase false), CASE [x] WHEN…END
    NodePtr caseBlock(bool withCase)
    {
        const Token opener = cur();
        NodePtr n = make(NodeKind::Case, opener.pos);
        n->block = !withCase;
        n->chinese = opener.chinese;
        // Used when the text has run out. A CASE or 如果 is blamed at its opening word, a bare WHEN
        // at the end of the text.
        auto unclosed = [&]() {
            if (withCase)
                fail(QStringLiteral("“CASE”没有对应的“END”"), opener.pos);
            if (opener.chinese)
                fail(QStringLiteral("“如果”没有对应的“如果完”"), opener.pos);
            fail(QStringLiteral("缺少“END”"), cur().pos);
        };
        auto need = [&](const char16_t *english) {
            if (cur().kind == TokenKind::End)
                unclosed();
            missing(keywordText(QString::fromUtf16(english), opener.chinese));
        };
        if (withCase) {
            take();
            if (cur().kind == TokenKind::End)
                unclosed();
            // A WHEN straight after CASE means there is no operand; anything else is read as one,
            // and a WHEN has to follow it.
            if (!atWord(u"WHEN"))
                n->operand = expr();
            if (!atWord(u"WHEN"))
                need(u"WHEN");
        }
        // A block without CASE arrives here with its opening WHEN still unread, so that word
        // starts the first branch. A further WHEN after a value adds a branch to this block, while
        // one right after THEN or ELSE is read by wordPrimary() as a nested block: “否则 如果 …” needs
        // a 如果完 of its own.
        while (atWord(u"WHEN")) {
            take();
            WhenBranch branch;
            branch.condition = expr();
            if (!atWord(u"THEN"))
                need(u"THEN");
            take();
            branch.value = expr();
            n->whens.push_back(std::move(branch));
        }
        if (atWord(u"ELSE")) {
            take();
            n->elseValue = expr();
        }
        if (!atWord(u"END"))
            need(u"END");
        take();
        return n;
    }

    FormulaLexer m_lexer;
    std::deque<Slot> m_buffer;
    int m_depth = 0;   // nesting
    int m_height = 0;  // nesting and runs of operators on the way down
};

QString quoted(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString typeText(const TypeName &t)
{
    if (t.params.empty())
        return t.name;
    QStringList ps;
    for (int p : t.params)
        ps << QString::number(p);
    return t.name + QLatin1Char('(') + ps.join(QLatin1Char(',')) + QLatin1Char(')');
}

}  // namespace

// Writes the tree as nested prefix lists, which makes the grouping visible: “[A]+1*2” gives (+ [A]
// (* 1 2)), and “[A] NOT IN (1,2)” gives (NOT-IN [A] 1 2).
QString dumpFormula(const Node &n)
{
    auto list = [](const QString &head, const std::vector<NodePtr> &args) {
        QStringList parts{head};
        for (const NodePtr &a : args)
            parts << dumpFormula(*a);
        return QLatin1Char('(') + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
    };
    const QString no = n.negated ? QStringLiteral("NOT-") : QString();
    switch (n.kind) {
    case NodeKind::Number: return n.text;
    case NodeKind::String: return (n.nPrefix ? QStringLiteral("N") : QString()) + quoted(n.text);
    case NodeKind::Null: return QStringLiteral("NULL");
    case NodeKind::Reference: return n.bare ? n.text : QLatin1Char('[') + n.text + QLatin1Char(']');
    case NodeKind::DatePart: return n.text;
    case NodeKind::Unary:
    case NodeKind::Binary:
    case NodeKind::Compare: return list(n.op, n.args);
    case NodeKind::Not: return list(QStringLiteral("NOT"), n.args);
    case NodeKind::And: return list(QStringLiteral("AND"), n.args);
    case NodeKind::Or: return list(QStringLiteral("OR"), n.args);
    case NodeKind::IsNull: return list(n.negated ? QStringLiteral("IS-NOT-NULL") : QStringLiteral("IS-NULL"), n.args);
    case NodeKind::Between: return list(no + QStringLiteral("BETWEEN"), n.args);
    case NodeKind::In: return list(no + QStringLiteral("IN"), n.args);
    case NodeKind::Like: return list(no + QStringLiteral("LIKE"), n.args);
    case NodeKind::Call: return list(n.text, n.args);
    case NodeKind::Cast: return QStringLiteral("(CAST %1 %2)").arg(dumpFormula(*n.args[0]), typeText(n.type));
    case NodeKind::Convert: {
        QString out = QStringLiteral("(CONVERT %1").arg(typeText(n.type));
        for (const NodePtr &a : n.args)
            out += QLatin1Char(' ') + dumpFormula(*a);
        return out + QLatin1Char(')');
    }
    case NodeKind::Case: {
        QString out = QStringLiteral("(CASE");
        if (n.operand)
            out += QLatin1Char(' ') + dumpFormula(*n.operand);
        for (const WhenBranch &b : n.whens)
            out += QStringLiteral(" (WHEN %1 %2)").arg(dumpFormula(*b.condition), dumpFormula(*b.value));
        if (n.elseValue)
            out += QStringLiteral(" (ELSE %1)").arg(dumpFormula(*n.elseValue));
        return out + QLatin1Char(')');
    }
    }
    return {};
}

namespace {

bool isCondition(const Node &n)
{
    switch (n.kind) {
    case NodeKind::Compare:
    case NodeKind::IsNull:
    case NodeKind::Between:
    case NodeKind::In:
    case NodeKind::Like:
    case NodeKind::Not:
    case NodeKind::And:
    case NodeKind::Or: return true;
    default: return false;
    }
}

// The grammar takes any expression inside parentheses, so “([A]>1)+2” parses; this walk refuses
// it. Each node learns from its parent whether a condition or a value is wanted: NOT, AND and OR
// want conditions below them, other nodes want values in args. The operands of a comparison are
// therefore values, and “([A]>1)=1” fails too.
void checkPlace(const Node &n, bool wantCondition)
{
    if (wantCondition && !isCondition(n))
        throw FormulaException({QStringLiteral("条件必须是比较式"), n.pos});
    if (!wantCondition && isCondition(n))
        throw FormulaException({QStringLiteral("比较式不能当作数值使用"), n.pos});
    const bool logical = n.kind == NodeKind::Not || n.kind == NodeKind::And || n.kind == NodeKind::Or;
    for (const NodePtr &a : n.args)
        checkPlace(*a, logical);
    if (n.kind == NodeKind::Case) {
        if (n.operand)
            checkPlace(*n.operand, false);
        for (const WhenBranch &b : n.whens) {
            // With an operand the WHEN part is a value to match, as in “CASE [A] WHEN 1 THEN …”;
            // without one it is a condition.
            checkPlace(*b.condition, !n.operand);
            checkPlace(*b.value, false);
        }
        if (n.elseValue)
            checkPlace(*n.elseValue, false);
    }
}

}  // namespace

std::optional<FormulaError> checkConditionPlaces(const Node &root)
{
    try {
        // The formula as a whole has to give a value, so “[A]>1” alone is refused.
        checkPlace(root, false);
    } catch (const FormulaException &e) {
        return e.error;
    }
    return std::nullopt;
}

ParsedFormula parseFormula(const QString &text)
{
    ParsedFormula out;
    if (text.size() > kMaxFormulaLength) {
        out.error = FormulaError{QStringLiteral("公式太长，不能超过%1个字符").arg(kMaxFormulaLength), int(kMaxFormulaLength) + 1};
        return out;
    }
    try {
        // root is assigned only once the whole text has parsed, so a failed parse has an error and
        // a null root.
        out.root = Parser(text).formula();
    } catch (const FormulaException &e) {
        out.error = e.error;
    }
    return out;
}

// Rewrites Chinese keywords as English and puts CASE before a block that opens with a bare WHEN;
// other text, full-width characters included, is carried over as typed. “如果[A]>1那么2否则3如果完” becomes
// “CASE WHEN [A]>1 THEN 2 ELSE 3 END”. A token that is not rewritten stays pending until copyTo()
// is called for the next one.
QString CompileFormula(const QString &text)
{
    const QList<char32_t> chars = formulaChars(text);
    auto spaceAt = [&](qsizetype i) { return i < 0 || i >= chars.size() || isFormulaSpace(chars[i]); };
    FormulaLexer lexer(text);
    QString out;
    qsizetype copied = 0;  // characters of the text already in out
    // Set while out ends in a blank added after a keyword, so that two keywords in a row, “并且不是”,
    // give “AND NOT” with a single blank.
    bool blankAfterKeyword = false;
    bool afterOperand = false;  // the previous token ends a value: a WHEN then continues its block
    bool afterCase = false;
    auto copyTo = [&](qsizetype end) {
        if (end > copied) {
            out += QString::fromUcs4(chars.constData() + copied, end - copied);
            copied = end;
            blankAfterKeyword = false;
        }
    };
    try {
        for (;;) {
            const Token t = lexer.next();
            if (t.kind == TokenKind::End)
                break;
            const qsizetype start = t.pos - 1, end = start + t.length;
            copyTo(start);
            // A WHEN after a value is the next branch of an open block, and one after CASE already
            // has its opener. The others, as at the start, after THEN or after “(”, need a CASE.
            const bool opensBlock = t.isWord(u"WHEN") && !afterOperand && !afterCase;
            if (t.chinese || opensBlock) {
                if (t.chinese && !spaceAt(start - 1) && !blankAfterKeyword)
                    out += QLatin1Char(' ');
                if (opensBlock)
                    out += QStringLiteral("CASE ");
                out += t.chinese ? t.value : t.typed;
                copied = end;
                blankAfterKeyword = false;
                if (t.chinese && !spaceAt(end)) {
                    out += QLatin1Char(' ');
                    blankAfterKeyword = true;
                }
            }
            switch (t.kind) {
            case TokenKind::Number:
            case TokenKind::String:
            case TokenKind::Reference:
            case TokenKind::RightParen: afterOperand = true; break;
            case TokenKind::Word:
                // END closes a block, which is a value, although isKeyword() lists it. A word that
                // is no keyword is an item code or a function name; for the latter the “(” that
                // follows clears the flag again.
                afterOperand = t.value == u"END" || t.value == u"NULL" || !isKeyword(t.value);
                break;
            default: afterOperand = false;
            }
            afterCase = t.isWord(u"CASE");
        }
    } catch (const FormulaException &) {
        // the rest stays as typed; the check reports the error
    }
    // Also brings over everything from an unreadable character on, since copied still stands where
    // the last copy or rewrite ended.
    copyTo(chars.size());
    return out;
}

// beyondPeriods widens the test from resolved slots to every reference that is not a period
// variable. NeverNull() sets it before evaluating a part with no slot values, where any other
// reference would have nothing to read.
bool ReadsColumn(const Node &n, bool beyondPeriods)
{
    if (n.kind == NodeKind::Reference && (n.refKind == RefKind::Slot || (beyondPeriods && n.refKind != RefKind::Period)))
        return true;
    for (const NodePtr &a : n.args)
        if (ReadsColumn(*a, beyondPeriods))
            return true;
    if (n.operand && ReadsColumn(*n.operand, beyondPeriods))
        return true;
    for (const WhenBranch &b : n.whens)
        if (ReadsColumn(*b.condition, beyondPeriods) || ReadsColumn(*b.value, beyondPeriods))
            return true;
    return n.elseValue && ReadsColumn(*n.elseValue, beyondPeriods);
}

// Leftmost in the text, judged by pos and not by the order of the walk. Null when no slot is read;
// otherwise the pointer leads into the tree passed in and is good only as long as that tree lives.
const Node *FirstColumn(const Node &n)
{
    if (n.kind == NodeKind::Reference && n.refKind == RefKind::Slot)
        return &n;
    const Node *first = nullptr;
    const auto consider = [&first](const Node *c) {
        if (c && (!first || c->pos < first->pos))
            first = c;
    };
    for (const NodePtr &a : n.args)
        consider(FirstColumn(*a));
    if (n.operand)
        consider(FirstColumn(*n.operand));
    for (const WhenBranch &b : n.whens) {
        consider(FirstColumn(*b.condition));
        consider(FirstColumn(*b.value));
    }
    if (n.elseValue)
        consider(FirstColumn(*n.elseValue));
    return first;
}

}  // namespace Payroll
