#include "plantdb/demo/plant_generator.h"

#include "plantdb/demo/company_logo.h"
#include "plantdb/demo/random.h"
#include "plantdb/demo/table_writer.h"

#include <sqlite3.h>

#include <QString>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace plantdb::demo {

std::optional<DemoSize> parseDemoSize(std::string_view name)
{
    if (name == "tiny")
        return DemoSize::Tiny;
    if (name == "small")
        return DemoSize::Small;
    if (name == "large")
        return DemoSize::Large;
    return std::nullopt;
}

std::string_view demoSizeName(DemoSize size)
{
    switch (size) {
    case DemoSize::Tiny: return "tiny";
    case DemoSize::Small: return "small";
    case DemoSize::Large: return "large";
    }
    return "small";
}

namespace {

using I = std::int64_t;
const Value kNull = Null{};

struct Profile {
    int days;                 // production days
    int animalsPerDay;        // per slaughter line
    int ordersPerLinePerDay;  // per active deboning line
    int itemsMin, itemsMax;   // items per deboning order
    int lotsMin, lotsMax;     // output lots per item
    int receivedSidesPerDay;  // traced carcass sides received per company
};

Profile profileFor(DemoSize size)
{
    switch (size) {
    case DemoSize::Tiny: return {3, 4, 2, 2, 3, 1, 3, 1};
    case DemoSize::Small: return {7, 30, 3, 3, 4, 3, 6, 4};
    case DemoSize::Large: return {30, 160, 5, 4, 6, 6, 14, 20};
    }
    return {7, 30, 3, 3, 4, 3, 6, 4};
}

std::string dateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString(); }

std::string dateTimeText(const QDate &d, int secondsOfDay)
{
    const QTime t = QTime(0, 0).addSecs(secondsOfDay);
    return (d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss"))).toStdString();
}

std::string fmt(const char *pattern, I a, I b = 0)
{
    return QString::asprintf(pattern, static_cast<long long>(a), static_cast<long long>(b)).toStdString();
}

double kilos(I grams) { return static_cast<double>(grams) / 1000.0; }

// Quarter types, as the families' REFERENCIA_RASTREABILIDADE names them.
enum Quarter { Traseiro = 1, PontaAgulha = 2, Dianteiro = 3 };

// Master data ids.
constexpr I kFamilySubprodutos = 4;
constexpr I kFamilyMateriaPrima = 5;
constexpr I kProcedenciaPropria = 1, kProcedenciaTerceiros = 2, kProcedenciaTransferencia = 3;
const std::vector<I> kExportDestinations = {1, 2, 3, 4, 5};  // active, type 'D', not MI

struct Company {
    I code;
    I sif;               // 0: none
    std::vector<I> deboningLines;
    I slaughterLine;     // 0: none
    I sister;            // company that sends it traced carcasses
};

struct Product {
    I seq;
    I code;
    I family;  // of its group
};

struct QuarterLot {
    I lot;
    I animal;  // 0: received from another plant
    I grams;
    I sif;     // sending plant, for received lots
    bool sisterPlant;
    I product;
};

class Builder {
public:
    Builder(sqlite3 *db, const DemoOptions &options)
        : db_(db), profile_(profileFor(options.size)), random_(options.seed),
          lastDay_(options.lastProductionDay)
    {
        if (!lastDay_.isValid())
            throw std::invalid_argument("the demo plant needs a valid last production day");
        firstDay_ = lastDay_.addDays(-(profile_.days - 1));
    }

    RowCounts run(const std::string &userName);

private:
    void declareTables();
    TableWriter &table(const std::string &name) { return *writers_.at(name); }

    void masterData(const std::string &userName);
    void salesOrders();
    void slaughterDay(const Company &c, const QDate &day);
    void receiptsDay(const Company &c, const QDate &day);
    void deboningDay(const Company &c, const QDate &day);
    void deboningOrder(const Company &c, I line, const QDate &day, I family,
                       std::vector<QuarterLot> &input, std::vector<QuarterLot> &recortes);
    void inactiveLineHistory();
    I outputLot(const Company &c, I line, I order, I item, const Product &p, const QDate &day, I salesOrder);
    I productFor(Quarter q) const { return quarterProducts_.at(q - 1); }

    sqlite3 *db_;
    Profile profile_;
    Random random_;
    QDate firstDay_, lastDay_;
    std::map<std::string, std::unique_ptr<TableWriter>> writers_;

    std::vector<Company> companies_;
    std::map<I, std::vector<Product>> cutsByFamily_;
    std::vector<Product> allCuts_;
    std::vector<I> quarterProducts_;  // by Quarter - 1
    I recorteProduct_ = 0;
    std::map<I, std::vector<I>> salesOrdersByCompany_;
    std::map<I, I> salesOrderDestination_;  // 0: none
    std::map<I, I> lineSif_;

    // Quarter lots waiting for deboning, by company and quarter type, from the
    // previous day's slaughter and receipts.
    std::map<I, std::map<int, std::vector<QuarterLot>>> pending_;
    std::map<I, std::vector<QuarterLot>> pendingRecortes_;

    // Sequences.
    I nextOrder_ = 1001, nextItem_ = 1, nextLot_ = 1, nextOpRecord_ = 1, nextWeighing_ = 1;
    I nextAnimal_ = 1, nextSlaughterLot_ = 1, nextChamber_ = 1, nextChamberItem_ = 1, nextQuartering_ = 1;
    I nextReceipt_ = 1, nextTraced_ = 1, nextReceiptItem_ = 1, nextReturn_ = 1;
    I nextSeparation_ = 1, nextPreLabel_ = 1, nextAutomatic_ = 1, nextSlaughterOrder_ = 900001;
    I orderCount_ = 0, itemCount_ = 0, lotCount_ = 0, animalCount_ = 0, slaughterLotCount_ = 0;
    I receiptCount_ = 0, weighingCount_ = 0;
    std::map<I, std::vector<I>> separationLotsToday_;
};

void Builder::declareTables()
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> tables = {
        {"quelm_fis__empresa", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "CNPJ", "CIDADE", "UF", "SIF", "LOGOTIPO"}},
        {"sys__user_companies", {"username", "codigo_empresa"}},
        {"quelm_fis__pais", {"ID_PAIS", "SIGLA", "DESCRICAO"}},
        {"quelm_pec__destino_abate", {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "TIPO_DESTINO", "ATIVO", "PRIORIDADE", "CLASSIFICADO_ABATE", "CLASSIFICACAO_RASTREABILIDADE"}},
        {"quelm_pec__parametros", {"CODIGO_EMPRESA", "DATA_EMISSAO_RELATORIO", "UTILIZA_DESCLASSIFICACAO_BANDA"}},
        {"quelm_pcp__linha_producao", {"ID_LINHA_PRODUCAO", "CODIGO_EMPRESA", "DESCRICAO", "TIPO_PROCESSO", "ATIVA", "SIF", "LOCAL_PRODUCAO"}},
        {"quelm_pcp__procedencia", {"ID_PROCEDENCIA", "DESCRICAO"}},
        {"quelm_pcp__familia", {"ID_FAMILIA", "DESCRICAO", "REFERENCIA_RASTREABILIDADE"}},
        {"quelm_pcp__grupo", {"ID_GRUPO", "ID_FAMILIA", "DESCRICAO"}},
        {"quelm_ven__tipo_conservacao", {"ID_TIPO_CONSERVACAO", "DESCRICAO"}},
        {"quelm_mat__material", {"CODIGO_MATERIAL", "DESCRICAO", "UNIDADE"}},
        {"quelm_pcp__familia_materia_prima", {"CODIGO_MATERIAL", "ID_FAMILIA"}},
        {"quelm_ven__produto", {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "ID_GRUPO", "ID_TIPO_CONSERVACAO", "CODIGO_MATERIAL"}},
        {"quelm_pcp__grupo_materia_prima", {"SEQUENCIAL_PRODUTO", "ID_GRUPO"}},
        {"quelm_ven__ordem_venda", {"ID_ORDEM_VENDA", "CODIGO_EMPRESA", "DATA_EMISSAO", "CLIENTE", "ID_DESTINO_ABATE", "PAIS_DESTINO"}},
        {"quelm_pcp__tabela_pcp", {"ID_TABELA_PCP", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "ID_FAMILIA", "DESCRICAO", "ORIGEM", "DATA_PROGRAMACAO"}},
        {"quelm_pcp__item_tabela_pcp", {"ID_ITEM_TABELA_PCP", "ID_TABELA_PCP", "CODIGO_EMPRESA", "SEQUENCIAL_PRODUTO", "ID_ORDEM_VENDA", "RASTREABILIDADE", "DATA_ABATE", "DATA_PRODUCAO", "QUANTIDADE_PLANEJADA"}},
        {"quelm_pcp__lote_entrada", {"ID_LOTE_ENTRADA", "CODIGO_EMPRESA", "ID_LINHA_PRODUCAO", "ID_TABELA_PCP", "ID_ITEM_TABELA_PCP", "SEQUENCIAL_PRODUTO", "ESPECIE_MOVIMENTO", "QUANTIDADE", "PESO", "DATA_PRODUCAO", "DATA_ABATE", "CODIGO_SIF", "PROCEDENCIA", "ID_ITEM_LOTE_DEVOLUCAO", "ID_ITEM_RECEPCAO_PRODUTO"}},
        {"quelm_pec__lote_abate", {"ID_LOTE_ABATE", "CODIGO_EMPRESA", "NUMERO_LOTE", "DATA_ABATE", "ID_DESTINO_ABATE", "QUANTIDADE_ANIMAIS"}},
        {"quelm_pec__registro_abate", {"ID_REGISTRO_ABATE", "CODIGO_EMPRESA", "ID_LOTE_ABATE", "DATA_ABATE", "SEQUENCIA_ABATE", "PESO_CARCACA", "PROCEDENCIA_FINAL", "PROCEDENCIA_FINAL_B"}},
        {"quelm_pec__historico_abertura_camara", {"ID_HISTORICO_ABERTURA_CAMARA", "CODIGO_EMPRESA", "NUMERO_CAMARA", "DATA_ABERTURA", "MATURACAO"}},
        {"quelm_pec__historico_abertura_camara_item", {"ID_HISTORICO_ABERTURA_CAMARA_ITEM", "ID_HISTORICO_ABERTURA_CAMARA", "ID_REGISTRO_ABATE", "BANDA"}},
        {"quelm_pcp__quarteio", {"ID_QUARTEIO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "BANDA", "DATA_QUARTEIO"}},
        {"quelm_ven__recepcao_produto", {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "DATA_RECEPCAO", "NOTA_FISCAL", "ID_DESTINO_ABATE"}},
        {"quelm_pcp__recepcao_item_rastreado", {"ID_RECEPCAO_ITEM_RASTREADO", "ID_RECEPCAO_PRODUTO", "SIF", "DATA_ABATE", "MATURACAO_SANITARIA"}},
        {"quelm_ven__item_recepcao_produto", {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "ID_RECEPCAO_ITEM_RASTREADO", "SEQUENCIAL_PRODUTO", "SIF", "QUANTIDADE", "PESO"}},
        {"quelm_pcp__lote_separacao", {"ID_LOTE_SEPARACAO", "CODIGO_EMPRESA", "DESCRICAO", "DATA_SEPARACAO"}},
        {"quelm_pcp__pre_etiqueta", {"ID_PRE_ETIQUETA", "ID_LOTE_SEPARACAO", "DATA_EMISSAO"}},
        {"quelm_pcp__producao_automatica", {"ID_PRODUCAO_AUTOMATICA", "ID_PRE_ETIQUETA", "ID_LOTE_ENTRADA", "DATA_PRODUCAO"}},
        {"quelm_pcp__item_lote_devolucao", {"ID_ITEM_LOTE_DEVOLUCAO", "CODIGO_EMPRESA", "DATA_DEVOLUCAO", "MOTIVO"}},
        {"quelm_pcp__ordem_producao", {"ID_ORDEM_PRODUCAO", "ID_TABELA_PCP", "ID_PROCEDENCIA", "DATA", "NUMERO_CERTIFICADO", "SIF"}},
        {"quelm_pec__pesagem_desossa", {"ID_PESAGEM_DESOSSA", "ID_ORDEM_PRODUCAO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "SEQUENCIAL_PRODUTO", "DATA_MOVIMENTO", "PESO"}},
    };
    for (const auto &[name, columns] : tables)
        writers_[name] = std::make_unique<TableWriter>(db_, name, columns);
}

void Builder::masterData(const std::string &userName)
{
    auto &empresa = table("quelm_fis__empresa");
    empresa.insert({I(1), std::string("FRIGORÍFICO QUELM S.A. - MATRIZ"), std::string("12.345.678/0001-90"),
                    std::string("BARRETOS"), std::string("SP"), I(1234),
                    companyLogoBmp(QColor(150, 20, 30), QColor(60, 10, 10))});
    empresa.insert({I(2), std::string("FRIGORÍFICO QUELM S.A. - FILIAL GOIÁS"), std::string("12.345.678/0002-71"),
                    std::string("MOZARLÂNDIA"), std::string("GO"), I(2456),
                    companyLogoBmp(QColor(20, 60, 150), QColor(10, 20, 70))});
    empresa.insert({I(3), std::string("QUELM DISTRIBUIDORA LTDA"), std::string("98.765.432/0001-10"),
                    std::string("SÃO PAULO"), std::string("SP"), kNull, kNull});

    auto &permitted = table("sys__user_companies");
    for (I c = 1; c <= 3; ++c)
        permitted.insert({userName, c});

    auto &pais = table("quelm_fis__pais");
    const std::vector<std::pair<const char *, const char *>> countries = {
        {"BR", "BRASIL"}, {"US", "ESTADOS UNIDOS"}, {"CN", "CHINA"}, {"CL", "CHILE"},
        {"SA", "ARÁBIA SAUDITA"}, {"RU", "RÚSSIA"}, {"DE", "ALEMANHA"}, {"HK", "HONG KONG"}};
    for (std::size_t i = 0; i < countries.size(); ++i)
        pais.insert({I(i + 1), std::string(countries[i].first), std::string(countries[i].second)});

    auto &destino = table("quelm_pec__destino_abate");
    struct D { const char *sigla, *descricao, *tipo; I ativo; Value prioridade, classificado, classificacao; };
    const std::vector<D> destinations = {
        {"UE", "UNIÃO EUROPÉIA", "D", 1, I(1), I(1), std::string("UE")},
        {"EUA", "ESTADOS UNIDOS", "D", 1, I(2), I(1), std::string("EUA")},
        {"CHN", "CHINA", "D", 1, I(3), I(1), std::string("CHN")},
        {"CHI", "CHILE", "D", 1, I(4), I(1), std::string("CHI")},
        {"LST", "LISTA GERAL", "D", 1, I(5), I(1), std::string("LG")},
        {"MI", "MERCADO INTERNO", "D", 1, I(9), I(0), kNull},
        {"RUS", "RÚSSIA", "D", 0, I(6), I(1), std::string("RUS")},
        {"HIL", "COTA HILTON", "D", 0, I(7), I(1), std::string("HIL")},
        {"CONS", "CONSERVA", "C", 1, kNull, I(0), kNull},
        {"GRAX", "GRAXARIA", "G", 1, kNull, I(0), kNull},
    };
    for (std::size_t i = 0; i < destinations.size(); ++i) {
        const D &d = destinations[i];
        destino.insert({I(i + 1), std::string(d.sigla), std::string(d.descricao), std::string(d.tipo), d.ativo,
                        d.prioridade, d.classificado, d.classificacao});
    }

    // Company 1 prints the emission date and declassifies carcass sides one by one;
    // company 2 does neither; company 3 keeps no parameters at all.
    auto &parametros = table("quelm_pec__parametros");
    parametros.insert({I(1), I(1), I(1)});
    parametros.insert({I(2), I(0), I(0)});

    auto &linha = table("quelm_pcp__linha_producao");
    linha.insert({I(1), I(1), std::string("DESOSSA 1"), std::string("D"), I(1), kNull, kNull});
    linha.insert({I(2), I(1), std::string("DESOSSA 2 - EXPORTAÇÃO"), std::string("D"), I(1), I(4321), std::string("BARRETOS II - SP")});
    linha.insert({I(3), I(1), std::string("ABATE BOVINOS"), std::string("M"), I(1), kNull, kNull});
    linha.insert({I(4), I(1), std::string("DESOSSA ANTIGA"), std::string("D"), I(0), kNull, kNull});
    linha.insert({I(5), I(2), std::string("DESOSSA GOIÁS"), std::string("D"), I(1), kNull, std::string("MOZARLÂNDIA - PLANTA 2")});
    linha.insert({I(6), I(2), std::string("ABATE GOIÁS"), std::string("M"), I(1), kNull, kNull});
    linha.insert({I(7), I(3), std::string("ENTREPOSTO SÃO PAULO"), std::string("D"), I(0), kNull, kNull});
    lineSif_ = {{1, 1234}, {2, 4321}, {3, 1234}, {4, 1234}, {5, 2456}, {6, 2456}, {7, 0}};

    companies_ = {{1, 1234, {1, 2}, 3, 2}, {2, 2456, {5}, 6, 1}};

    auto &procedencia = table("quelm_pcp__procedencia");
    procedencia.insert({kProcedenciaPropria, std::string("ABATE PRÓPRIO")});
    procedencia.insert({kProcedenciaTerceiros, std::string("RECEBIMENTO DE TERCEIROS")});
    procedencia.insert({kProcedenciaTransferencia, std::string("TRANSFERÊNCIA ENTRE FILIAIS")});

    auto &familia = table("quelm_pcp__familia");
    familia.insert({I(1), std::string("TRASEIRO"), I(Traseiro)});
    familia.insert({I(2), std::string("PONTA DE AGULHA"), I(PontaAgulha)});
    familia.insert({I(3), std::string("DIANTEIRO"), I(Dianteiro)});
    familia.insert({kFamilySubprodutos, std::string("SUBPRODUTOS"), kNull});
    familia.insert({kFamilyMateriaPrima, std::string("MATÉRIA-PRIMA"), kNull});

    auto &grupo = table("quelm_pcp__grupo");
    const std::vector<std::tuple<I, I, const char *>> groups = {
        {11, 1, "TRASEIRO RESFRIADO"}, {12, 1, "TRASEIRO CONGELADO"}, {13, 1, "MP TRASEIRO"},
        {21, 2, "PONTA DE AGULHA RESFRIADA"}, {22, 2, "MP PONTA DE AGULHA"},
        {31, 3, "DIANTEIRO RESFRIADO"}, {32, 3, "DIANTEIRO CONGELADO"}, {33, 3, "MP DIANTEIRO"},
        {41, 4, "MIÚDOS E SUBPRODUTOS"}, {42, 4, "MP RECORTES"}, {51, 5, "QUARTOS COM OSSO"}};
    std::map<I, I> familyOfGroup;
    for (const auto &[id, fam, desc] : groups) {
        grupo.insert({id, fam, std::string(desc)});
        familyOfGroup[id] = fam;
    }

    auto &conservacao = table("quelm_ven__tipo_conservacao");
    conservacao.insert({I(1), std::string("RESFRIADO")});
    conservacao.insert({I(2), std::string("CONGELADO")});
    conservacao.insert({I(3), std::string("MATURADO A VÁCUO")});
    conservacao.insert({I(4), kNull});

    auto &material = table("quelm_mat__material");
    const std::vector<std::pair<I, const char *>> materials = {
        {1, "TRASEIRO BOVINO"}, {2, "PONTA DE AGULHA BOVINA"}, {3, "DIANTEIRO BOVINO"}, {4, "RECORTE BOVINO"},
        {10, "CORTE BOVINO RESFRIADO"}, {11, "CORTE BOVINO CONGELADO"}, {12, "SUBPRODUTO BOVINO"}};
    for (const auto &[code, desc] : materials)
        material.insert({code, std::string(desc), std::string("KG")});

    // The quarters' materials belong to their raw-material family; trimmings have none.
    auto &fmp = table("quelm_pcp__familia_materia_prima");
    fmp.insert({I(1), I(1)});
    fmp.insert({I(2), I(2)});
    fmp.insert({I(3), I(3)});

    auto &produto = table("quelm_ven__produto");
    struct P { I code; const char *desc; I group; I conservation; I material; };
    const std::vector<P> products = {
        {9001, "TRASEIRO BOVINO COM OSSO", 51, 1, 1},
        {9002, "PONTA DE AGULHA BOVINA COM OSSO", 51, 1, 2},
        {9003, "DIANTEIRO BOVINO COM OSSO", 51, 1, 3},
        {9010, "RECORTE BOVINO", 42, 1, 4},
        {1001, "PICANHA BOVINA", 11, 1, 10},
        {1002, "CONTRA FILÉ BOVINO", 11, 1, 10},
        {1003, "FILÉ MIGNON BOVINO", 11, 3, 10},
        {1004, "ALCATRA BOVINA", 11, 1, 10},
        {1005, "COXÃO MOLE BOVINO", 12, 2, 11},
        {1006, "COXÃO DURO BOVINO", 12, 2, 11},
        {1007, "PATINHO BOVINO", 12, 2, 11},
        {1008, "MAMINHA BOVINA", 11, 1, 10},
        {2001, "COSTELA BOVINA", 21, 1, 10},
        {2002, "FRALDINHA BOVINA", 21, 1, 10},
        {2003, "VAZIO BOVINO", 21, 3, 10},
        {3001, "ACÉM BOVINO", 31, 1, 10},
        {3002, "PALETA BOVINA", 31, 1, 10},
        {3003, "PEITO BOVINO", 32, 2, 11},
        {3004, "MÚSCULO BOVINO", 32, 2, 11},
        {3005, "CUPIM BOVINO", 31, 4, 10},
        {4001, "SEBO BOVINO", 41, 1, 12},
        {4002, "OSSO BOVINO", 41, 2, 12},
        {4003, "RETALHO BOVINO", 41, 2, 12},
        {4999, nullptr, 41, 1, 12},  // registered without a description
    };
    I seq = 1;
    for (const P &p : products) {
        produto.insert({seq, p.code, p.desc ? std::string(p.desc) : std::string(), p.group, p.conservation, p.material});
        const Product product{seq, p.code, familyOfGroup[p.group]};
        if (p.code >= 9001 && p.code <= 9003)
            quarterProducts_.push_back(seq);
        else if (p.code == 9010)
            recorteProduct_ = seq;
        else if (p.desc) {
            cutsByFamily_[product.family].push_back(product);
            allCuts_.push_back(product);
        }
        ++seq;
    }

    auto &gm = table("quelm_pcp__grupo_materia_prima");
    gm.insert({quarterProducts_[0], I(13)});
    gm.insert({quarterProducts_[1], I(22)});
    gm.insert({quarterProducts_[2], I(33)});
    gm.insert({recorteProduct_, I(42)});
}

void Builder::salesOrders()
{
    auto &ov = table("quelm_ven__ordem_venda");
    // Destination and country of each order: every certification, active and
    // inactive, with and without a country, and plain domestic orders.
    const std::vector<std::pair<I, I>> kinds = {{1, 7}, {2, 2}, {0, 0}, {3, 3}, {4, 4}, {6, 1}, {5, 5},
                                                {7, 6}, {0, 1}, {8, 7}, {2, 0}, {1, 8}};
    const std::vector<const char *> clients = {"CARNES DO VALE LTDA", "EUROMEAT GMBH", "ATLANTIC BEEF INC",
                                               "SUPERMERCADOS BOA COMPRA", "PACIFIC FOODS CO", "AL WATANIA TRADING"};
    I id = 1;
    for (const Company &c : companies_) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const auto [dest, country] = kinds[k];
            ov.insert({id, c.code, dateText(firstDay_.addDays(-10 + static_cast<int>(k % 5))),
                       std::string(clients[(k + c.code) % clients.size()]),
                       dest ? Value(dest) : kNull, country ? Value(country) : kNull});
            salesOrdersByCompany_[c.code].push_back(id);
            salesOrderDestination_[id] = dest;
            ++id;
        }
    }
}

void Builder::slaughterDay(const Company &c, const QDate &day)
{
    auto &order = table("quelm_pcp__tabela_pcp");
    auto &item = table("quelm_pcp__item_tabela_pcp");
    auto &lote = table("quelm_pcp__lote_entrada");
    auto &loteAbate = table("quelm_pec__lote_abate");
    auto &registro = table("quelm_pec__registro_abate");
    auto &camara = table("quelm_pec__historico_abertura_camara");
    auto &camaraItem = table("quelm_pec__historico_abertura_camara_item");
    auto &quarteio = table("quelm_pcp__quarteio");

    const std::string slaughterDate = dateText(day);
    const I slaughterOrder = nextSlaughterOrder_++;
    order.insert({slaughterOrder, c.code, c.slaughterLine, kNull, "ABATE " + day.toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
                  std::string("P"), slaughterDate});
    // One item per quarter product, and one for trimmings.
    std::vector<I> items;
    for (I product : quarterProducts_) {
        items.push_back(nextItem_);
        item.insert({nextItem_++, slaughterOrder, c.code, product, kNull, kNull, slaughterDate, slaughterDate,
                     I(profile_.animalsPerDay * 2)});
    }
    const I recorteItem = nextItem_++;
    item.insert({recorteItem, slaughterOrder, c.code, recorteProduct_, kNull, kNull, slaughterDate, slaughterDate, kNull});

    // Two chambers a day: the first matures its carcasses, the second does not.
    const std::vector<I> chambers = {nextChamber_, nextChamber_ + 1};
    camara.insert({nextChamber_++, c.code, I(1), dateTimeText(day.addDays(1), 6 * 3600), I(1)});
    camara.insert({nextChamber_++, c.code, I(2), dateTimeText(day.addDays(1), 6 * 3600 + 1800),
                   (slaughterLotCount_ % 3 == 2) ? kNull : Value(I(0))});

    const int lotSize = std::max(2, profile_.animalsPerDay / 4);
    I slaughterLot = 0;
    for (int a = 0; a < profile_.animalsPerDay; ++a) {
        if (a % lotSize == 0) {
            slaughterLot = nextSlaughterLot_++;
            const I n = slaughterLotCount_++;
            const Value destination = (n % 4 == 3) ? kNull : Value(kExportDestinations[n % kExportDestinations.size()]);
            loteAbate.insert({slaughterLot, c.code, I(a / lotSize + 1), slaughterDate, destination,
                              I(std::min(lotSize, profile_.animalsPerDay - a))});
        }
        const I animal = nextAnimal_++;
        const I n = animalCount_++;
        // Some carcasses are finally classified for another market; side B may
        // be declassified on its own.
        Value finalA = kNull, finalB = kNull;
        if (n % 3 == 1) {
            const I dest = kExportDestinations[(n / 3) % kExportDestinations.size()];
            finalA = dest;
            finalB = (n % 6 == 1) ? I(6) : dest;  // side B down to the domestic market
        }
        registro.insert({animal, c.code, slaughterLot, slaughterDate, I(a + 1),
                         kilos(random_.between(220000, 340000)), finalA, finalB});
        if (n % 19 != 7) {  // a few carcasses skip the chamber history
            const I chamber = chambers[n % 2];
            camaraItem.insert({nextChamberItem_++, chamber, animal, I(1)});
            camaraItem.insert({nextChamberItem_++, chamber, animal, I(2)});
        }
        for (I side = 1; side <= 2; ++side) {
            for (int q = Traseiro; q <= Dianteiro; ++q) {
                if (q == PontaAgulha && n % 10 >= 7)
                    continue;  // left on the hindquarter
                const I lot = nextLot_++;
                const I l = lotCount_++;
                const I grams = q == Traseiro ? random_.between(48000, 68000)
                              : q == Dianteiro ? random_.between(40000, 58000) : random_.between(14000, 22000);
                lote.insert({lot, c.code, c.slaughterLine, slaughterOrder, items[q - 1], productFor(Quarter(q)),
                             std::string("PRO"), I(1), kilos(grams), slaughterDate, slaughterDate,
                             (l % 10 == 3) ? kNull : Value(c.sif),
                             (l % 9 == 4) ? Value(kExportDestinations[l % kExportDestinations.size()]) : kNull,
                             kNull, kNull});
                quarteio.insert({nextQuartering_++, lot, animal, side, slaughterDate});
                pending_[c.code][q].push_back({lot, animal, grams, 0, false, productFor(Quarter(q))});
            }
        }
    }
    // Trimmings: stock lots that are not quarters.
    for (int r = 0; r < 1 + profile_.animalsPerDay / 10; ++r) {
        const I lot = nextLot_++;
        ++lotCount_;
        const I grams = random_.between(10000, 25000);
        lote.insert({lot, c.code, c.slaughterLine, slaughterOrder, recorteItem, recorteProduct_, std::string("PRO"),
                     kNull, kilos(grams), slaughterDate, slaughterDate, c.sif, kNull, kNull, kNull});
        pendingRecortes_[c.code].push_back({lot, 0, grams, 0, false, recorteProduct_});
    }
}

void Builder::receiptsDay(const Company &c, const QDate &day)
{
    auto &recepcao = table("quelm_ven__recepcao_produto");
    auto &rastreado = table("quelm_pcp__recepcao_item_rastreado");
    auto &itemRecepcao = table("quelm_ven__item_recepcao_produto");
    auto &lote = table("quelm_pcp__lote_entrada");
    auto &quarteio = table("quelm_pcp__quarteio");

    const I receipt = nextReceipt_++;
    const I r = receiptCount_++;
    recepcao.insert({receipt, c.code, dateTimeText(day, 14 * 3600), I(50000 + receipt),
                     kExportDestinations[r % kExportDestinations.size()]});
    const I sisterSif = c.code == 1 ? 2456 : 1234;
    const std::vector<I> senders = {sisterSif, 3501, 4102};
    const std::string slaughterDate = dateText(day.addDays(-1));
    for (int s = 0; s < profile_.receivedSidesPerDay; ++s) {
        const I traced = nextTraced_++;
        const I sender = senders[traced % senders.size()];
        const Value maturation = (traced % 3 == 2) ? kNull : Value(I(traced % 3 == 0 ? 1 : 0));
        rastreado.insert({traced, receipt, sender, slaughterDate, maturation});
        const I side = 1 + traced % 2;
        for (int q = Traseiro; q <= Dianteiro; ++q) {
            const I itemId = nextReceiptItem_++;
            const I grams = q == Traseiro ? random_.between(48000, 68000)
                          : q == Dianteiro ? random_.between(40000, 58000) : random_.between(14000, 22000);
            itemRecepcao.insert({itemId, receipt, traced, productFor(Quarter(q)),
                                 (itemId % 4 == 0) ? Value(sender) : kNull, I(1), kilos(grams)});
            const I lot = nextLot_++;
            ++lotCount_;
            lote.insert({lot, c.code, kNull, kNull, kNull, productFor(Quarter(q)), std::string("REC"), I(1),
                         kilos(grams), dateText(day), slaughterDate, sender, kNull, kNull, itemId});
            quarteio.insert({nextQuartering_++, lot, kNull, side, dateText(day)});
            pending_[c.code][q].push_back({lot, 0, grams, sender, sender == sisterSif, productFor(Quarter(q))});
        }
    }
}

I Builder::outputLot(const Company &c, I line, I order, I item, const Product &p, const QDate &day, I salesOrder)
{
    auto &lote = table("quelm_pcp__lote_entrada");
    const I lot = nextLot_++;
    const I l = lotCount_++;
    const QDate production = (l % 6 == 5) ? day.addDays(1) : day;  // boxes closed after midnight
    const I pieces = random_.between(1, 12);
    const I grams = pieces * random_.between(1200, 2600);
    lote.insert({lot, c.code, line, order, item, p.seq, std::string("PRO"), pieces, kilos(grams), dateText(production),
                 dateText(day.addDays(l % 8 == 0 ? -2 : -1)), lineSif_[line], kNull, kNull, kNull});

    // Lots for export certifications go to separation lots through a pre-label
    // and the automatic-production record that consumed it.
    const I destination = salesOrder ? salesOrderDestination_[salesOrder] : 0;
    const bool export_ = destination >= 1 && destination <= 5;
    if (export_ && l % 3 != 0) {
        auto &sep = separationLotsToday_[c.code];
        if (sep.empty()) {
            auto &separacao = table("quelm_pcp__lote_separacao");
            for (int k = 0; k < 2; ++k) {
                const I id = nextSeparation_++;
                separacao.insert({id, c.code, fmt("LOTE SEPARAÇÃO %04lld", id), dateText(day)});
                sep.push_back(id);
            }
        }
        auto &pre = table("quelm_pcp__pre_etiqueta");
        auto &automatica = table("quelm_pcp__producao_automatica");
        const I label = nextPreLabel_++;
        pre.insert({label, sep[static_cast<std::size_t>(l) % sep.size()], dateTimeText(day, 5 * 3600)});
        automatica.insert({nextAutomatic_++, label, lot, dateText(production)});
    }

    // Now and then a box comes back, or a box of the same cut is received from
    // another plant into the order: both are stock lots the output must skip.
    if (l % 37 == 7) {
        auto &devolucao = table("quelm_pcp__item_lote_devolucao");
        const I ret = nextReturn_++;
        devolucao.insert({ret, c.code, dateText(day.addDays(2)), std::string("AVARIA NA EMBALAGEM")});
        ++lotCount_;
        lote.insert({nextLot_++, c.code, line, order, item, p.seq, std::string("DEV"), pieces, kilos(grams),
                     dateText(production), dateText(day.addDays(-1)), lineSif_[line], kNull, ret, kNull});
    }
    if (l % 53 == 11) {
        auto &recepcao = table("quelm_ven__recepcao_produto");
        auto &itemRecepcao = table("quelm_ven__item_recepcao_produto");
        const I receipt = nextReceipt_++;
        recepcao.insert({receipt, c.code, dateTimeText(day, 9 * 3600), I(70000 + receipt), kNull});
        const I itemId = nextReceiptItem_++;
        itemRecepcao.insert({itemId, receipt, kNull, p.seq, I(3501), pieces, kilos(grams)});
        ++lotCount_;
        lote.insert({nextLot_++, c.code, line, order, item, p.seq, std::string("REC"), pieces, kilos(grams),
                     dateText(production), dateText(day.addDays(-2)), I(3501), kNull, kNull, itemId});
    }
    return lot;
}

void Builder::deboningOrder(const Company &c, I line, const QDate &day, I family,
                            std::vector<QuarterLot> &input, std::vector<QuarterLot> &recortes)
{
    auto &order = table("quelm_pcp__tabela_pcp");
    auto &item = table("quelm_pcp__item_tabela_pcp");
    auto &opRecord = table("quelm_pcp__ordem_producao");
    auto &pesagem = table("quelm_pec__pesagem_desossa");

    const I id = nextOrder_++;
    const I k = orderCount_++;
    const bool plannedOnly = (k % 11 == 5);     // not started: neither input nor output
    const bool withoutOutput = (k % 7 == 3);    // weighed, but no box closed yet
    static const char *const kFamilyNames[] = {"MISTA", "TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO", "SUBPRODUTOS"};
    order.insert({id, c.code, line, family ? Value(family) : kNull,
                  std::string("DESOSSA ") + kFamilyNames[family <= 4 ? family : 0] + " " +
                      day.toString(QStringLiteral("dd/MM")).toStdString(),
                  std::string("P"), dateText(day)});

    // Items: distinct cuts of the order's family.
    const std::vector<Product> &pool = (family >= 1 && family <= 4) ? cutsByFamily_[family] : allCuts_;
    std::vector<Product> cuts = pool;
    for (std::size_t i = cuts.size(); i > 1; --i)
        std::swap(cuts[i - 1], cuts[static_cast<std::size_t>(random_.between(0, static_cast<I>(i) - 1))]);
    const int itemCount = std::min<int>(static_cast<int>(cuts.size()),
                                        static_cast<int>(random_.between(profile_.itemsMin, profile_.itemsMax)));
    const auto &orders = salesOrdersByCompany_[c.code];
    for (int i = 0; i < itemCount; ++i) {
        const I itemId = nextItem_++;
        const I n = itemCount_++;
        const I salesOrder = (n % 4 == 0) ? 0 : orders[static_cast<std::size_t>(n) % orders.size()];
        const I sif = lineSif_[line];
        const Value stored = (n % 5 == 1)
            ? Value(fmt("%04lld", sif) + day.addDays(-1).toString(QStringLiteral("ddMMyy")).toStdString())
            : kNull;
        item.insert({itemId, id, c.code, cuts[i].seq, salesOrder ? Value(salesOrder) : kNull, stored,
                     (n % 7 == 6) ? kNull : Value(dateText(day.addDays(-1))), dateText(day),
                     I(random_.between(50, 400))});
        if (plannedOnly || withoutOutput)
            continue;
        const I lots = random_.between(profile_.lotsMin, profile_.lotsMax);
        for (I b = 0; b < lots; ++b)
            outputLot(c, line, id, itemId, cuts[i], day, salesOrder);
    }
    if (plannedOnly)
        return;

    // Input: the order weighs the quarters of its family, trimmings when it has
    // no quarter reference.
    std::map<I, I> records;  // procedencia -> production-order record
    auto recordFor = [&](I procedencia, I sif) {
        auto it = records.find(procedencia);
        if (it != records.end())
            return it->second;
        const I rec = nextOpRecord_++;
        const Value certificate = (rec % 9 == 8) ? kNull
            : Value(fmt("CSN %06lld/", rec) + day.toString(QStringLiteral("yyyy")).toStdString());
        Value recordSif = kNull;
        if (procedencia != kProcedenciaPropria)
            recordSif = sif;
        else if (k % 5 == 2)
            recordSif = c.sif;
        opRecord.insert({rec, id, procedencia, dateText(day), certificate, recordSif});
        records[procedencia] = rec;
        return rec;
    };
    int seconds = 5 * 3600 + static_cast<int>(random_.between(0, 1800));
    auto weigh = [&](const QuarterLot &lot) {
        const I procedencia = lot.animal ? kProcedenciaPropria
                            : lot.sisterPlant ? kProcedenciaTransferencia
                            : lot.sif ? kProcedenciaTerceiros : kProcedenciaPropria;
        const I rec = recordFor(procedencia, lot.sif);
        const I w = weighingCount_++;
        seconds = std::min(seconds + static_cast<int>(random_.between(20, 90)), 23 * 3600);
        pesagem.insert({nextWeighing_++, rec, lot.lot, lot.animal ? Value(lot.animal) : kNull, lot.product,
                        dateTimeText(day, seconds), (w % 97 == 13) ? kNull : Value(kilos(lot.grams))});
    };
    for (const QuarterLot &lot : input)
        weigh(lot);
    for (const QuarterLot &lot : recortes)
        weigh(lot);
}

void Builder::deboningDay(const Company &c, const QDate &day)
{
    auto &quarters = pending_[c.code];
    auto &recortes = pendingRecortes_[c.code];
    separationLotsToday_[c.code].clear();

    // Orders of the day and their families, in a fixed rotation that also
    // yields mixed orders (no family) and orders of a family without quarters.
    static const I kRotation[] = {1, 3, 2, 1, 3, 0, 1, kFamilySubprodutos};
    struct Planned { I line; I family; };
    std::vector<Planned> planned;
    for (I line : c.deboningLines)
        for (int o = 0; o < profile_.ordersPerLinePerDay; ++o)
            planned.push_back({line, kRotation[(orderCount_ + planned.size()) % 8]});

    // Share the quarters of each type among the orders of that family; the
    // orders without a quarter reference share the trimmings. Quarters of a
    // type no order of the day debones stay in stock.
    std::map<I, int> ordersOfFamily;
    for (const Planned &p : planned)
        ++ordersOfFamily[p.family];
    std::map<I, int> seen;
    for (const Planned &p : planned) {
        std::vector<QuarterLot> input, trimmings;
        const int index = seen[p.family]++;
        const int count = ordersOfFamily[p.family];
        if (p.family >= Traseiro && p.family <= Dianteiro) {
            auto &lots = quarters[static_cast<int>(p.family)];
            const std::size_t from = lots.size() * index / count, to = lots.size() * (index + 1) / count;
            input.assign(lots.begin() + static_cast<std::ptrdiff_t>(from), lots.begin() + static_cast<std::ptrdiff_t>(to));
        } else {
            const std::size_t from = recortes.size() * index / count, to = recortes.size() * (index + 1) / count;
            trimmings.assign(recortes.begin() + static_cast<std::ptrdiff_t>(from), recortes.begin() + static_cast<std::ptrdiff_t>(to));
        }
        deboningOrder(c, p.line, day, p.family, input, trimmings);
    }
    quarters.clear();
    recortes.clear();
}

void Builder::inactiveLineHistory()
{
    // The old deboning line still holds the orders it made before it stopped.
    const Company &c = companies_.front();
    const QDate day = firstDay_.addDays(-60);
    std::vector<QuarterLot> none, noTrimmings;
    deboningOrder(c, 4, day, Traseiro, none, noTrimmings);
}

RowCounts Builder::run(const std::string &userName)
{
    declareTables();
    masterData(userName);
    salesOrders();
    inactiveLineHistory();
    for (QDate day = firstDay_.addDays(-1); day <= lastDay_; day = day.addDays(1)) {
        for (const Company &c : companies_) {
            if (day >= firstDay_)
                deboningDay(c, day);
            if (day < lastDay_) {
                slaughterDay(c, day);
                receiptsDay(c, day);
            }
        }
    }
    RowCounts counts;
    for (const auto &[name, writer] : writers_)
        counts[name] = writer->rowCount();
    return counts;
}

}  // namespace

QDate firstProductionDay(const DemoOptions &options)
{
    return options.lastProductionDay.addDays(-(profileFor(options.size).days - 1));
}

PlantGenerator::PlantGenerator(DemoOptions options) : options_(options) {}

RowCounts PlantGenerator::populate(sqlite3 *db, const std::string &userName)
{
    Builder builder(db, options_);
    return builder.run(userName);
}

}  // namespace plantdb::demo
