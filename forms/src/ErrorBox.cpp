#include "forms/ErrorBox.h"

#include <QMessageBox>
#include <QWidget>

namespace forms {

namespace {

ErrorBoxHook &hookSlot()
{
    static ErrorBoxHook hook;
    return hook;
}

ErrorBoxHook &informationHookSlot()
{
    static ErrorBoxHook hook;
    return hook;
}

}  // namespace

ErrorBoxHook setInformationBoxHook(ErrorBoxHook hook)
{
    return std::exchange(informationHookSlot(), std::move(hook));
}

void showInformationBox(QWidget *parent, const QString &message)
{
    if (const ErrorBoxHook &hook = informationHookSlot()) {
        hook(parent, message);
        return;
    }
    QMessageBox::information(parent ? parent->window() : nullptr, QStringLiteral("Informação"), message);
}

ErrorBoxHook setErrorBoxHook(ErrorBoxHook hook)
{
    return std::exchange(hookSlot(), std::move(hook));
}

void showErrorBox(QWidget *parent, const QString &message)
{
    if (const ErrorBoxHook &hook = hookSlot()) {
        hook(parent, message);
        return;
    }
    QMessageBox::critical(parent ? parent->window() : nullptr, QStringLiteral("Erro"), message);
}

void handleException(QWidget *parent, std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Abort &) {
        } catch (const std::exception &e) {
            showErrorBox(parent, QString::fromUtf8(e.what()));
        } catch (...) {
            showErrorBox(parent, QStringLiteral("Erro desconhecido."));
        }
    } catch (...) {
        // The box itself failed; nothing sensible is left to tell the user.
    }
}

}  // namespace forms
