// The copies of the system's statements that must stay copies: the fuzz seeds
// of statements built in code (the pick lists, the staging routines) and the
// session module's inline statements. Each must be the text that ships, so the
// fuzzer and the tests start from it. The report's statements need no copy:
// the fuzzer reads their .sql files, which the build compiles in, and the
// session's too.
#include "shipped_statements.h"

#include <session/SessionStatements.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <string>

namespace oracle_sql::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = R20_SOURCE_DIR;
const fs::path kSeedDir = kSourceDir / "fuzz/oracle_sql/seeds";

std::string fileText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Seed {
    const char *file;
    std::string shipped;
};

std::vector<Seed> shippedSeeds()
{
    return {
        {"ordersPick.sql", shipped::pickOrdens("01/03/2024", "31/03/2024", 10)},
        {"destinationsPick.sql", shipped::pickDestinos()},
        {"productsPick.sql", shipped::pickProdutos()},
        {"kInsereNumero.sql", shipped::insereClausulaIn("NUMERO")},
        {"kInsereData.sql", shipped::insereClausulaIn("DATA")},
        {"kInsereCaracter.sql", shipped::insereClausulaIn("CARACTER")},
        {"kBuscaCampo.sql", shipped::kBuscaCampo},
    };
}

// Seeds written for the fuzzer alone: the search dialogs' wrapping, a role
// statement and a line of Oracle functions.
const std::set<std::string> kOwnSeeds = {"expressions.sql", "multi.sql", "search.sql", "setrole.sql"};

TEST(ShippedCopiesTest, FuzzSeedsAreTheShippedStatements)
{
    std::set<std::string> covered = kOwnSeeds;
    for (const Seed &seed : shippedSeeds()) {
        covered.insert(seed.file);
        EXPECT_EQ(fileText(kSeedDir / seed.file), seed.shipped)
            << seed.file << " differs from the shipped statement; write the shipped text into it";
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(kSeedDir))
        EXPECT_TRUE(covered.count(entry.path().filename().string()))
            << entry.path().filename() << " is neither a shipped statement nor a seed of the fuzzer's own";
}

TEST(ShippedCopiesTest, SessionStatementsAreTheSessionsOwn)
{
    const struct {
        const char *copy;
        QStringList shipped;
    } cases[] = {
        {shipped::kSetNls, session::kSetNls},
        {shipped::kSetEmpresa, session::kSetEmpresa},
        {shipped::kLogotipo, session::kLogotipo},
        {shipped::kEmpresaAtual, session::kEmpresaAtual},
        {shipped::kDataHoraServidor, session::kDataHoraServidor},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.copy, c.shipped.join(QLatin1Char('\n')).toStdString());
}

}  // namespace
}  // namespace oracle_sql::testing
