// The (+) outer-join plan of one query block, with Oracle's meaning:
// each top-level AND term that carries (+) marks exactly one null-supplying
// table and becomes part of that table's ON clause; every other table the term
// names must be joined before it. Terms without (+) stay in WHERE and so filter
// after the joins, as Oracle applies them. The FROM items are ordered by a
// topological sort of those dependencies (ties keep the written order); plain
// items are comma-joined first, so SQLite keeps its freedom to reorder them,
// and the null-supplying ones follow as LEFT JOINs. A plain item whose only
// join terms also name null-supplying tables comes after the LEFT JOINs: SQLite
// never moves a table across an outer join, and before them such a table can
// only be scanned whole under every row, not looked up. An inner join's place
// does not change the rows.
#include "engine.h"

#include <algorithm>

namespace oracle_sql {

namespace {

void splitAnd(const Expr *e, std::vector<const Expr *> &terms)
{
    if (e->kind == ExprKind::Binary && e->text == "AND") {
        splitAnd(e->args[0].get(), terms);
        splitAnd(e->args[1].get(), terms);
    } else {
        terms.push_back(e);
    }
}

bool ownSource(const Select &s, const Source *src)
{
    for (const auto &f : s.from)
        if (f.get() == src)
            return true;
    return false;
}

struct TermInfo {
    std::vector<const Source *> marked;
    std::vector<const Source *> others;
    bool markUnderOr = false;
    bool foreignMark = false;
};

void addUnique(std::vector<const Source *> &v, const Source *s)
{
    if (std::find(v.begin(), v.end(), s) == v.end())
        v.push_back(s);
}

void scanQuery(const Select &s, const Query &q, TermInfo &info);

void scan(const Select &s, const Expr &e, bool underOr, TermInfo &info)
{
    if (e.kind == ExprKind::Column && e.ref == RefKind::Column) {
        if (e.outerMark) {
            if (!ownSource(s, e.source))
                info.foreignMark = true;
            else
                addUnique(info.marked, e.source);
            if (underOr)
                info.markUnderOr = true;
        } else if (ownSource(s, e.source)) {
            addUnique(info.others, e.source);
        }
        return;
    }
    bool isOr = e.kind == ExprKind::Binary && e.text == "OR";
    for (const auto &a : e.args)
        scan(s, *a, underOr || isOr, info);
    if (e.query)
        scanQuery(s, *e.query, info);
}

// References from inside a sub-select to this block's tables count as names the
// term uses; markers inside it belong to the sub-select's own block.
void scanQuery(const Select &s, const Query &q, TermInfo &info)
{
    for (const auto &sel : q.selects) {
        TermInfo inner;
        auto visit = [&](const Expr *x) {
            if (x)
                scan(s, *x, false, inner);
        };
        for (const auto &it : sel->items)
            visit(it.expr.get());
        visit(sel->where.get());
        for (const auto &g : sel->groupBy)
            visit(g.get());
        visit(sel->having.get());
        for (const auto &src : sel->from)
            if (src->view)
                scanQuery(s, *src->view, inner);
        for (const Source *o : inner.others)
            addUnique(info.others, o);
    }
}

void rejectMarks(const Expr *e)
{
    if (!e)
        return;
    if (e->kind == ExprKind::Column && e->outerMark)
        throw OracleError(30563, "ORA-30563: outer join operator (+) is not allowed here");
    for (const auto &a : e->args)
        rejectMarks(a.get());
}

bool contains(const std::vector<const Source *> &v, const Source *s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Moves to plan.late each plain item that WHERE joins only together with a
// null-supplying table and that no ON clause names; at least one plain item
// stays first.
void placeLate(const Select &s, JoinPlan &plan)
{
    std::vector<TermInfo> where;
    for (const Expr *t : plan.where) {
        where.emplace_back();
        scan(s, *t, false, where.back());
    }
    std::vector<const Source *> inOn;
    for (const auto &[src, terms] : plan.on)
        for (const Expr *t : terms) {
            TermInfo info;
            scan(s, *t, false, info);
            for (const Source *o : info.others)
                addUnique(inOn, o);
        }
    auto isOuter = [&](const Source *x) { return plan.on.count(x) > 0; };
    for (auto it = plan.plain.begin(); it != plan.plain.end() && plan.plain.size() > 1;) {
        const Source *src = *it;
        bool withOuter = false, withPlain = false;
        for (const TermInfo &info : where) {
            if (!contains(info.others, src))
                continue;
            bool outer = false, plain = false;
            for (const Source *o : info.others) {
                if (o == src)
                    continue;
                (isOuter(o) ? outer : plain) = true;
            }
            withOuter = withOuter || outer;
            withPlain = withPlain || (plain && !outer);
        }
        if (withOuter && !withPlain && !contains(inOn, src)) {
            plan.late.push_back(*it);
            it = plan.plain.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

JoinPlan Engine::planJoins(const Select &s)
{
    JoinPlan plan;
    for (const auto &it : s.items)
        rejectMarks(it.expr.get());
    for (const auto &g : s.groupBy)
        rejectMarks(g.get());
    rejectMarks(s.having.get());

    const size_t n = s.from.size();
    std::vector<std::vector<bool>> edge(n, std::vector<bool>(n, false));  // edge[a][b]: a before b
    std::vector<const Expr *> terms;
    if (s.where)
        splitAnd(s.where.get(), terms);
    for (const Expr *t : terms) {
        TermInfo info;
        scan(s, *t, false, info);
        if (info.foreignMark)
            throw OracleError(30563, "ORA-30563: outer join operator (+) is not allowed here");
        if (info.marked.empty()) {
            plan.where.push_back(t);
            continue;
        }
        if (info.marked.size() > 1)
            throw OracleError(1468, "ORA-01468: a predicate may reference only one outer-joined table");
        const Source *nullSide = info.marked[0];
        bool reachesOther = false;
        for (const Source *o : info.others) {
            if (o == nullSide)
                continue;
            reachesOther = true;
            edge[o->index][nullSide->index] = true;
        }
        if (info.markUnderOr && reachesOther)
            throw OracleError(1719, "ORA-01719: outer join operator (+) not allowed in operand of OR or IN");
        plan.on[nullSide].push_back(t);
    }

    // Kahn's algorithm, always taking the earliest written item that is ready.
    std::vector<int> indegree(n, 0);
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            if (edge[a][b])
                ++indegree[b];
    std::vector<bool> done(n, false);
    std::vector<Source *> order;
    for (size_t step = 0; step < n; ++step) {
        size_t pick = n;
        for (size_t i = 0; i < n; ++i)
            if (!done[i] && indegree[i] == 0) {
                pick = i;
                break;
            }
        if (pick == n)
            throw OracleError(1416, "ORA-01416: two tables cannot be outer-joined to each other");
        done[pick] = true;
        order.push_back(s.from[pick].get());
        for (size_t b = 0; b < n; ++b)
            if (edge[pick][b])
                --indegree[b];
    }
    for (Source *src : order) {
        if (plan.on.count(src))
            plan.outer.push_back(src);
    }
    for (const auto &src : s.from)
        if (!plan.on.count(src.get()))
            plan.plain.push_back(src.get());
    placeLate(s, plan);
    // A marked table with nothing to its left has no row to preserve: its
    // terms only filter, as they do in Oracle.
    if (plan.plain.empty() && !plan.outer.empty()) {
        Source *first = plan.outer.front();
        plan.outer.erase(plan.outer.begin());
        for (const Expr *t : plan.on[first])
            plan.where.push_back(t);
        plan.on.erase(first);
        plan.plain.push_back(first);
    }
    return plan;
}

}  // namespace oracle_sql
