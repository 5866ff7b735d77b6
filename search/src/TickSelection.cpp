#include "search/TickSelection.h"

#include "db/client_dataset.h"
#include "db/db_error.h"
#include "search/ValueText.h"

namespace search {

namespace {

void requireField(const db::ClientDataset &dataset, int field)
{
    if (field < 0 || field >= dataset.fieldCount())
        throw db::DbError(QStringLiteral("Campo %1 não existe no resultado da pesquisa.").arg(field + 1));
}

}  // namespace

bool TickSelection::isTicked(const db::ClientDataset &dataset, int selField, int row)
{
    return valueText(dataset.valueAt(row, selField)) == QLatin1String("1");
}

void TickSelection::apply(db::ClientDataset &dataset, int selField, const QList<int> &rows, Mode mode)
{
    if (dataset.isEmpty())
        return;
    requireField(dataset, selField);
    const int remembered = dataset.recNo();
    const QString name = dataset.fieldDefs().at(selField).name;
    for (int row : rows) {
        dataset.setRecNo(row + 1);
        int value = 1;
        if (mode == Mode::UntickAll)
            value = 0;
        if (mode == Mode::Invert)
            value = isTicked(dataset, selField, row) ? 0 : 1;
        dataset.edit();
        dataset.setFieldValue(name, value);
        dataset.post();
    }
    dataset.setRecNo(remembered);
}

void TickSelection::collect(const db::ClientDataset &dataset, bool multiSelection, int selField,
    int currentRow, int valueField, QStringList &picked)
{
    if (!multiSelection) {
        if (dataset.isEmpty()) {
            picked.append(QString());
            return;
        }
        // Without a grid cursor the dataset stands on its first record.
        const int row = currentRow >= 0 && currentRow < dataset.recordCount() ? currentRow : 0;
        requireField(dataset, valueField);
        picked.append(valueText(dataset.valueAt(row, valueField)));
        return;
    }
    if (dataset.recordCount() == 1) {
        requireField(dataset, valueField);
        picked.append(valueText(dataset.valueAt(0, valueField)));
        return;
    }
    for (int row = 0; row < dataset.recordCount(); ++row) {
        requireField(dataset, selField);
        if (!isTicked(dataset, selField, row))
            continue;
        requireField(dataset, valueField);
        picked.append(valueText(dataset.valueAt(row, valueField)));
    }
}

}  // namespace search
