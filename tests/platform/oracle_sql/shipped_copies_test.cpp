// The copies of the system's statements that must stay copies: the fuzz seeds
// of statements built in code (the pick lists, the staging routines) and the
// session module's inline statements. Each must be the text that ships, so the
// fuzzer and the tests start from it. The report's statements need no copy:
// the fuzzer reads their .sql files, which the build compiles in.
#include "shipped_statements.h"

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
        {"kLimpaClausulaIn.sql", shipped::limpaClausulaIn()},
        {"kInsereNumero.sql", shipped::insereClausulaIn("NUMERO")},
        {"kInsereData.sql", shipped::insereClausulaIn("DATA")},
        {"kInsereCaracter.sql", shipped::insereClausulaIn("CARACTER")},
        {"kSetNls.sql", shipped::kSetNls},
        {"kSetEmpresa.sql", shipped::kSetEmpresa},
        {"kLogotipo.sql", shipped::kLogotipo},
        {"kEmpresaAtual.sql", shipped::kEmpresaAtual},
        {"kDataHoraServidor.sql", shipped::kDataHoraServidor},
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

// A text as it stands inside QStringLiteral("...") in C++ source.
std::string asLiteral(const std::string &line)
{
    std::string out = "QStringLiteral(\"";
    for (char c : line) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\")";
}

TEST(ShippedCopiesTest, SessionStatementsAreTheSessionsOwn)
{
    const std::string sources = fileText(kSourceDir / "session/src/U_Global_Library.cpp")
        + fileText(kSourceDir / "session/src/RotinasBanco.cpp");
    for (const char *statement : {shipped::kSetNls, shipped::kSetEmpresa, shipped::kLogotipo,
             shipped::kEmpresaAtual, shipped::kDataHoraServidor}) {
        const std::string text = statement;
        for (size_t start = 0; start <= text.size();) {
            const size_t end = std::min(text.find('\n', start), text.size());
            const std::string line = text.substr(start, end - start);
            EXPECT_NE(sources.find(asLiteral(line)), std::string::npos) << line;
            start = end + 1;
        }
    }
}

}  // namespace
}  // namespace oracle_sql::testing
