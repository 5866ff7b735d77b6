#pragma once

#include <QString>
#include <QStringList>

namespace search {

// How the typed value and the column are brought to the same case before comparing.
enum class CaseMode {
    Maiusculas,  // both upper-cased
    Minusculas,  // both lower-cased
    Identico,    // compared as they are
};

// The part of a search line that follows the column expression, and the text bound
// to its parameter. The typed value never becomes part of the statement text.
struct Predicate {
    QString condition;  // "LIKE :VALOR", "<= :VALOR"
    QString value;      // bound to VALOR
};

// A complete search line and its bound value.
struct SearchLine {
    QString line;  // "WHERE Upper(\"Descrição\") LIKE :VALOR"
    QString value;
};

// The case mode the radio buttons choose (upper case when neither of the others is checked).
inline CaseMode caseModeOf(bool minusculas, bool identico)
{
    if (minusculas)
        return CaseMode::Minusculas;
    if (identico)
        return CaseMode::Identico;
    return CaseMode::Maiusculas;
}

// The name of the bound parameter of every search line.
inline constexpr const char *kSearchParameter = "VALOR";

// The nine operators in the order the operator list offers them.
QStringList searchOperators();

// Trims blanks and control characters (code points up to U+0020) at both ends.
QString trimBlanks(const QString &text);

// Case conversion of the typed value: ASCII letters only; accented letters stay as
// typed because the database converts the column side with its own rules.
QString asciiUpper(const QString &text);
QString asciiLower(const QString &text);

// A double-quoted identifier, any double quote inside doubled.
QString quoteIdentifier(const QString &name);

// LIKE patterns for the three text operators, a comparison for the others.
Predicate predicado(const QString &operador, const QString &valor);

// "WHERE <expression> <condition>" for the case mode, field, operator and typed text.
SearchLine buildSearchLine(
    CaseMode mode, const QString &field, const QString &operador, const QString &typed);

}  // namespace search
