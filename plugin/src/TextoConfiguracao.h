// The host's connection-settings text: name=value lines that DBSyncXE hands
// to the main connection.
#pragma once

#include <QString>
#include <QStringList>

struct ConfiguracaoConexao {
    QString servidor;       // "SERVER NAME"
    QString usuario;        // "USER NAME"
    QString senha;          // "PASSWORD": a secret, never logged or shown
    QString empresaPadrao;  // "DEFAULT COMPANY"
};

// Splits at CR, LF or CR LF.
QStringList LinhasDoTexto(const QString &texto);

// The value of the first line whose name (everything before its first "=")
// equals nome without regard to case; nothing is trimmed. Absent: empty.
QString ValorDaChave(const QStringList &linhas, const QString &nome);

// An 8-bit text in the system's code page, zero-terminated; null reads as empty.
ConfiguracaoConexao LeTextoConfiguracao(const char *texto);
