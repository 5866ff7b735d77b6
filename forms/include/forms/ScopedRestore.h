#pragma once
// Puts a variable back to a given value when the scope ends, however it ends.

#include <utility>

namespace forms {

template <class T> class ScopedRestore {
public:
    ScopedRestore(T &target, T restoreTo) : m_target(target), m_restoreTo(std::move(restoreTo)) {}
    ~ScopedRestore() { m_target = std::move(m_restoreTo); }
    ScopedRestore(const ScopedRestore &) = delete;
    ScopedRestore &operator=(const ScopedRestore &) = delete;

private:
    T &m_target;
    T m_restoreTo;
};

}  // namespace forms
