// A few orders written into the shared tiny plant for the run's tests, on
// 15/01/2020, far from the demo's own days, on a line of their own (8,
// "DESOSSA TESTE", company 1, inspection number and site from the company):
// - 9001 (traseiro family): two items with output on 15/01/2020;
//   PICANHA (1001, no sales order) lots 2 pcs 5.00 kg and 3 pcs 7.34 kg, the
//   second in separation lot 99001; ALCATRA (1004, sales order to UE and
//   ALEMANHA) one lot 4 pcs 10.20 kg; SEBO (4001, a family without quarter
//   reference) one lot 1 pc 2.00 kg. Input: two weighings of quartered
//   hindquarter lots (30.5 and 29.5 kg) and one of a trimmings lot (12 kg).
// - 9002: one item, one lot of zero pieces (3.00 kg).
// - 9003 (dianteiro family): one item (ACÉM, 3001) without output, one
//   weighing of a forequarter lot (45 kg) whose own origin is the domestic
//   market.
// - 9004: one item (PICANHA) with a lot of 1 pc 150.50 kg.
#pragma once

#include <QDate>

namespace PlantaRelatorio {

inline const QDate kDia(2020, 1, 15);
inline const QDate kAbate(2020, 1, 14);
constexpr int kLinha = 8;

// Writes the rows once per test program, into PlantaTeste::compartilhada().
void prepara();

}  // namespace PlantaRelatorio
