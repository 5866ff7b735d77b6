// The statements the system ships, taken from the libraries that send them
// and joined line by line as the database layer joins them, so the dialect's
// tests, benchmark and fuzz seed check run the texts that reach the database.
#pragma once

#include <string>

namespace oracle_sql::shipped {

// The report's statements (r20/ReportStatements.h).
std::string linhaProducao();
std::string parametrosEmissao();
std::string retiraOrdensNaoPermitidas();
std::string entradasSemSaidas();
std::string relatorio();
std::string relEntradas();
std::string relEntrTotalPorHabilit();

// The orders found by line and dates, composed as the run's staging composes
// them: the line's condition only for a line other than 0, the date lines only
// when their filter is on.
std::string ordensFiltradas(int linha, bool porProducao, bool porAbate);

// The parameter window's pick lists (r20/PickListStatements.h); the order list
// on production dates as the date boxes show them.
std::string pickOrdens(const std::string &dataInicio, const std::string &dataFim, int linha);
std::string pickDestinos();
std::string pickProdutos();

// The staging routines of the session module (session/RotinasBanco.h).
std::string limpaClausulaIn();
std::string insereClausulaIn(const char *column);  // "NUMERO", "DATA" or "CARACTER"

// The session's statements as plain texts for the dialect's tests;
// ShippedCopiesTest holds them to the session's own .sql files.
inline const char *const kSetNls = "BEGIN QUELM.SET_NLS_PARAMETERS; END;";
inline const char *const kSetEmpresa = "BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;";
inline const char *const kLogotipo
    = "SELECT LOGOTIPO FROM QUELM_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = QUELM.PKG_QUELM.GET_EMPRESA";
inline const char *const kEmpresaAtual = "select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual";
inline const char *const kDataHoraServidor = "SELECT SYSDATE \"Data\" FROM DUAL";
// BuscaCampo composes its text from the caller's table and columns; this is
// the product description the report's window and job ask for.
inline const char *const kBuscaCampo = "SELECT DESCRICAO FROM QUELM_VEN.PRODUTO WHERE CODIGO_PRODUTO = :1";

}  // namespace oracle_sql::shipped
