// The statements of the session module, read from its .sql files: every
// session's set-up and the small shared routines (RotinasBanco.h).
#pragma once

#include <QStringList>

namespace session {

extern const QStringList kSetNls;            // the session's date and number formats
extern const QStringList kSetEmpresa;        // :empresa becomes the session's company
extern const QStringList kEmpresaAtual;      // the session's company (EMPRESA)
extern const QStringList kLogotipo;          // the session company's logo (LOGOTIPO)
extern const QStringList kDataHoraServidor;  // the server's clock ("Data")
extern const QString kLimpaClausulaIn;       // clears the staging key :Chave

}  // namespace session
