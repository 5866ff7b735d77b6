#include "TextoConfiguracao.h"

QStringList LinhasDoTexto(const QString &texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        if (c != u'\r' && c != u'\n') continue;
        linhas.append(texto.mid(inicio, i - inicio));
        if (c == u'\r' && i + 1 < n && texto[i + 1] == u'\n') ++i;
        inicio = i + 1;
    }
    if (inicio < n) linhas.append(texto.mid(inicio));
    return linhas;
}

QString ValorDaChave(const QStringList &linhas, const QString &nome)
{
    for (const QString &linha : linhas) {
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0) continue;
        if (QStringView(linha).left(igual).compare(nome, Qt::CaseInsensitive) == 0) return linha.mid(igual + 1);
    }
    return {};
}

ConfiguracaoConexao LeTextoConfiguracao(const char *texto)
{
    const QStringList linhas = LinhasDoTexto(texto ? QString::fromLocal8Bit(texto) : QString());
    return {
        ValorDaChave(linhas, QStringLiteral("SERVER NAME")),
        ValorDaChave(linhas, QStringLiteral("USER NAME")),
        ValorDaChave(linhas, QStringLiteral("PASSWORD")),
        ValorDaChave(linhas, QStringLiteral("DEFAULT COMPANY")),
    };
}
