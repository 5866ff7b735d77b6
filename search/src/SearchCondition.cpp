#include "search/SearchCondition.h"

#include <stdexcept>

namespace search {

namespace {

const QString kLikeOperators[]
    = {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo")};
const QString kComparisons[] = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
    QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};

QString parameterRef()
{
    return QLatin1Char(':') + QLatin1String(kSearchParameter);
}

}  // namespace

QStringList searchOperators()
{
    QStringList ops;
    for (const auto &op : kLikeOperators)
        ops << op;
    for (const auto &op : kComparisons)
        ops << op;
    return ops;
}

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString asciiUpper(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString asciiLower(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

Predicate predicado(const QString &operador, const QString &valor)
{
    const QString value = trimBlanks(valor);
    const QString like = QStringLiteral("LIKE ") + parameterRef();
    if (operador == QLatin1String("Contendo"))
        return {like, QLatin1Char('%') + value + QLatin1Char('%')};
    if (operador == QLatin1String("Iniciado"))
        return {like, value + QLatin1Char('%')};
    if (operador == QLatin1String("Finalizado"))
        return {like, QLatin1Char('%') + value};
    for (const auto &op : kComparisons)
        if (operador == op)
            return {op + QLatin1Char(' ') + parameterRef(), value};
    // The operator is written into the statement, so only the list's own texts pass.
    throw std::invalid_argument(
        QStringLiteral("Operador de pesquisa inválido: \"%1\".").arg(operador).toStdString());
}

SearchLine buildSearchLine(CaseMode mode, const QString &field, const QString &operador, const QString &typed)
{
    QString expression = quoteIdentifier(field);
    QString value = typed;
    switch (mode) {
    case CaseMode::Maiusculas:
        expression = QStringLiteral("Upper(%1)").arg(expression);
        value = asciiUpper(typed);
        break;
    case CaseMode::Minusculas:
        expression = QStringLiteral("Lower(%1)").arg(expression);
        value = asciiLower(typed);
        break;
    case CaseMode::Identico:
        break;
    }
    const Predicate p = predicado(operador, value);
    return {QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + p.condition, p.value};
}

}  // namespace search
