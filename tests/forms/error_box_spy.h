#pragma once
// Replaces the error box for the time of a test and keeps the messages.

#include "forms/ErrorBox.h"

#include <QStringList>

class ErrorBoxSpy {
public:
    ErrorBoxSpy()
    {
        m_previous
            = forms::setErrorBoxHook([this](QWidget *, const QString &message) { messages << message; });
    }
    ~ErrorBoxSpy() { forms::setErrorBoxHook(std::move(m_previous)); }
    ErrorBoxSpy(const ErrorBoxSpy &) = delete;
    ErrorBoxSpy &operator=(const ErrorBoxSpy &) = delete;

    QStringList messages;

private:
    forms::ErrorBoxHook m_previous;
};

// The same for the information box.
class InformationBoxSpy {
public:
    InformationBoxSpy()
    {
        m_previous = forms::setInformationBoxHook(
            [this](QWidget *, const QString &message) { messages << message; });
    }
    ~InformationBoxSpy() { forms::setInformationBoxHook(std::move(m_previous)); }
    InformationBoxSpy(const InformationBoxSpy &) = delete;
    InformationBoxSpy &operator=(const InformationBoxSpy &) = delete;

    QStringList messages;

private:
    forms::ErrorBoxHook m_previous;
};
