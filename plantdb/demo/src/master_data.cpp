#include "master_data.h"

#include "plantdb/demo/company_logo.h"

#include <QColor>

namespace plantdb::demo {
namespace {

using I = std::int64_t;
using namespace std::string_literals;
const Value kNull = Null{};

TableRows companies()
{
    return {"quelm_fis__empresa",
        {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "CNPJ", "CIDADE", "UF", "SIF", "LOGOTIPO"},
        {
            {I(1), "FRIGORÍFICO QUELM S.A. - MATRIZ"s, "12.345.678/0001-90"s, "BARRETOS"s, "SP"s, I(1234),
                companyLogoBmp(QColor(150, 20, 30), QColor(60, 10, 10))},
            {I(2), "FRIGORÍFICO QUELM S.A. - FILIAL GOIÁS"s, "12.345.678/0002-71"s, "MOZARLÂNDIA"s, "GO"s,
                I(2456), companyLogoBmp(QColor(20, 60, 150), QColor(10, 20, 70))},
            {I(3), "QUELM DISTRIBUIDORA LTDA"s, "98.765.432/0001-10"s, "SÃO PAULO"s, "SP"s, kNull, kNull},
        }};
}

TableRows userCompanies(const std::string &userName)
{
    return {"sys__user_companies", {"username", "codigo_empresa"},
        {{userName, I(1)}, {userName, I(2)}, {userName, I(3)}}};
}

const TableRows kCountries = {"quelm_fis__pais", {"ID_PAIS", "SIGLA", "DESCRICAO"},
    {{I(1), "BR"s, "BRASIL"s}, {I(2), "US"s, "ESTADOS UNIDOS"s}, {I(3), "CN"s, "CHINA"s},
        {I(4), "CL"s, "CHILE"s}, {I(5), "SA"s, "ARÁBIA SAUDITA"s}, {I(6), "RU"s, "RÚSSIA"s},
        {I(7), "DE"s, "ALEMANHA"s}, {I(8), "HK"s, "HONG KONG"s}}};

// The first five are the export destinations: active, type 'D', not MI.
const TableRows kDestinations = {"quelm_pec__destino_abate",
    {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO", "PRIORIDADE", "CLASSIFICADO_ABATE",
        "CLASSIFICACAO_RASTREABILIDADE"},
    {
        {I(1), "UE"s, "UNIÃO EUROPÉIA"s, "D"s, I(1), I(1), I(1), "UE"s},
        {I(2), "EUA"s, "ESTADOS UNIDOS"s, "D"s, I(1), I(2), I(1), "EUA"s},
        {I(3), "CHN"s, "CHINA"s, "D"s, I(1), I(3), I(1), "CHN"s},
        {I(4), "CHI"s, "CHILE"s, "D"s, I(1), I(4), I(1), "CHI"s},
        {I(5), "LST"s, "LISTA GERAL"s, "D"s, I(1), I(5), I(1), "LG"s},
        {I(6), "MI"s, "MERCADO INTERNO"s, "D"s, I(1), I(9), I(0), kNull},
        {I(7), "RUS"s, "RÚSSIA"s, "D"s, I(0), I(6), I(1), "RUS"s},
        {I(8), "HIL"s, "COTA HILTON"s, "D"s, I(0), I(7), I(1), "HIL"s},
        {I(9), "CONS"s, "CONSERVA"s, "C"s, I(1), kNull, I(0), kNull},
        {I(10), "GRAX"s, "GRAXARIA"s, "G"s, I(1), kNull, I(0), kNull},
    }};

// Company 1 prints the emission date and declassifies carcass sides one by one;
// company 2 does neither; company 3 keeps no parameters at all.
const TableRows kParameters = {"quelm_pec__parametros",
    {"CODIGO_EMPRESA", "DATA_EMISSAO_RELATORIO", "UTILIZA_DESCLASSIFICACAO_BANDA"},
    {{I(1), I(1), I(1)}, {I(2), I(0), I(0)}}};

const TableRows kLines = {"quelm_pcp__linha_producao",
    {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "TIPO_PROCESSO", "ATIVA", "SIF", "LOCAL_PRODUCAO"},
    {
        {I(1), I(1), "DESOSSA 1"s, "D"s, I(1), kNull, kNull},
        {I(2), I(1), "DESOSSA 2 - EXPORTAÇÃO"s, "D"s, I(1), I(4321), "BARRETOS II - SP"s},
        {I(3), I(1), "ABATE BOVINOS"s, "M"s, I(1), kNull, kNull},
        {I(4), I(1), "DESOSSA ANTIGA"s, "D"s, I(0), kNull, kNull},
        {I(5), I(2), "DESOSSA GOIÁS"s, "D"s, I(1), kNull, "MOZARLÂNDIA - PLANTA 2"s},
        {I(6), I(2), "ABATE GOIÁS"s, "M"s, I(1), kNull, kNull},
        {I(7), I(3), "ENTREPOSTO SÃO PAULO"s, "D"s, I(0), kNull, kNull},
    }};

const TableRows kOrigins = {"quelm_pcp__procedencia", {"ID_PROCEDENCIA", "DESCRICAO"},
    {{kProcedenciaPropria, "ABATE PRÓPRIO"s}, {kProcedenciaTerceiros, "RECEBIMENTO DE TERCEIROS"s},
        {kProcedenciaTransferencia, "TRANSFERÊNCIA ENTRE FILIAIS"s}}};

const TableRows kFamilies = {"quelm_pcp__familia", {"ID_FAMILIA", "DESCRICAO", "REFERENCIA_RASTREABILIDADE"},
    {{I(1), "TRASEIRO"s, I(Traseiro)}, {I(2), "PONTA DE AGULHA"s, I(PontaAgulha)},
        {I(3), "DIANTEIRO"s, I(Dianteiro)}, {kFamilySubprodutos, "SUBPRODUTOS"s, kNull},
        {kFamilyMateriaPrima, "MATÉRIA-PRIMA"s, kNull}}};

const TableRows kGroups = {"quelm_pcp__grupo", {"ID_GRUPO", "ID_FAMILIA", "DESCRICAO"},
    {{I(11), I(1), "TRASEIRO RESFRIADO"s}, {I(12), I(1), "TRASEIRO CONGELADO"s},
        {I(13), I(1), "MP TRASEIRO"s}, {I(21), I(2), "PONTA DE AGULHA RESFRIADA"s},
        {I(22), I(2), "MP PONTA DE AGULHA"s}, {I(31), I(3), "DIANTEIRO RESFRIADO"s},
        {I(32), I(3), "DIANTEIRO CONGELADO"s}, {I(33), I(3), "MP DIANTEIRO"s},
        {I(41), I(4), "MIÚDOS E SUBPRODUTOS"s}, {I(42), I(4), "MP RECORTES"s},
        {I(51), I(5), "QUARTOS COM OSSO"s}}};

const TableRows kConservations = {"quelm_ven__tipo_conservacao", {"ID_TIPO_CONSERVACAO", "DESCRICAO"},
    {{I(1), "RESFRIADO"s}, {I(2), "CONGELADO"s}, {I(3), "MATURADO A VÁCUO"s}, {I(4), kNull}}};

const TableRows kMaterials = {"quelm_mat__material", {"CODIGO_MATERIAL", "DESCRICAO", "UNIDADE"},
    {{I(1), "TRASEIRO BOVINO"s, "KG"s}, {I(2), "PONTA DE AGULHA BOVINA"s, "KG"s},
        {I(3), "DIANTEIRO BOVINO"s, "KG"s}, {I(4), "RECORTE BOVINO"s, "KG"s},
        {I(10), "CORTE BOVINO RESFRIADO"s, "KG"s}, {I(11), "CORTE BOVINO CONGELADO"s, "KG"s},
        {I(12), "SUBPRODUTO BOVINO"s, "KG"s}}};

// The quarters' materials belong to their raw-material family; trimmings have none.
const TableRows kRawMaterialFamilies = {"quelm_pcp__familia_materia_prima", {"CODIGO_MATERIAL", "ID_FAMILIA"},
    {{I(1), I(1)}, {I(2), I(2)}, {I(3), I(3)}}};

}  // namespace

std::vector<TableRows> masterTables(const std::string &userName)
{
    return {companies(), userCompanies(userName), kCountries, kDestinations, kParameters, kLines, kOrigins,
        kFamilies, kGroups, kConservations, kMaterials, kRawMaterialFamilies};
}

}  // namespace plantdb::demo
