#include "db/client_dataset.h"

#include "db/db_error.h"
#include "db/query.h"

namespace db {

Params &ClientDataset::params()
{
    if (!provider_)
        throw DbError(QStringLiteral("O conjunto de dados não tem consulta"));
    return provider_->params();
}

void ClientDataset::open()
{
    if (open_)
        return;
    if (!provider_)
        throw DbError(QStringLiteral("O conjunto de dados não tem consulta"));
    QList<QList<QVariant>> rows;
    provider_->open();
    try {
        while (!provider_->eof()) {
            rows.append(provider_->currentRow());
            provider_->next();
        }
    } catch (...) {
        provider_->close();
        throw;
    }
    defs_ = provider_->fieldDefs();
    provider_->close();
    rows_ = std::move(rows);
    current_ = 0;
    open_ = true;
    editing_ = false;
    eof_ = rows_.isEmpty();
    bof_ = true;
}

void ClientDataset::takeRows(ClientDataset &from)
{
    copyRows(from);
    from.close();
}

void ClientDataset::copyRows(const ClientDataset &from)
{
    close();
    defs_ = from.defs_;
    rows_ = from.rows_;
    open_ = true;
    eof_ = rows_.isEmpty();
}

void ClientDataset::close()
{
    rows_.clear();
    defs_.clear();
    editBuffer_.clear();
    editing_ = false;
    open_ = false;
    current_ = 0;
    eof_ = bof_ = true;
}

void ClientDataset::postIfEditing()
{
    if (editing_)
        post();
}

void ClientDataset::first()
{
    postIfEditing();
    current_ = 0;
    bof_ = true;
    eof_ = rows_.isEmpty();
}

void ClientDataset::last()
{
    postIfEditing();
    current_ = rows_.isEmpty() ? 0 : int(rows_.size()) - 1;
    eof_ = true;
    bof_ = rows_.isEmpty();
}

void ClientDataset::next()
{
    postIfEditing();
    bof_ = false;
    if (current_ + 1 < rows_.size())
        ++current_;
    else
        eof_ = true;
}

void ClientDataset::prior()
{
    postIfEditing();
    if (current_ > 0) {
        --current_;
        eof_ = false;
    } else {
        bof_ = true;
    }
}

void ClientDataset::setRecNo(int recNo)
{
    if (recNo < 1 || recNo > rows_.size())
        throw DbError(QStringLiteral("Registro %1 não existe").arg(recNo));
    postIfEditing();
    current_ = recNo - 1;
    eof_ = bof_ = false;
}

int ClientDataset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ClientDataset::requireRecord() const
{
    if (!open_)
        throw DbError(QStringLiteral("O conjunto de dados está fechado"));
    if (rows_.isEmpty())
        throw DbError(QStringLiteral("O conjunto de dados está vazio"));
}

int ClientDataset::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado").arg(name));
    return i;
}

Field ClientDataset::field(int index) const
{
    if (!open_)
        throw DbError(QStringLiteral("O conjunto de dados está fechado"));
    if (index < 0 || index >= defs_.size())
        throw DbError(QStringLiteral("Campo de índice %1 não existe").arg(index));
    if (rows_.isEmpty())
        return Field(defs_[index], QVariant());
    const QList<QVariant> &row = editing_ ? editBuffer_ : rows_[current_];
    return Field(defs_[index], row[index]);
}

Field ClientDataset::fieldByName(const QString &name) const
{
    if (!open_)
        throw DbError(QStringLiteral("O conjunto de dados está fechado"));
    return field(requireField(name));
}

const QVariant &ClientDataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= defs_.size())
        throw DbError(QStringLiteral("Posição (%1, %2) fora do conjunto de dados").arg(row).arg(column));
    if (editing_ && row == current_)
        return editBuffer_[column];
    return rows_[row][column];
}

void ClientDataset::edit()
{
    requireRecord();
    if (editing_)
        return;
    editBuffer_ = rows_[current_];
    editing_ = true;
}

void ClientDataset::setFieldValue(const QString &name, const QVariant &value)
{
    requireRecord();
    const int i = requireField(name);
    edit();
    editBuffer_[i] = value;
}

void ClientDataset::post()
{
    if (!editing_)
        return;
    rows_[current_] = editBuffer_;
    editBuffer_.clear();
    editing_ = false;
}

void ClientDataset::cancel()
{
    editBuffer_.clear();
    editing_ = false;
}

}  // namespace db
