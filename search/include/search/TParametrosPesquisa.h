#pragma once

#include <QString>
#include <QVariant>

#include "search/pgStyle.h"

// What a caller hands the multi-selection dialog for one use. The dialog resets it
// after every use, so each caller sets only what differs from the defaults.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;      // kept for the callers; the dialog returns its own ResultField
    QVariant DefaultField = 2;     // 1-based among the searchable fields
    QVariant DefaultOperator = 3;  // 1-based in the operator list ("Contendo")
    QString nomeCampoAtivo;        // upper-case name of the 0/1 active-flag column
    pgStyle Style = pgWordSearch;  // kept for the callers; the search panel is always shown
    bool utilizaMultiplasSelecao = false;
};
