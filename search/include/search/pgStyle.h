#pragma once

// Search style of a pick-list use: a plain list, or a list with the search panel.
// Unscoped on purpose: callers write pgWordSearch as the rest of the suite does.
enum pgStyle {
    pgSingle = 0,
    pgWordSearch = 1,
};
