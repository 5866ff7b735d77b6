// The demo plant's master data as tables: companies, countries, slaughter
// destinations, lines, families, groups, conservation types and materials.
// The generator writes them first, in this order, and builds the plant's
// movements over them.
#pragma once

#include "plantdb/demo/table_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plantdb::demo {

// Quarter types, as the families' REFERENCIA_RASTREABILIDADE names them.
enum Quarter { Traseiro = 1, PontaAgulha = 2, Dianteiro = 3 };

// Master data ids the movements refer to.
constexpr std::int64_t kFamilySubprodutos = 4;
constexpr std::int64_t kFamilyMateriaPrima = 5;
constexpr std::int64_t kProcedenciaPropria = 1, kProcedenciaTerceiros = 2, kProcedenciaTransferencia = 3;

// One table's rows: the columns, then the values of each row in their order.
struct TableRows {
    const char *table;
    std::vector<const char *> columns;
    std::vector<std::vector<Value>> rows;
};

// Every master table but the products, in the order they are written; the
// user named may work in every company.
std::vector<TableRows> masterTables(const std::string &userName);

}  // namespace plantdb::demo
