/*
 * Turns the text of one Oracle statement into a Statement tree by recursive descent over the
 * vector that tokenize returns. Parser keeps three pieces of state: the tokens, a cursor that
 * never moves past the last token, and a recursion counter. statement() looks at the first word
 * and hands off to query(), insert, del, update or block. As each expression node or query is
 * finished, seal or sealQuery works out its height and weighted nesting from its children and
 * refuses trees over kMaxHeight or kMaxNesting. Every refusal throws OracleError with code 0,
 * naming the line, column and text of a token, and parseStatement builds a new Parser for each
 * call.
 */
#include "parser.h"

#include <oracle_sql/translator.h>

#include <algorithm>
#include <set>

namespace oracle_sql {

namespace {

// Renders a token for error messages. The end of input gets a fixed phrase, a string gets single
// quotes and a bind gets a leading colon. Every other token, quoted identifiers included, gets
// double quotes.
std::string describe(const Token &t)
{
    switch (t.kind) {
    case TokenKind::End:
        return "fim do comando";
    case TokenKind::String:
        return "'" + t.text + "'";
    case TokenKind::QuotedIdentifier:
        return "\"" + t.text + "\"";
    case TokenKind::Bind:
        return ":" + t.text;
    default:
        return "\"" + t.text + "\"";
    }
}

class Parser {
public:
    explicit Parser(std::string_view text) : toks_(tokenize(text)) {}

    // A leading "(" goes to query() only so that selectBlock reports it. selectBlock then fails,
    // either with its parenthesized-query message or at expectWord("SELECT"), so such text never
    // parses.
    Statement statement()
    {
        Statement st;
        const Token &t = cur();
        if (t.isWord("SELECT") || t.isSymbol("(")) {
            st.type = StatementType::Select;
            st.query = query();
        } else if (t.isWord("INSERT")) {
            insert(st);
        } else if (t.isWord("DELETE")) {
            del(st);
        } else if (t.isWord("UPDATE")) {
            update(st);
        } else if (t.isWord("BEGIN")) {
            // block() has already taken the optional ";" and checked for the end of input, so the
            // checks below are skipped.
            block(st);
            return st;
        } else {
            fail("comando não suportado");
        }
        // At most one trailing ";" is taken. Any token after it other than End is refused, so two
        // statements in one text fail here.
        if (cur().isSymbol(";"))
            next();
        if (cur().kind != TokenKind::End)
            fail("esperado o fim do comando");
        return st;
    }

private:
    // peek clamps to the last token, so looking past the end keeps seeing the final token rather
    // than reading out of range.
    const Token &cur() const { return toks_[i_]; }
    const Token &peek(size_t k = 1) const { return toks_[std::min(i_ + k, toks_.size() - 1)]; }
    // Stops at the last token, so once cur() is End it stays End. Loops that end on End, or fail
    // on it, therefore terminate.
    void next()
    {
        if (i_ + 1 < toks_.size())
            ++i_;
    }

    // Blames the token under the cursor. checkBounds calls failAt directly so it can blame the
    // token just consumed instead.
    [[noreturn]] void fail(const std::string &what) const { failAt(cur(), what); }

    [[noreturn]] static void failAt(const Token &t, const std::string &what)
    {
        std::string msg = "Erro de sintaxe SQL na linha " + std::to_string(t.pos.line) + ", coluna "
            + std::to_string(t.pos.column) + ", em " + describe(t);
        // An Illegal token replaces the caller's reason with a fixed message, whatever was
        // expected at that point.
        if (t.kind == TokenKind::Illegal)
            msg += ": símbolo inválido";
        else
            msg += ": " + what;
        throw OracleError(0, msg);
    }

    // The accept helpers consume a token only when it matches and report whether they did. The
    // expect helpers turn a miss into an error that names what was wanted.
    bool acceptWord(std::string_view w)
    {
        if (cur().isWord(w)) {
            next();
            return true;
        }
        return false;
    }
    bool acceptSymbol(std::string_view s)
    {
        if (cur().isSymbol(s)) {
            next();
            return true;
        }
        return false;
    }
    void expectWord(std::string_view w)
    {
        if (!acceptWord(w))
            fail("esperado " + std::string(w));
    }
    void expectSymbol(std::string_view s)
    {
        if (!acceptSymbol(s))
            fail("esperado \"" + std::string(s) + "\"");
    }

    // A quoted identifier is always a name. An unquoted one is a name only when it is not
    // reserved, so a reserved word can serve as a name only in quotes.
    bool isName(const Token &t) const
    {
        return t.kind == TokenKind::QuotedIdentifier
            || (t.kind == TokenKind::Identifier && !isReservedWord(t.text));
    }

    // what only names the expected thing in the error text. On success the name's text is returned
    // and the cursor moves past it.
    std::string name(const char *what)
    {
        if (!isName(cur()))
            fail(std::string("esperado ") + what);
        std::string n = cur().text;
        next();
        return n;
    }

    // Guards the parser's own recursion (redundant parentheses included).
    struct Depth {
        // Counts the parser's own call depth, up to 180 frames (2 * kMaxNesting). Redundant
        // parentheses need this guard because resealing an already sealed node gives it the same
        // height and nesting again, so seal cannot see them. The destructor undoes the count on
        // every normal return.
        explicit Depth(Parser &p) : p_(p)
        {
            if (++p_.depth_ > 2 * kMaxNesting)
                p_.fail("comando aninhado demais");
        }
        ~Depth() { --p_.depth_; }
        Parser &p_;
    };

    // Two bounds. Nesting measures the levels a statement opens one inside
    // another (parentheses, function arguments, sub-selects), where SQLite's
    // parser keeps a stack of fixed size. Each level is weighed by the stack
    // its translation takes there (a sub-select or an IN list more than a
    // function call), so that every statement within the bound also stays
    // within SQLite's. A flat list of AND, OR, +, -, * or || terms opens no
    // level. Height counts every level, flat lists included: every walk over
    // the tree recurses once per level, and SQLite bounds the depth of an
    // expression too, so a tree taller than this is refused here rather than
    // exhausting the stack later.
    static constexpr int kMaxNesting = 90;
    static constexpr int kMaxHeight = 600;
    static constexpr int kQueryWeight = 6;

    // Nesting cost of one node of each kind. For example, a CASE costs 5, an IN costs 6, a
    // comparison or arithmetic operator costs 3, and a literal or column costs 1.
    static int weight(const Expr &e)
    {
        switch (e.kind) {
        case ExprKind::Case:
            return 5;
        case ExprKind::In:
            return 6;
        case ExprKind::Bind:  // written as a conversion of NULLIF(?n, '')
            return 6;
        case ExprKind::Exists:  // its query weighs the rest
            return 2;
        case ExprKind::Binary:  // AND and OR join conditions SQLite keeps flat
            return e.text == "AND" || e.text == "OR" ? 1 : 3;
        case ExprKind::Number:
        case ExprKind::String:
        case ExprKind::Null:
        case ExprKind::Column:
            return 1;
        default:
            return 3;
        }
    }

    // Nonzero only for operators whose left-nested repetitions form one flat list. + and - share
    // group 3, so a + b - c is one list. /, comparisons and other kinds return 0 and never
    // continue a list.
    static int chainGroup(const Expr &e)
    {
        if (e.kind != ExprKind::Binary)
            return 0;
        if (e.text == "AND")
            return 1;
        if (e.text == "OR")
            return 2;
        if (e.text == "+" || e.text == "-")
            return 3;
        if (e.text == "*")
            return 4;
        if (e.text == "||")
            return 5;
        return 0;
    }

    // By the time a node is sealed the cursor is already past it, so the error names the previous
    // token. At index 0 it names the first token.
    void checkBounds(int height, int nesting)
    {
        if (nesting > kMaxNesting)
            failAt(toks_[i_ > 0 ? i_ - 1 : 0], "comando aninhado demais");
        if (height > kMaxHeight)
            failAt(toks_[i_ > 0 ? i_ - 1 : 0], "expressão com termos demais");
    }

    // Height is 1 plus the tallest child or sub-query. Nesting is the largest child nesting plus
    // this node's weight. A left operand in the same flat-list group first gives back its own
    // weight. For a + b + c built as (a + b) + c over leaves of nesting n0, the inner node has n0
    // + 3. The outer node sees it as n0 + 3 - 3 = n0, so the whole list stays at n0 + 3 while its
    // height grows by one per term.
    ExprPtr seal(ExprPtr e)
    {
        int h = 0, n = 0;
        const int group = chainGroup(*e);
        for (std::size_t i = 0; i < e->args.size(); ++i) {
            const Expr &a = *e->args[i];
            h = std::max(h, a.height);
            // The left operand of a flat list continues it at the same level.
            const bool continues = i == 0 && group != 0 && chainGroup(a) == group;
            n = std::max(n, a.nesting - (continues ? weight(a) : 0));
        }
        if (e->query) {
            h = std::max(h, e->query->height);
            n = std::max(n, e->query->nesting);
        }
        e->height = h + 1;
        e->nesting = n + weight(*e);
        checkBounds(e->height, e->nesting);
        return e;
    }

    // A query takes the largest height and nesting over every branch's items, WHERE, HAVING, GROUP
    // BY and inline views, and over the ORDER BY. It then adds 1 to the height and kQueryWeight to
    // the nesting. Compound branches share one level instead of stacking, and plain table sources
    // add nothing.
    void sealQuery(Query &q)
    {
        int h = 0, n = 0;
        auto see = [&](const ExprPtr &e) {
            if (e) {
                h = std::max(h, e->height);
                n = std::max(n, e->nesting);
            }
        };
        for (const auto &s : q.selects) {
            for (const auto &it : s->items)
                see(it.expr);
            see(s->where);
            see(s->having);
            for (const auto &g : s->groupBy)
                see(g);
            for (const auto &src : s->from)
                if (src->view) {
                    h = std::max(h, src->view->height);
                    n = std::max(n, src->view->nesting);
                }
        }
        for (const auto &o : q.orderBy)
            see(o.expr);
        q.height = h + 1;
        q.nesting = n + kQueryWeight;
        checkBounds(q.height, q.nesting);
    }

    // ---- queries -------------------------------------------------------------

    std::unique_ptr<Query> query()
    {
        Depth d(*this);
        auto q = std::make_unique<Query>();
        // Each set operator is stored between its two branches, so setOps always has one entry
        // fewer than selects. UNION ALL is stored as one string, while MINUS and INTERSECT keep
        // the token's text.
        q->selects.push_back(selectBlock());
        for (;;) {
            std::string op;
            if (cur().isWord("UNION")) {
                next();
                op = acceptWord("ALL") ? "UNION ALL" : "UNION";
            } else if (cur().isWord("MINUS") || cur().isWord("INTERSECT")) {
                op = cur().text;
                next();
            } else {
                break;
            }
            q->setOps.push_back(op);
            q->selects.push_back(selectBlock());
        }
        // ORDER BY is read only after the last branch and belongs to the whole compound. nulls
        // becomes 1 for NULLS FIRST and 2 for NULLS LAST, and is left as it was otherwise.
        if (cur().isWord("ORDER")) {
            next();
            expectWord("BY");
            do {
                OrderItem o;
                o.expr = expr();
                if (acceptWord("DESC"))
                    o.desc = true;
                else
                    acceptWord("ASC");
                if (acceptWord("NULLS")) {
                    if (acceptWord("FIRST"))
                        o.nulls = 1;
                    else if (acceptWord("LAST"))
                        o.nulls = 2;
                    else
                        fail("esperado FIRST ou LAST");
                }
                q->orderBy.push_back(std::move(o));
            } while (acceptSymbol(","));
        }
        sealQuery(*q);
        return q;
    }

    std::unique_ptr<Select> selectBlock()
    {
        if (cur().isSymbol("(") && peek().isWord("SELECT")) {
            fail("consulta entre parênteses não suportada aqui");
        }
        auto s = std::make_unique<Select>();
        s->pos = cur().pos;
        expectWord("SELECT");
        // UNIQUE counts the same as DISTINCT. ALL is accepted and has no effect.
        if (acceptWord("DISTINCT") || acceptWord("UNIQUE"))
            s->distinct = true;
        else
            acceptWord("ALL");
        do {
            SelectItem it;
            it.pos = cur().pos;
            if (cur().isSymbol("*")) {
                next();
                it.star = true;
            } else if (isName(cur()) && peek().isSymbol(".") && peek(2).isSymbol("*")) {
                it.star = true;
                it.starQualifier = cur().text;
                next();
                next();
                next();
            } else {
                it.expr = expr();
                // An alias may follow with or without AS. Without AS, any non-reserved identifier
                // right after the expression becomes the alias, so a reserved word is what ends an
                // item.
                if (acceptWord("AS"))
                    it.alias = name("apelido");
                else if (isName(cur()))
                    it.alias = name("apelido");
            }
            s->items.push_back(std::move(it));
        } while (acceptSymbol(","));
        expectWord("FROM");
        do {
            s->from.push_back(source());
        } while (acceptSymbol(","));
        // Only comma lists of sources are joined. An ANSI join keyword right after the list is
        // refused.
        if (cur().isWord("JOIN") || cur().isWord("LEFT") || cur().isWord("RIGHT") || cur().isWord("INNER")
            || cur().isWord("FULL") || cur().isWord("CROSS"))
            fail("junção ANSI não suportada");
        // The clauses are accepted only in this order: WHERE, then GROUP BY, then HAVING.
        if (acceptWord("WHERE"))
            s->where = expr();
        if (cur().isWord("GROUP")) {
            next();
            expectWord("BY");
            do {
                s->groupBy.push_back(expr());
            } while (acceptSymbol(","));
        }
        if (acceptWord("HAVING"))
            s->having = expr();
        return s;
    }

    std::unique_ptr<Source> source()
    {
        auto src = std::make_unique<Source>();
        src->pos = cur().pos;
        // A source is either a parenthesized inline view or a table name of one or two parts.
        // Either may take an alias without AS.
        if (acceptSymbol("(")) {
            src->view = query();
            expectSymbol(")");
        } else {
            src->nameParts.push_back(name("nome de tabela"));
            if (acceptSymbol("."))
                src->nameParts.push_back(name("nome de tabela"));
        }
        if (isName(cur()))
            src->alias = name("apelido");
        return src;
    }

    // ---- expressions ---------------------------------------------------------

    ExprPtr make(ExprKind k, const SourcePos &pos)
    {
        // Height and nesting stay at the Expr defaults until seal runs. Literals, NULL and columns
        // are returned without sealing.
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->pos = pos;
        return e;
    }

    // Callers fold operators left to right, so a - b - c becomes (a - b) - c. Each new node is
    // sealed at once.
    ExprPtr binary(std::string op, ExprPtr l, ExprPtr r, const SourcePos &pos)
    {
        auto e = make(ExprKind::Binary, pos);
        e->text = std::move(op);
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return seal(std::move(e));
    }

    // Every full expression counts one Depth frame, including each function argument, IN item and
    // CASE part.
    ExprPtr expr()
    {
        Depth d(*this);
        return orExpr();
    }

    // Precedence, from loosest to tightest: OR, AND, NOT, one predicate, + - || , * /, sign,
    // primary.
    ExprPtr orExpr()
    {
        ExprPtr l = andExpr();
        while (cur().isWord("OR")) {
            SourcePos p = cur().pos;
            next();
            l = binary("OR", std::move(l), andExpr(), p);
        }
        return l;
    }

    ExprPtr andExpr()
    {
        ExprPtr l = notExpr();
        while (cur().isWord("AND")) {
            SourcePos p = cur().pos;
            next();
            l = binary("AND", std::move(l), notExpr(), p);
        }
        return l;
    }

    // NOT takes another NOT, so NOT NOT x nests two Unary nodes. A Depth frame is held for each
    // one.
    ExprPtr notExpr()
    {
        if (cur().isWord("NOT")) {
            Depth d(*this);
            SourcePos p = cur().pos;
            next();
            auto e = make(ExprKind::Unary, p);
            e->text = "NOT";
            e->args.push_back(notExpr());
            return seal(std::move(e));
        }
        return predicate();
    }

    // Reads at most one comparison or predicate after the first operand, so a = b = c leaves the
    // second "=" unread and fails later. != and ^= are both stored as <>.
    ExprPtr predicate()
    {
        ExprPtr l = additive();
        const Token &t = cur();
        SourcePos p = t.pos;
        if (t.kind == TokenKind::Symbol
            && (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "^=" || t.text == "<"
                || t.text == ">" || t.text == "<=" || t.text == ">=")) {
            std::string op = t.text == "!=" || t.text == "^=" ? "<>" : t.text;
            next();
            return binary(op, std::move(l), additive(), p);
        }
        if (t.isWord("IS")) {
            next();
            auto e = make(ExprKind::IsNull, p);
            e->negated = acceptWord("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(l));
            return seal(std::move(e));
        }
        bool negated = false;
        // A NOT is read here only when IN, LIKE or BETWEEN follows it. Otherwise the operand is
        // returned and the NOT is left unread.
        if (t.isWord("NOT") && (peek().isWord("IN") || peek().isWord("LIKE") || peek().isWord("BETWEEN"))) {
            negated = true;
            next();
        }
        // Both bounds are read by additive(), so the AND between them is taken by expectWord and
        // not by andExpr. args is always value, low, high.
        if (acceptWord("BETWEEN")) {
            auto e = make(ExprKind::Between, p);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            expectWord("AND");
            e->args.push_back(additive());
            return seal(std::move(e));
        }
        // args holds the value and the pattern, plus a third entry only when ESCAPE is given.
        if (acceptWord("LIKE")) {
            auto e = make(ExprKind::Like, p);
            e->negated = negated;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            if (acceptWord("ESCAPE"))
                e->args.push_back(additive());
            return seal(std::move(e));
        }
        // args[0] is the tested value. Either the list follows in args[1..], or query holds the
        // sub-select and args keeps the value alone. The list's length does not change the node's
        // weight, only the largest item does.
        if (acceptWord("IN")) {
            auto e = make(ExprKind::In, p);
            e->negated = negated;
            e->args.push_back(std::move(l));
            expectSymbol("(");
            if (cur().isWord("SELECT")) {
                e->query = query();
            } else {
                do {
                    e->args.push_back(expr());
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
            return seal(std::move(e));
        }
        if (negated)
            fail("esperado IN, LIKE ou BETWEEN");
        return l;
    }

    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        // || binds as tightly as + and -, so a || b + c is read as (a || b) + c.
        while (cur().isSymbol("+") || cur().isSymbol("-") || cur().isSymbol("||")) {
            SourcePos p = cur().pos;
            std::string op = cur().text;
            next();
            l = binary(op, std::move(l), multiplicative(), p);
        }
        return l;
    }

    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        while (cur().isSymbol("*") || cur().isSymbol("/")) {
            SourcePos p = cur().pos;
            std::string op = cur().text;
            next();
            l = binary(op, std::move(l), unary(), p);
        }
        return l;
    }

    ExprPtr unary()
    {
        // Signs nest recursively, and the Depth frame guards long runs such as - - - - x.
        if (cur().isSymbol("-") || cur().isSymbol("+")) {
            Depth d(*this);
            SourcePos p = cur().pos;
            std::string op = cur().text;
            next();
            auto e = make(ExprKind::Unary, p);
            e->text = op;
            e->args.push_back(unary());
            return seal(std::move(e));
        }
        return primary();
    }

    // "(+)" written with or without blanks inside.
    bool acceptOuterMarker()
    {
        // The marker is three tokens, so blanks between them make no difference.
        if (cur().isSymbol("(") && peek().isSymbol("+") && peek(2).isSymbol(")")) {
            next();
            next();
            next();
            return true;
        }
        return false;
    }

    ExprPtr primary()
    {
        const Token &t = cur();
        SourcePos p = t.pos;
        switch (t.kind) {
        case TokenKind::Number: {
            auto e = make(ExprKind::Number, p);
            e->text = t.text;
            next();
            return e;
        }
        case TokenKind::String: {
            auto e = make(ExprKind::String, p);
            e->text = t.text;
            next();
            return e;
        }
        // A bind gets its nesting weight here without seal, so its height stays at the default.
        case TokenKind::Bind: {
            auto e = make(ExprKind::Bind, p);
            e->text = t.text;
            e->nesting = weight(*e);
            next();
            return e;
        }
        case TokenKind::Symbol:
            // A parenthesized sub-select becomes a Subquery node. Any other parenthesized
            // expression is returned as itself, resealed, and a comma list such as (a, b) is
            // refused.
            if (t.text == "(") {
                next();
                ExprPtr e;
                if (cur().isWord("SELECT")) {
                    e = make(ExprKind::Subquery, p);
                    e->query = query();
                } else {
                    e = expr();
                    if (cur().isSymbol(","))
                        fail("lista de expressões não suportada aqui");
                }
                expectSymbol(")");
                return seal(std::move(e));
            }
            fail("esperada uma expressão");
        case TokenKind::Identifier:
            // NULL, CASE and EXISTS are recognized by the identifier's text. Any other reserved
            // word cannot start an expression.
            if (t.text == "NULL") {
                next();
                return make(ExprKind::Null, p);
            }
            if (t.text == "CASE")
                return caseExpr();
            if (t.text == "EXISTS") {
                next();
                auto e = make(ExprKind::Exists, p);
                expectSymbol("(");
                e->query = query();
                expectSymbol(")");
                return seal(std::move(e));
            }
            if (isReservedWord(t.text))
                fail("esperada uma expressão");
            return nameExpr();
        case TokenKind::QuotedIdentifier:
            return nameExpr();
        default:
            fail("esperada uma expressão");
        }
    }

    // Reads up to three dotted parts. The loop stops at a fourth so that the error names it before
    // reading any further. A "(" makes the name a function call, such as pkg.f(x), unless it opens
    // the outer-join marker. f() is allowed and leaves args empty, and f(*) sets star.
    ExprPtr nameExpr()
    {
        SourcePos p = cur().pos;
        std::vector<std::string> names;
        names.push_back(name("nome"));
        while (cur().isSymbol(".") && names.size() < 4) {
            next();
            names.push_back(name("nome"));
        }
        if (names.size() > 3)
            fail("nome com partes demais");
        if (cur().isSymbol("(") && !(peek().isSymbol("+") && peek(2).isSymbol(")"))) {
            next();
            auto e = make(ExprKind::Function, p);
            e->names = std::move(names);
            if (acceptSymbol("*")) {
                e->star = true;
            } else if (!cur().isSymbol(")")) {
                if (acceptWord("DISTINCT"))
                    e->distinct = true;
                else
                    acceptWord("ALL");
                do {
                    e->args.push_back(expr());
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
            return seal(std::move(e));
        }
        // A bare column is returned unsealed. It may carry the (+) marker after it.
        auto e = make(ExprKind::Column, p);
        e->names = std::move(names);
        e->outerMark = acceptOuterMarker();
        return e;
    }

    ExprPtr caseExpr()
    {
        // args layout: the optional operand first (caseOperand), then WHEN and THEN pairs, then
        // the optional ELSE last (caseElse). For CASE x WHEN 1 THEN 'a' ELSE 'b' END, args is [x,
        // 1, 'a', 'b'] and both flags are set. At least one WHEN is required.
        auto e = make(ExprKind::Case, cur().pos);
        next();
        if (!cur().isWord("WHEN")) {
            e->caseOperand = true;
            e->args.push_back(expr());
        }
        if (!cur().isWord("WHEN"))
            fail("esperado WHEN");
        while (acceptWord("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN");
            e->args.push_back(expr());
        }
        if (acceptWord("ELSE")) {
            e->caseElse = true;
            e->args.push_back(expr());
        }
        expectWord("END");
        return seal(std::move(e));
    }

    // ---- other statements ----------------------------------------------------

    void target(Statement &st)
    {
        // Like the table branch of source(), but no inline view is allowed. The table goes into
        // st.scope.from.
        auto src = std::make_unique<Source>();
        src->pos = cur().pos;
        src->nameParts.push_back(name("nome de tabela"));
        if (acceptSymbol("."))
            src->nameParts.push_back(name("nome de tabela"));
        if (isName(cur()))
            src->alias = name("apelido");
        st.scope.from.push_back(std::move(src));
    }

    void insert(Statement &st)
    {
        st.type = StatementType::Insert;
        next();
        expectWord("INTO");
        target(st);
        // The column list is optional. The rows come from one VALUES tuple or from an
        // unparenthesized SELECT.
        if (acceptSymbol("(")) {
            do {
                st.insertColumns.push_back(name("nome de coluna"));
            } while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            expectSymbol("(");
            do {
                st.values.push_back(expr());
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else if (cur().isWord("SELECT")) {
            st.query = query();
        } else {
            fail("esperado VALUES ou SELECT");
        }
    }

    void del(Statement &st)
    {
        st.type = StatementType::Delete;
        next();
        // FROM is optional after DELETE.
        acceptWord("FROM");
        target(st);
        if (acceptWord("WHERE"))
            st.where = expr();
    }

    void update(Statement &st)
    {
        st.type = StatementType::Update;
        next();
        target(st);
        expectWord("SET");
        do {
            Assignment a;
            // Each target column is a single unqualified name.
            a.column = name("nome de coluna");
            expectSymbol("=");
            a.value = expr();
            st.assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            st.where = expr();
    }

    // BEGIN routine[(args)]; ... END;  -- only calls of stored routines.
    void block(Statement &st)
    {
        st.type = StatementType::Call;
        next();
        // Reaching End before END fails at the isName check, so the loop cannot spin. A call
        // written without parentheses is stored as a Column node. NULL; statements are skipped and
        // add no call.
        while (!cur().isWord("END")) {
            if (acceptWord("NULL")) {
                expectSymbol(";");
                continue;
            }
            if (!isName(cur()))
                fail("esperada a chamada de uma rotina");
            ExprPtr call = nameExpr();
            if (call->outerMark)
                fail("esperado \";\"");
            st.calls.push_back(std::move(call));
            expectSymbol(";");
        }
        next();
        acceptSymbol(";");
        if (cur().kind != TokenKind::End)
            fail("esperado o fim do bloco");
        if (st.calls.empty())
            fail("bloco sem chamada");
    }

    // toks_ holds the whole statement; i_ indexes its current token; depth_ is the frame count
    // that Depth checks.
    std::vector<Token> toks_;
    size_t i_ = 0;
    int depth_ = 0;
};

}  // namespace

Statement parseStatement(std::string_view text)
{
    return Parser(text).statement();
}

}  // namespace oracle_sql
