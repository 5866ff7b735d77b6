#pragma once

#include <QList>
#include <QStringList>

namespace db {
class ClientDataset;
}

namespace search {

// The tick column's commands and the picked values, over the in-memory dataset.
// Ticks are the 0/1 values of the SEL field; they are never written to the database.
class TickSelection {
public:
    enum class Mode { TickAll, UntickAll, Invert };

    // Sets SEL on the given rows (0-based dataset rows, in the grid's display order,
    // so rows the grid filters out are left as they are) and puts the dataset back
    // on the record it stood on.
    static void apply(db::ClientDataset &dataset, int selField, const QList<int> &rows, Mode mode);

    static bool isTicked(const db::ClientDataset &dataset, int selField, int row);

    // Appends to picked the text of valueField for the accepted rows, in result order:
    // multi-selection, one row: that row whether ticked or not; several rows: the
    // ticked ones (possibly none). Single selection: currentRow (an empty result
    // gives one empty text). On an error the values appended so far stay in picked.
    static void collect(const db::ClientDataset &dataset, bool multiSelection, int selField, int currentRow,
        int valueField, QStringList &picked);
};

}  // namespace search
