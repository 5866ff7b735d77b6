#pragma once
// The error box: how an error that ends a window's command reaches the user.
// Event handlers of the windows run through runHandler, so an exception never
// crosses the toolkit's event loop: a silent abort ends the command quietly and
// any other error shows its message in a modal box. Tests replace the box
// with a hook so they can see the message without a modal loop.

#include "forms/Abort.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace forms {

using ErrorBoxHook = std::function<void(QWidget *parent, const QString &message)>;

// Replaces the error box; an empty hook restores the modal message box.
// Returns the hook that was in place.
ErrorBoxHook setErrorBoxHook(ErrorBoxHook hook);

void showErrorBox(QWidget *parent, const QString &message);

// The information box: what the user should know that is no error (nothing
// found, say). Replaceable the same way, by a hook of its own.
ErrorBoxHook setInformationBoxHook(ErrorBoxHook hook);
void showInformationBox(QWidget *parent, const QString &message);

// Shows the error in flight (call from a catch block); silent aborts show nothing.
void handleException(QWidget *parent, std::exception_ptr error) noexcept;

// Runs an event handler; returns false when it ended with an error or an abort.
template <class Handler> bool runHandler(QWidget *parent, Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (...) {
        handleException(parent, std::current_exception());
        return false;
    }
}

}  // namespace forms
