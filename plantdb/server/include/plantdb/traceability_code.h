// The plant's traceability code, as the database functions
// QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE and
// REFORMATA_COD_RASTREABILIDADE return it.
//
// Format: "SSSS-DDMMAA-EE-V"
//   SSSS    the inspection number (SIF), at least four digits, zero-padded
//   DDMMAA  the slaughter (or production) date: day, month, two-digit year
//   EE      the company code, at least two digits, zero-padded
//   V       a check digit, modulo 11 over every digit before it (weights 2..9
//           from the right, cycling; a remainder giving 10 or 11 writes 0)
// Example: inspection 1234, 15/12/2026, company 1 -> "1234-151226-01-9".
//
// A stored code (the column RASTREABILIDADE of the order items) is written
// by the slaughter floor as the ten digits "SSSSDDMMAA", with or without
// separators. Re-formatting it adds the company and the check digit; a code
// already in full form is re-formatted for the given company; any other text
// comes back trimmed and otherwise unchanged, so old free-form codes still print.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace plantdb {

int traceabilityCheckDigit(const QString &digits);

// nullopt when the inspection number or the date is missing (SQL NULL in, NULL out),
// or when either is negative or invalid.
std::optional<QString> formatTraceabilityCode(
    qint64 company, std::optional<qint64> inspectionNumber, const QDate &date);

// nullopt for a missing or blank stored code.
std::optional<QString> reformatTraceabilityCode(qint64 company, const QString &storedCode);

}  // namespace plantdb
