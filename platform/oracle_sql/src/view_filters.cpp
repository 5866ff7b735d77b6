// Key filters for the inline views SQLite builds whole. A view that is
// DISTINCT or grouped cannot be merged into the query around it, so SQLite
// computes every one of its rows on each run, however few the query then
// joins. When the view is joined by an equality between one of its columns
// and a column of another table of the block, its rows are kept to the keys
// the rest of the block can offer:
//
//   view.c = t.k   becomes, inside the view,   c IN (SELECT t.k FROM <the
//   block's other tables> WHERE <their own terms>)
//
// The rows stay exactly the same. A view row whose key is not among those
// keys meets no row of the block, so with it or without it the join gives the
// same rows (a LEFT JOIN then fills in NULLs, as it would anyway), and since
// the key is a column of the view's own rows, or one of its groups, the view's
// other rows and groups do not change. The subquery may offer more keys than
// the block finally uses, never fewer: it is the block without the view, and
// it leaves out only what could remove rows: terms it cannot repeat safely
// (sub-selects, routines, SYSDATE), other inline views, outer-joined tables
// whose join it cannot repeat exactly (with what depends on them), and tables
// that no repeated term ties to the outer key's table. A key that is NULL
// matches nothing either way.
#include "engine.h"

#include <algorithm>
#include <functional>
#include <map>

namespace oracle_sql {

namespace {

bool isAggregate(const Expr &e)
{
    if (e.kind != ExprKind::Function || e.ref != RefKind::Pseudo)
        return false;
    const BuiltinFunction *f = findBuiltin(e.routine);
    return f && f->aggregate;
}

// Whether an expression of this level (sub-selects not entered) calls an aggregate.
bool hasAggregate(const Expr *e)
{
    if (!e)
        return false;
    if (isAggregate(*e))
        return true;
    return std::any_of(
        e->args.begin(), e->args.end(), [](const ExprPtr &a) { return hasAggregate(a.get()); });
}

bool sameColumn(const Expr &a, const Expr &b)
{
    return a.kind == ExprKind::Column && b.kind == ExprKind::Column && a.ref == RefKind::Column
        && b.ref == RefKind::Column && a.source == b.source && a.column == b.column;
}

bool isTableColumn(const Expr &e)
{
    return e.kind == ExprKind::Column && e.ref == RefKind::Column && e.source->table;
}

bool contains(const std::vector<Source *> &v, const Source *s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

// A term the key subquery can repeat with the same meaning: only columns of
// the kept tables, binds, literals, operators and non-aggregate built-ins.
bool repeatable(const Expr &e, const std::vector<Source *> &kept)
{
    if (e.query)
        return false;
    switch (e.kind) {
    case ExprKind::Exists:
    case ExprKind::Subquery:
        return false;
    case ExprKind::Column:
        if (e.ref != RefKind::Column)
            return false;  // SYSDATE, USER, a routine
        return contains(kept, e.source);
    case ExprKind::Function:
        if (e.ref != RefKind::Pseudo || isAggregate(e))
            return false;  // a routine
        break;
    default:
        break;
    }
    return std::all_of(e.args.begin(), e.args.end(), [&](const ExprPtr &a) { return repeatable(*a, kept); });
}

// A term that keeps rows of one table: it names one table and nothing else.
void sourcesOf(const Expr &e, std::vector<const Source *> &out)
{
    if (e.kind == ExprKind::Column && e.ref == RefKind::Column
        && std::find(out.begin(), out.end(), e.source) == out.end())
        out.push_back(e.source);
    for (const auto &a : e.args)
        sourcesOf(*a, out);
}

bool restricts(const Expr &e)
{
    std::vector<const Source *> names;
    sourcesOf(e, names);
    return names.size() == 1;
}

// The view's column that the filter may test: a column of one of the view's
// own tables, which every row (or group) of the view carries as it is.
const Expr *filterableKey(const Source &view, int column)
{
    if (!view.view || view.view->selects.size() != 1)
        return nullptr;
    const Select &v = *view.view->selects.front();
    if (!v.distinct && v.groupBy.empty())
        return nullptr;  // SQLite merges such a view into the block itself
    const Expr *key = view.columns[std::size_t(column)].definition;
    if (!key || !isTableColumn(*key))
        return nullptr;
    if (std::none_of(v.from.begin(), v.from.end(), [&](const auto &f) { return f.get() == key->source; }))
        return nullptr;
    if (v.groupBy.empty()) {
        // DISTINCT over a whole-view aggregate would change with fewer rows.
        if (v.having || std::any_of(v.items.begin(), v.items.end(), [](const SelectItem &i) {
                return hasAggregate(i.expr.get());
            }))
            return nullptr;
    } else if (std::none_of(v.groupBy.begin(), v.groupBy.end(),
                   [&](const ExprPtr &g) { return sameColumn(*g, *key); })) {
        return nullptr;
    }
    return key;
}

// The kept tables tied to the outer key's table through terms the key
// subquery repeats: a table joined to none of them only multiplies the
// subquery's rows and offers no key of its own.
std::vector<Source *> tiedTo(const Source *start, const std::vector<Source *> &kept, const JoinPlan &plan)
{
    std::vector<const Expr *> terms;
    for (const Expr *t : plan.where)
        if (repeatable(*t, kept))
            terms.push_back(t);
    for (Source *w : plan.outer)
        if (contains(kept, w))
            terms.insert(terms.end(), plan.on.at(w).begin(), plan.on.at(w).end());
    std::vector<const Source *> tied{start};
    for (bool changed = true; changed;) {
        changed = false;
        for (const Expr *t : terms) {
            std::vector<const Source *> names;
            sourcesOf(*t, names);
            if (std::none_of(names.begin(), names.end(),
                    [&](const Source *n) { return std::find(tied.begin(), tied.end(), n) != tied.end(); }))
                continue;
            for (const Source *n : names)
                if (std::find(tied.begin(), tied.end(), n) == tied.end()) {
                    tied.push_back(n);
                    changed = true;
                }
        }
    }
    std::vector<Source *> out;
    std::copy_if(kept.begin(), kept.end(), std::back_inserter(out),
        [&](const Source *k) { return std::find(tied.begin(), tied.end(), k) != tied.end(); });
    return out;
}

bool isConstant(const Expr &e)
{
    return e.kind == ExprKind::Bind || e.kind == ExprKind::Number;
}

// The own table columns that the block's top-level equalities tie to a
// constant, each with its constant. A tie carries the constant only between
// columns of one type: between a number and a text column Oracle reads the
// text as a number, and the constant compared with the text (a text bind)
// would be read as a number too, failing where the block compares texts.
std::map<std::pair<const Source *, int>, const Expr *> constantColumns(const Select &s,
    const std::vector<const Expr *> &where, const std::function<bool(const Expr &, const Expr &)> &sameType)
{
    std::map<std::pair<const Source *, int>, const Expr *> known;
    auto own = [&](const Expr &e) {
        return isTableColumn(e)
            && std::any_of(s.from.begin(), s.from.end(), [&](const auto &f) { return f.get() == e.source; });
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (const Expr *t : where) {
            if (t->kind != ExprKind::Binary || t->text != "=")
                continue;
            for (int side = 0; side < 2; ++side) {
                const Expr &a = *t->args[side];
                const Expr &b = *t->args[1 - side];
                if (!own(a) || known.count({a.source, a.column}))
                    continue;
                const Expr *k = nullptr;
                if (isConstant(b))
                    k = &b;
                else if (own(b) && sameType(a, b))
                    if (auto it = known.find({b.source, b.column}); it != known.end())
                        k = it->second;
                if (k) {
                    known[{a.source, a.column}] = k;
                    changed = true;
                }
            }
        }
    }
    return known;
}

}  // namespace

std::vector<InFilter> Engine::planInFilters(const Select &s, const JoinPlan &plan)
{
    std::vector<InFilter> filters;
    const auto known = constantColumns(
        s, plan.where, [this](const Expr &a, const Expr &b) { return typeOf(a) == typeOf(b); });
    for (const Expr *t : plan.where) {
        if (t->kind != ExprKind::In || t->negated || !t->query || t->query->selects.size() != 1)
            continue;
        const Expr &x = *t->args[0];
        if (!isTableColumn(x) || typeOf(x) != ValueType::Number)
            continue;
        const auto k = known.find({x.source, x.column});
        if (k == known.end())
            continue;
        const Select &sub = *t->query->selects.front();
        if (sub.outputs.size() != 1 || !sub.outputs.front().expr)
            continue;
        const Expr &c = *sub.outputs.front().expr;
        if (!isTableColumn(c) || typeOf(c) != ValueType::Number
            || std::none_of(
                sub.from.begin(), sub.from.end(), [&](const auto &f) { return f.get() == c.source; }))
            continue;
        // Rows of other values may only go where they make no group of their own.
        const bool grouped = std::any_of(
            sub.groupBy.begin(), sub.groupBy.end(), [&](const ExprPtr &g) { return sameColumn(*g, c); });
        const bool aggregates = sub.having
            || std::any_of(sub.items.begin(), sub.items.end(),
                [](const SelectItem &i) { return hasAggregate(i.expr.get()); });
        if ((!sub.groupBy.empty() || aggregates) && !grouped)
            continue;
        filters.push_back({&sub, &c, k->second});
    }
    return filters;
}

std::optional<ViewFilter> Engine::planViewFilter(const Select &s, const JoinPlan &plan, const Source &view)
{
    const bool outer = plan.on.count(&view) > 0;
    const std::vector<const Expr *> &joins = outer ? plan.on.at(&view) : plan.where;
    ViewFilter f;
    for (const Expr *t : joins) {
        if (t->kind != ExprKind::Binary || t->text != "=")
            continue;
        const Expr *l = t->args[0].get();
        const Expr *r = t->args[1].get();
        if (r->kind == ExprKind::Column && r->source == &view)
            std::swap(l, r);
        if (l->kind != ExprKind::Column || l->ref != RefKind::Column || l->source != &view
            || !isTableColumn(*r) || typeOf(*l) != typeOf(*r) || typeOf(*l) == ValueType::Unknown)
            continue;
        if (const Expr *key = filterableKey(view, l->column)) {
            f.viewKey = key;
            f.outerKey = r;
            break;
        }
    }
    if (!f.viewKey)
        return std::nullopt;

    // The block's tables but the view, less each outer-joined table whose
    // join cannot be repeated, and the tables joined through it.
    std::vector<Source *> kept;
    for (const auto &src : s.from)
        if (src->table && src.get() != &view)
            kept.push_back(src.get());
    for (bool changed = true; changed;) {
        changed = false;
        for (Source *w : plan.outer) {
            if (!contains(kept, w))
                continue;
            const auto &on = plan.on.at(w);
            if (std::all_of(on.begin(), on.end(), [&](const Expr *t) { return repeatable(*t, kept); }))
                continue;
            kept.erase(std::find(kept.begin(), kept.end(), w));
            changed = true;
        }
    }
    if (!contains(kept, f.outerKey->source))
        return std::nullopt;
    kept = tiedTo(f.outerKey->source, kept, plan);
    auto keep = [&](const std::vector<Source *> &from, std::vector<Source *> &to) {
        std::copy_if(
            from.begin(), from.end(), std::back_inserter(to), [&](Source *x) { return contains(kept, x); });
    };
    keep(plan.plain, f.keys.plain);
    keep(plan.outer, f.keys.outer);
    keep(plan.late, f.keys.late);
    if (f.keys.plain.empty())
        return std::nullopt;  // nothing to start the joins from
    for (Source *w : f.keys.outer)
        f.keys.on[w] = plan.on.at(w);
    bool restricted = false;
    for (const Expr *t : plan.where)
        if (repeatable(*t, kept)) {
            f.keys.where.push_back(t);
            restricted = restricted || restricts(*t);
        }
    // Keys the whole tables offer spare the view nothing.
    if (!restricted)
        return std::nullopt;
    return f;
}

}  // namespace oracle_sql
