#pragma once
// A silent abort: ends the current command without a message. The handler
// runner of the windows swallows it; every other error reaches the error box.

#include <exception>

namespace forms {

class Abort : public std::exception {
public:
    const char *what() const noexcept override { return "Operação abortada"; }
};

}  // namespace forms
