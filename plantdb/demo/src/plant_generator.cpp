#include "plantdb/demo/plant_generator.h"

#include "master_data.h"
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
    case DemoSize::Tiny:
        return "tiny";
    case DemoSize::Small:
        return "small";
    case DemoSize::Large:
        return "large";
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
    bool everyCutOrder;       // the period ends with a mixed order of every cut
};

Profile profileFor(DemoSize size)
{
    switch (size) {
    case DemoSize::Tiny:
        return {3, 4, 2, 2, 3, 1, 3, 1, false};
    case DemoSize::Small:
        return {7, 30, 3, 3, 4, 3, 6, 4, true};
    case DemoSize::Large:
        return {30, 160, 5, 4, 6, 6, 14, 20, false};
    }
    return {7, 30, 3, 3, 4, 3, 6, 4, true};
}

std::string dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

std::string dateTimeText(const QDate &d, int secondsOfDay)
{
    const QTime t = QTime(0, 0).addSecs(secondsOfDay);
    return (d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss"))).toStdString();
}

std::string fmt(const char *pattern, I a, I b = 0)
{
    return QString::asprintf(pattern, static_cast<long long>(a), static_cast<long long>(b)).toStdString();
}

double kilos(I grams)
{
    return static_cast<double>(grams) / 1000.0;
}

const std::vector<I> kExportDestinations = {1, 2, 3, 4, 5};  // active, type 'D', not MI

struct Company {
    I code;
    I sif;  // 0: none
    std::vector<I> deboningLines;
    I slaughterLine;  // 0: none
    I sister;         // company that sends it traced carcasses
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
    I sif;  // sending plant, for received lots
    bool sisterPlant;
    I product;
};

class Builder {
public:
    Builder(sqlite3 *db, const DemoOptions &options)
        : db_(db),
          profile_(profileFor(options.size)),
          random_(options.seed),
          lastDay_(options.lastProductionDay)
    {
        if (!lastDay_.isValid())
            throw std::invalid_argument("the demo plant needs a valid last production day");
        firstDay_ = lastDay_.addDays(-(profile_.days - 1));
    }

    RowCounts run(const std::string &userName);

private:
    // The writer of one table, made on first use.
    TableWriter &table(const std::string &name)
    {
        auto &writer = writers_[name];
        if (!writer)
            writer = std::make_unique<TableWriter>(db_, name);
        return *writer;
    }

    void write(const TableRows &rows);
    void masterData(const std::string &userName);
    void products(const std::map<I, I> &familyOfGroup);
    void salesOrders();
    void slaughterDay(const Company &c, const QDate &day);
    void receiptsDay(const Company &c, const QDate &day);
    void deboningDay(const Company &c, const QDate &day);
    void deboningOrder(const Company &c, I line, const QDate &day, I family, std::vector<QuarterLot> &input,
        std::vector<QuarterLot> &recortes, bool everyCut = false);
    void inactiveLineHistory();
    void everyCutOrder();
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

void Builder::write(const TableRows &rows)
{
    TableWriter &writer = table(rows.table);
    std::vector<Field> row;
    for (const std::vector<Value> &values : rows.rows) {
        row.clear();
        for (std::size_t i = 0; i < rows.columns.size(); ++i)
            row.push_back({rows.columns[i], values.at(i)});
        writer.insert(row);
    }
}

void Builder::masterData(const std::string &userName)
{
    std::map<I, I> familyOfGroup;
    for (const TableRows &rows : masterTables(userName)) {
        write(rows);
        if (std::string_view(rows.table) == "quelm_pcp__grupo")
            for (const std::vector<Value> &group : rows.rows)
                familyOfGroup[std::get<I>(group.at(0))] = std::get<I>(group.at(1));
    }
    lineSif_ = {{1, 1234}, {2, 4321}, {3, 1234}, {4, 1234}, {5, 2456}, {6, 2456}, {7, 0}};

    companies_ = {{1, 1234, {1, 2}, 3, 2}, {2, 2456, {5}, 6, 1}};
    products(familyOfGroup);
}

void Builder::products(const std::map<I, I> &familyOfGroup)
{
    auto &produto = table("quelm_ven__produto");
    struct P {
        I code;
        const char *desc;
        I group;
        I conservation;
        I material;
    };
    const std::vector<P> rows = {
        {9001, "TRASEIRO BOVINO COM OSSO", 51, 1, 1}, {9002, "PONTA DE AGULHA BOVINA COM OSSO", 51, 1, 2},
        {9003, "DIANTEIRO BOVINO COM OSSO", 51, 1, 3}, {9010, "RECORTE BOVINO", 42, 1, 4},
        {1001, "PICANHA BOVINA", 11, 1, 10}, {1002, "CONTRA FILÉ BOVINO", 11, 1, 10},
        {1003, "FILÉ MIGNON BOVINO", 11, 3, 10}, {1004, "ALCATRA BOVINA", 11, 1, 10},
        {1005, "COXÃO MOLE BOVINO", 12, 2, 11}, {1006, "COXÃO DURO BOVINO", 12, 2, 11},
        {1007, "PATINHO BOVINO", 12, 2, 11}, {1008, "MAMINHA BOVINA", 11, 1, 10},
        {2001, "COSTELA BOVINA", 21, 1, 10}, {2002, "FRALDINHA BOVINA", 21, 1, 10},
        {2003, "VAZIO BOVINO", 21, 3, 10}, {3001, "ACÉM BOVINO", 31, 1, 10},
        {3002, "PALETA BOVINA", 31, 1, 10}, {3003, "PEITO BOVINO", 32, 2, 11},
        {3004, "MÚSCULO BOVINO", 32, 2, 11}, {3005, "CUPIM BOVINO", 31, 4, 10},
        {4001, "SEBO BOVINO", 41, 1, 12}, {4002, "OSSO BOVINO", 41, 2, 12},
        {4003, "RETALHO BOVINO", 41, 2, 12}, {4999, nullptr, 41, 1, 12},  // registered without a description
    };
    I seq = 1;
    for (const P &p : rows) {
        produto.insert({{"SEQUENCIAL_PRODUTO", seq}, {"CODIGO_PRODUTO", p.code},
            {"DESCRICAO", p.desc ? std::string(p.desc) : std::string()}, {"ID_GRUPO", p.group},
            {"ID_TIPO_CONSERVACAO", p.conservation}, {"CODIGO_MATERIAL", p.material}});
        const Product product{seq, p.code, familyOfGroup.at(p.group)};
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
    gm.insert({{"SEQUENCIAL_PRODUTO", quarterProducts_[0]}, {"ID_GRUPO", I(13)}});
    gm.insert({{"SEQUENCIAL_PRODUTO", quarterProducts_[1]}, {"ID_GRUPO", I(22)}});
    gm.insert({{"SEQUENCIAL_PRODUTO", quarterProducts_[2]}, {"ID_GRUPO", I(33)}});
    gm.insert({{"SEQUENCIAL_PRODUTO", recorteProduct_}, {"ID_GRUPO", I(42)}});
}

void Builder::salesOrders()
{
    auto &ov = table("quelm_ven__ordem_venda");
    // Destination and country of each order: every certification, active and
    // inactive, with and without a country, and plain domestic orders.
    const std::vector<std::pair<I, I>> kinds
        = {{1, 7}, {2, 2}, {0, 0}, {3, 3}, {4, 4}, {6, 1}, {5, 5}, {7, 6}, {0, 1}, {8, 7}, {2, 0}, {1, 8}};
    const std::vector<const char *> clients = {"CARNES DO VALE LTDA", "EUROMEAT GMBH", "ATLANTIC BEEF INC",
        "SUPERMERCADOS BOA COMPRA", "PACIFIC FOODS CO", "AL WATANIA TRADING"};
    I id = 1;
    for (const Company &c : companies_) {
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            const auto [dest, country] = kinds[k];
            ov.insert({{"ID_ORDEM_VENDA", id}, {"CODIGO_EMPRESA", c.code},
                {"DATA_EMISSAO", dateText(firstDay_.addDays(-10 + static_cast<int>(k % 5)))},
                {"CLIENTE", std::string(clients[(k + c.code) % clients.size()])},
                {"ID_DESTINO_ABATE", dest ? Value(dest) : kNull},
                {"PAIS_DESTINO", country ? Value(country) : kNull}});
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
    order.insert({{"ID_TABELA_PCP", slaughterOrder}, {"CODIGO_EMPRESA", c.code},
        {"ID_LINHA_PRODUCAO", c.slaughterLine}, {"ID_FAMILIA", kNull},
        {"DESCRICAO", "ABATE " + day.toString(QStringLiteral("dd/MM/yyyy")).toStdString()},
        {"ORIGEM", std::string("P")}, {"DATA_PROGRAMACAO", slaughterDate}});
    // One item per quarter product, and one for trimmings.
    std::vector<I> items;
    for (I product : quarterProducts_) {
        items.push_back(nextItem_);
        item.insert({{"ID_ITEM_TABELA_PCP", nextItem_++}, {"ID_TABELA_PCP", slaughterOrder},
            {"CODIGO_EMPRESA", c.code}, {"SEQUENCIAL_PRODUTO", product}, {"ID_ORDEM_VENDA", kNull},
            {"RASTREABILIDADE", kNull}, {"DATA_ABATE", slaughterDate}, {"DATA_PRODUCAO", slaughterDate},
            {"QUANTIDADE_PLANEJADA", I(profile_.animalsPerDay * 2)}});
    }
    const I recorteItem = nextItem_++;
    item.insert({{"ID_ITEM_TABELA_PCP", recorteItem}, {"ID_TABELA_PCP", slaughterOrder},
        {"CODIGO_EMPRESA", c.code}, {"SEQUENCIAL_PRODUTO", recorteProduct_}, {"ID_ORDEM_VENDA", kNull},
        {"RASTREABILIDADE", kNull}, {"DATA_ABATE", slaughterDate}, {"DATA_PRODUCAO", slaughterDate},
        {"QUANTIDADE_PLANEJADA", kNull}});

    // Two chambers a day: the first matures its carcasses, the second does not.
    const std::vector<I> chambers = {nextChamber_, nextChamber_ + 1};
    camara.insert({{"ID_HISTORICO_ABERTURA_CAMARA", nextChamber_++}, {"CODIGO_EMPRESA", c.code},
        {"NUMERO_CAMARA", I(1)}, {"DATA_ABERTURA", dateTimeText(day.addDays(1), 6 * 3600)},
        {"MATURACAO", I(1)}});
    camara.insert({{"ID_HISTORICO_ABERTURA_CAMARA", nextChamber_++}, {"CODIGO_EMPRESA", c.code},
        {"NUMERO_CAMARA", I(2)}, {"DATA_ABERTURA", dateTimeText(day.addDays(1), 6 * 3600 + 1800)},
        {"MATURACAO", (slaughterLotCount_ % 3 == 2) ? kNull : Value(I(0))}});

    const int lotSize = std::max(2, profile_.animalsPerDay / 4);
    I slaughterLot = 0;
    for (int a = 0; a < profile_.animalsPerDay; ++a) {
        if (a % lotSize == 0) {
            slaughterLot = nextSlaughterLot_++;
            const I n = slaughterLotCount_++;
            const Value destination
                = (n % 4 == 3) ? kNull : Value(kExportDestinations[n % kExportDestinations.size()]);
            loteAbate.insert({{"ID_LOTE_ABATE", slaughterLot}, {"CODIGO_EMPRESA", c.code},
                {"NUMERO_LOTE", I(a / lotSize + 1)}, {"DATA_ABATE", slaughterDate},
                {"ID_DESTINO_ABATE", destination},
                {"QUANTIDADE_ANIMAIS", I(std::min(lotSize, profile_.animalsPerDay - a))}});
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
        registro.insert({{"ID_REGISTRO_ABATE", animal}, {"CODIGO_EMPRESA", c.code},
            {"ID_LOTE_ABATE", slaughterLot}, {"DATA_ABATE", slaughterDate}, {"SEQUENCIA_ABATE", I(a + 1)},
            {"PESO_CARCACA", kilos(random_.between(220000, 340000))}, {"PROCEDENCIA_FINAL", finalA},
            {"PROCEDENCIA_FINAL_B", finalB}});
        if (n % 19 != 7) {  // a few carcasses skip the chamber history
            const I chamber = chambers[n % 2];
            camaraItem.insert({{"ID_HISTORICO_ABERTURA_CAMARA_ITEM", nextChamberItem_++},
                {"ID_HISTORICO_ABERTURA_CAMARA", chamber}, {"ID_REGISTRO_ABATE", animal}, {"BANDA", I(1)}});
            camaraItem.insert({{"ID_HISTORICO_ABERTURA_CAMARA_ITEM", nextChamberItem_++},
                {"ID_HISTORICO_ABERTURA_CAMARA", chamber}, {"ID_REGISTRO_ABATE", animal}, {"BANDA", I(2)}});
        }
        for (I side = 1; side <= 2; ++side) {
            for (int q = Traseiro; q <= Dianteiro; ++q) {
                if (q == PontaAgulha && n % 10 >= 7)
                    continue;  // left on the hindquarter
                const I lot = nextLot_++;
                const I l = lotCount_++;
                const I grams = q == Traseiro ? random_.between(48000, 68000)
                    : q == Dianteiro          ? random_.between(40000, 58000)
                                              : random_.between(14000, 22000);
                lote.insert({{"ID_LOTE_ENTRADA", lot}, {"CODIGO_EMPRESA", c.code},
                    {"ID_LINHA_PRODUCAO", c.slaughterLine}, {"ID_TABELA_PCP", slaughterOrder},
                    {"ID_ITEM_TABELA_PCP", items[q - 1]}, {"SEQUENCIAL_PRODUTO", productFor(Quarter(q))},
                    {"ESPECIE_MOVIMENTO", std::string("PRO")}, {"QUANTIDADE", I(1)}, {"PESO", kilos(grams)},
                    {"DATA_PRODUCAO", slaughterDate}, {"DATA_ABATE", slaughterDate},
                    {"CODIGO_SIF", (l % 10 == 3) ? kNull : Value(c.sif)},
                    {"PROCEDENCIA",
                        (l % 9 == 4) ? Value(kExportDestinations[l % kExportDestinations.size()]) : kNull},
                    {"ID_ITEM_LOTE_DEVOLUCAO", kNull}, {"ID_ITEM_RECEPCAO_PRODUTO", kNull}});
                quarteio.insert({{"ID_QUARTEIO", nextQuartering_++}, {"ID_LOTE_ENTRADA", lot},
                    {"ID_REGISTRO_ABATE", animal}, {"BANDA", side}, {"DATA_QUARTEIO", slaughterDate}});
                pending_[c.code][q].push_back({lot, animal, grams, 0, false, productFor(Quarter(q))});
            }
        }
    }
    // Trimmings: stock lots that are not quarters.
    for (int r = 0; r < 1 + profile_.animalsPerDay / 10; ++r) {
        const I lot = nextLot_++;
        ++lotCount_;
        const I grams = random_.between(10000, 25000);
        lote.insert({{"ID_LOTE_ENTRADA", lot}, {"CODIGO_EMPRESA", c.code},
            {"ID_LINHA_PRODUCAO", c.slaughterLine}, {"ID_TABELA_PCP", slaughterOrder},
            {"ID_ITEM_TABELA_PCP", recorteItem}, {"SEQUENCIAL_PRODUTO", recorteProduct_},
            {"ESPECIE_MOVIMENTO", std::string("PRO")}, {"QUANTIDADE", kNull}, {"PESO", kilos(grams)},
            {"DATA_PRODUCAO", slaughterDate}, {"DATA_ABATE", slaughterDate}, {"CODIGO_SIF", c.sif},
            {"PROCEDENCIA", kNull}, {"ID_ITEM_LOTE_DEVOLUCAO", kNull}, {"ID_ITEM_RECEPCAO_PRODUTO", kNull}});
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
    recepcao.insert({{"ID_RECEPCAO_PRODUTO", receipt}, {"CODIGO_EMPRESA", c.code},
        {"DATA_RECEPCAO", dateTimeText(day, 14 * 3600)}, {"NOTA_FISCAL", I(50000 + receipt)},
        {"ID_DESTINO_ABATE", kExportDestinations[r % kExportDestinations.size()]}});
    const I sisterSif = c.code == 1 ? 2456 : 1234;
    const std::vector<I> senders = {sisterSif, 3501, 4102};
    const std::string slaughterDate = dateText(day.addDays(-1));
    for (int s = 0; s < profile_.receivedSidesPerDay; ++s) {
        const I traced = nextTraced_++;
        const I sender = senders[traced % senders.size()];
        const Value maturation = (traced % 3 == 2) ? kNull : Value(I(traced % 3 == 0 ? 1 : 0));
        rastreado.insert({{"ID_RECEPCAO_ITEM_RASTREADO", traced}, {"ID_RECEPCAO_PRODUTO", receipt},
            {"SIF", sender}, {"DATA_ABATE", slaughterDate}, {"MATURACAO_SANITARIA", maturation}});
        const I side = 1 + traced % 2;
        for (int q = Traseiro; q <= Dianteiro; ++q) {
            const I itemId = nextReceiptItem_++;
            const I grams = q == Traseiro ? random_.between(48000, 68000)
                : q == Dianteiro          ? random_.between(40000, 58000)
                                          : random_.between(14000, 22000);
            itemRecepcao.insert({{"ID_ITEM_RECEPCAO_PRODUTO", itemId}, {"ID_RECEPCAO_PRODUTO", receipt},
                {"ID_RECEPCAO_ITEM_RASTREADO", traced}, {"SEQUENCIAL_PRODUTO", productFor(Quarter(q))},
                {"SIF", (itemId % 4 == 0) ? Value(sender) : kNull}, {"QUANTIDADE", I(1)},
                {"PESO", kilos(grams)}});
            const I lot = nextLot_++;
            ++lotCount_;
            lote.insert({{"ID_LOTE_ENTRADA", lot}, {"CODIGO_EMPRESA", c.code}, {"ID_LINHA_PRODUCAO", kNull},
                {"ID_TABELA_PCP", kNull}, {"ID_ITEM_TABELA_PCP", kNull},
                {"SEQUENCIAL_PRODUTO", productFor(Quarter(q))}, {"ESPECIE_MOVIMENTO", std::string("REC")},
                {"QUANTIDADE", I(1)}, {"PESO", kilos(grams)}, {"DATA_PRODUCAO", dateText(day)},
                {"DATA_ABATE", slaughterDate}, {"CODIGO_SIF", sender}, {"PROCEDENCIA", kNull},
                {"ID_ITEM_LOTE_DEVOLUCAO", kNull}, {"ID_ITEM_RECEPCAO_PRODUTO", itemId}});
            quarteio.insert({{"ID_QUARTEIO", nextQuartering_++}, {"ID_LOTE_ENTRADA", lot},
                {"ID_REGISTRO_ABATE", kNull}, {"BANDA", side}, {"DATA_QUARTEIO", dateText(day)}});
            pending_[c.code][q].push_back(
                {lot, 0, grams, sender, sender == sisterSif, productFor(Quarter(q))});
        }
    }
}

I Builder::outputLot(
    const Company &c, I line, I order, I item, const Product &p, const QDate &day, I salesOrder)
{
    auto &lote = table("quelm_pcp__lote_entrada");
    const I lot = nextLot_++;
    const I l = lotCount_++;
    const QDate production = (l % 6 == 5) ? day.addDays(1) : day;  // boxes closed after midnight
    const I pieces = random_.between(1, 12);
    const I grams = pieces * random_.between(1200, 2600);
    lote.insert({{"ID_LOTE_ENTRADA", lot}, {"CODIGO_EMPRESA", c.code}, {"ID_LINHA_PRODUCAO", line},
        {"ID_TABELA_PCP", order}, {"ID_ITEM_TABELA_PCP", item}, {"SEQUENCIAL_PRODUTO", p.seq},
        {"ESPECIE_MOVIMENTO", std::string("PRO")}, {"QUANTIDADE", pieces}, {"PESO", kilos(grams)},
        {"DATA_PRODUCAO", dateText(production)}, {"DATA_ABATE", dateText(day.addDays(l % 8 == 0 ? -2 : -1))},
        {"CODIGO_SIF", lineSif_[line]}, {"PROCEDENCIA", kNull}, {"ID_ITEM_LOTE_DEVOLUCAO", kNull},
        {"ID_ITEM_RECEPCAO_PRODUTO", kNull}});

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
                separacao.insert({{"ID_LOTE_SEPARACAO", id}, {"CODIGO_EMPRESA", c.code},
                    {"DESCRICAO", fmt("LOTE SEPARAÇÃO %04lld", id)}, {"DATA_SEPARACAO", dateText(day)}});
                sep.push_back(id);
            }
        }
        auto &pre = table("quelm_pcp__pre_etiqueta");
        auto &automatica = table("quelm_pcp__producao_automatica");
        const I label = nextPreLabel_++;
        pre.insert(
            {{"ID_PRE_ETIQUETA", label}, {"ID_LOTE_SEPARACAO", sep[static_cast<std::size_t>(l) % sep.size()]},
                {"DATA_EMISSAO", dateTimeText(day, 5 * 3600)}});
        automatica.insert({{"ID_PRODUCAO_AUTOMATICA", nextAutomatic_++}, {"ID_PRE_ETIQUETA", label},
            {"ID_LOTE_ENTRADA", lot}, {"DATA_PRODUCAO", dateText(production)}});
    }

    // Now and then a box comes back, or a box of the same cut is received from
    // another plant into the order: both are stock lots the output must skip.
    if (l % 37 == 7) {
        auto &devolucao = table("quelm_pcp__item_lote_devolucao");
        const I ret = nextReturn_++;
        devolucao.insert({{"ID_ITEM_LOTE_DEVOLUCAO", ret}, {"CODIGO_EMPRESA", c.code},
            {"DATA_DEVOLUCAO", dateText(day.addDays(2))}, {"MOTIVO", std::string("AVARIA NA EMBALAGEM")}});
        ++lotCount_;
        lote.insert({{"ID_LOTE_ENTRADA", nextLot_++}, {"CODIGO_EMPRESA", c.code}, {"ID_LINHA_PRODUCAO", line},
            {"ID_TABELA_PCP", order}, {"ID_ITEM_TABELA_PCP", item}, {"SEQUENCIAL_PRODUTO", p.seq},
            {"ESPECIE_MOVIMENTO", std::string("DEV")}, {"QUANTIDADE", pieces}, {"PESO", kilos(grams)},
            {"DATA_PRODUCAO", dateText(production)}, {"DATA_ABATE", dateText(day.addDays(-1))},
            {"CODIGO_SIF", lineSif_[line]}, {"PROCEDENCIA", kNull}, {"ID_ITEM_LOTE_DEVOLUCAO", ret},
            {"ID_ITEM_RECEPCAO_PRODUTO", kNull}});
    }
    if (l % 53 == 11) {
        auto &recepcao = table("quelm_ven__recepcao_produto");
        auto &itemRecepcao = table("quelm_ven__item_recepcao_produto");
        const I receipt = nextReceipt_++;
        recepcao.insert({{"ID_RECEPCAO_PRODUTO", receipt}, {"CODIGO_EMPRESA", c.code},
            {"DATA_RECEPCAO", dateTimeText(day, 9 * 3600)}, {"NOTA_FISCAL", I(70000 + receipt)},
            {"ID_DESTINO_ABATE", kNull}});
        const I itemId = nextReceiptItem_++;
        itemRecepcao.insert({{"ID_ITEM_RECEPCAO_PRODUTO", itemId}, {"ID_RECEPCAO_PRODUTO", receipt},
            {"ID_RECEPCAO_ITEM_RASTREADO", kNull}, {"SEQUENCIAL_PRODUTO", p.seq}, {"SIF", I(3501)},
            {"QUANTIDADE", pieces}, {"PESO", kilos(grams)}});
        ++lotCount_;
        lote.insert({{"ID_LOTE_ENTRADA", nextLot_++}, {"CODIGO_EMPRESA", c.code}, {"ID_LINHA_PRODUCAO", line},
            {"ID_TABELA_PCP", order}, {"ID_ITEM_TABELA_PCP", item}, {"SEQUENCIAL_PRODUTO", p.seq},
            {"ESPECIE_MOVIMENTO", std::string("REC")}, {"QUANTIDADE", pieces}, {"PESO", kilos(grams)},
            {"DATA_PRODUCAO", dateText(production)}, {"DATA_ABATE", dateText(day.addDays(-2))},
            {"CODIGO_SIF", I(3501)}, {"PROCEDENCIA", kNull}, {"ID_ITEM_LOTE_DEVOLUCAO", kNull},
            {"ID_ITEM_RECEPCAO_PRODUTO", itemId}});
    }
    return lot;
}

void Builder::deboningOrder(const Company &c, I line, const QDate &day, I family,
    std::vector<QuarterLot> &input, std::vector<QuarterLot> &recortes, bool everyCut)
{
    auto &order = table("quelm_pcp__tabela_pcp");
    auto &item = table("quelm_pcp__item_tabela_pcp");
    auto &opRecord = table("quelm_pcp__ordem_producao");
    auto &pesagem = table("quelm_pec__pesagem_desossa");

    const I id = nextOrder_++;
    const I k = orderCount_++;
    const bool plannedOnly = !everyCut && (k % 11 == 5);   // not started: neither input nor output
    const bool withoutOutput = !everyCut && (k % 7 == 3);  // weighed, but no box closed yet
    static const char *const kFamilyNames[]
        = {"MISTA", "TRASEIRO", "PONTA DE AGULHA", "DIANTEIRO", "SUBPRODUTOS"};
    order.insert({{"ID_TABELA_PCP", id}, {"CODIGO_EMPRESA", c.code}, {"ID_LINHA_PRODUCAO", line},
        {"ID_FAMILIA", family ? Value(family) : kNull},
        {"DESCRICAO",
            std::string("DESOSSA ") + kFamilyNames[family <= 4 ? family : 0] + " "
                + day.toString(QStringLiteral("dd/MM")).toStdString()},
        {"ORIGEM", std::string("P")}, {"DATA_PROGRAMACAO", dateText(day)}});

    // Items: distinct cuts of the order's family.
    const std::vector<Product> &pool = (family >= 1 && family <= 4) ? cutsByFamily_[family] : allCuts_;
    std::vector<Product> cuts = pool;
    for (std::size_t i = cuts.size(); i > 1; --i)
        std::swap(cuts[i - 1], cuts[static_cast<std::size_t>(random_.between(0, static_cast<I>(i) - 1))]);
    const int itemCount = everyCut
        ? static_cast<int>(cuts.size())
        : std::min<int>(static_cast<int>(cuts.size()),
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
        item.insert({{"ID_ITEM_TABELA_PCP", itemId}, {"ID_TABELA_PCP", id}, {"CODIGO_EMPRESA", c.code},
            {"SEQUENCIAL_PRODUTO", cuts[i].seq}, {"ID_ORDEM_VENDA", salesOrder ? Value(salesOrder) : kNull},
            {"RASTREABILIDADE", stored},
            {"DATA_ABATE", (n % 7 == 6) ? kNull : Value(dateText(day.addDays(-1)))},
            {"DATA_PRODUCAO", dateText(day)}, {"QUANTIDADE_PLANEJADA", I(random_.between(50, 400))}});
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
        const Value certificate = (rec % 9 == 8)
            ? kNull
            : Value(fmt("CSN %06lld/", rec) + day.toString(QStringLiteral("yyyy")).toStdString());
        Value recordSif = kNull;
        if (procedencia != kProcedenciaPropria)
            recordSif = sif;
        else if (k % 5 == 2)
            recordSif = c.sif;
        opRecord.insert({{"ID_ORDEM_PRODUCAO", rec}, {"ID_TABELA_PCP", id}, {"ID_PROCEDENCIA", procedencia},
            {"DATA", dateText(day)}, {"NUMERO_CERTIFICADO", certificate}, {"SIF", recordSif}});
        records[procedencia] = rec;
        return rec;
    };
    int seconds = 5 * 3600 + static_cast<int>(random_.between(0, 1800));
    auto weigh = [&](const QuarterLot &lot) {
        const I procedencia = lot.animal ? kProcedenciaPropria
            : lot.sisterPlant            ? kProcedenciaTransferencia
            : lot.sif                    ? kProcedenciaTerceiros
                                         : kProcedenciaPropria;
        const I rec = recordFor(procedencia, lot.sif);
        const I w = weighingCount_++;
        seconds = std::min(seconds + static_cast<int>(random_.between(20, 90)), 23 * 3600);
        pesagem.insert({{"ID_PESAGEM_DESOSSA", nextWeighing_++}, {"ID_ORDEM_PRODUCAO", rec},
            {"ID_LOTE_ENTRADA", lot.lot}, {"ID_REGISTRO_ABATE", lot.animal ? Value(lot.animal) : kNull},
            {"SEQUENCIAL_PRODUTO", lot.product}, {"DATA_MOVIMENTO", dateTimeText(day, seconds)},
            {"PESO", (w % 97 == 13) ? kNull : Value(kilos(lot.grams))}});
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
    struct Planned {
        I line;
        I family;
    };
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
            input.assign(lots.begin() + static_cast<std::ptrdiff_t>(from),
                lots.begin() + static_cast<std::ptrdiff_t>(to));
        } else {
            const std::size_t from = recortes.size() * index / count,
                              to = recortes.size() * (index + 1) / count;
            trimmings.assign(recortes.begin() + static_cast<std::ptrdiff_t>(from),
                recortes.begin() + static_cast<std::ptrdiff_t>(to));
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

// The period's last order: a mixed order that debones every cut the plant
// makes out of the quarters of two late receipts. Its section runs over a page
// of the report. Made after everything else, it leaves the rest of the plant
// as the same seed makes it without the order.
void Builder::everyCutOrder()
{
    const Company &c = companies_.front();
    receiptsDay(c, lastDay_.addDays(-2));
    receiptsDay(c, lastDay_.addDays(-1));
    std::vector<QuarterLot> input, noTrimmings;
    for (auto &[quarter, lots] : pending_[c.code])
        input.insert(input.end(), lots.begin(), lots.end());
    pending_[c.code].clear();
    deboningOrder(c, c.deboningLines.front(), lastDay_, 0, input, noTrimmings, true);
}

RowCounts Builder::run(const std::string &userName)
{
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
    if (profile_.everyCutOrder)
        everyCutOrder();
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

PlantGenerator::PlantGenerator(DemoOptions options) : options_(options)
{}

RowCounts PlantGenerator::populate(sqlite3 *db, const std::string &userName)
{
    Builder builder(db, options_);
    return builder.run(userName);
}

}  // namespace plantdb::demo
