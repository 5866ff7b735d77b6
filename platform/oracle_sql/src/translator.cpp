#include <oracle_sql/translator.h>

#include "engine.h"
#include "parser.h"

#include <algorithm>
#include <unordered_map>

namespace oracle_sql {

namespace {

// Statement texts are few (the system writes them), but a caller that builds
// texts with literal values must not make the cache grow without bound.
constexpr size_t kMaxCached = 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || c == '#';
}

// Reads one keyword (case-insensitive) followed by at least one blank or the end.
bool takeKeyword(std::string_view &s, std::string_view word)
{
    if (s.size() < word.size() || asciiUpper(s.substr(0, word.size())) != word)
        return false;
    if (s.size() > word.size() && !isBlank(s[word.size()]))
        return false;
    s.remove_prefix(word.size());
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return true;
}

// SET ROLE role [IDENTIFIED BY password]. Parsed here, apart from the SQL
// parser, so that no error text ever carries a piece of it.
bool parseSetRole(std::string_view text, Translation &t)
{
    std::string_view s = text;
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    std::string_view probe = s;
    if (!takeKeyword(probe, "SET") || !takeKeyword(probe, "ROLE"))
        return false;
    s = probe;
    while (!s.empty() && (isBlank(s.back()) || s.back() == ';'))
        s.remove_suffix(1);
    const OracleError bad(0, "Comando SET ROLE inválido");
    size_t n = 0;
    while (n < s.size() && isWordChar(s[n]))
        ++n;
    if (n == 0)
        throw bad;
    t.role = asciiUpper(s.substr(0, n));
    s.remove_prefix(n);
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    if (!s.empty()) {
        if (!takeKeyword(s, "IDENTIFIED") || !takeKeyword(s, "BY") || s.empty())
            throw bad;
        if (s.front() == '"') {
            if (s.size() < 3 || s.back() != '"')
                throw bad;
            s = s.substr(1, s.size() - 2);
        } else {
            for (char c : s)
                if (isBlank(c))
                    throw bad;
        }
        t.rolePassword = std::string(s);
    }
    t.kind = StatementKind::SetRole;
    return true;
}

}  // namespace

struct Translator::Impl {
    const Catalog &catalog;
    Target target;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> cache;
};

Translator::Translator(const Catalog &catalog, Target target)
    : impl_(std::make_unique<Impl>(Impl{catalog, target, {}}))
{}

Translator::~Translator() = default;

namespace {

std::vector<std::string> sortedUnique(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace

std::shared_ptr<const Translation> Translator::translate(std::string_view oracleText,
    const std::vector<std::string> &numberBinds, const std::vector<std::string> &dateBinds)
{
    {
        auto t = std::make_shared<Translation>();
        if (parseSetRole(oracleText, *t))
            return t;
    }
    // The same text with other parameters bound to numbers or dates is
    // another translation.
    const std::vector<std::string> numbers = sortedUnique(numberBinds);
    const std::vector<std::string> dates = sortedUnique(dateBinds);
    std::string key(oracleText);
    for (const std::string &name : numbers)
        key += '\0' + name;
    key += '\1';
    for (const std::string &name : dates)
        key += '\0' + name;
    if (auto it = impl_->cache.find(key); it != impl_->cache.end())
        return it->second;
    Statement st = parseStatement(oracleText);
    auto t = std::make_shared<Translation>();
    Engine engine(
        impl_->catalog, *t, true, impl_->target == Target::Postgresql ? postgresqlRules() : sqliteRules());
    engine.bindNumbers(numbers);
    engine.bindDates(dates);
    engine.translate(st);
    if (impl_->cache.size() >= kMaxCached)
        impl_->cache.clear();
    impl_->cache.emplace(std::move(key), t);
    return t;
}

void Translator::clearCache()
{
    impl_->cache.clear();
}

}  // namespace oracle_sql
