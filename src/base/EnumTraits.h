#pragma once

#include <cstddef>

namespace terravox {

// Number of values of an enumeration; specialised next to each one (with
// TERRAVOX_ENUM_COUNT) so tests and tables can walk every value.
template <class E> inline constexpr std::size_t EnumCount = 0;

template <class E> constexpr int Ord(E value) {
    return static_cast<int>(value);
}

// Ordinals are stored in files: the count check catches a value added or
// removed by mistake.
#define TERRAVOX_ENUM_COUNT(E, Last, N)                                                            \
    template <> inline constexpr std::size_t EnumCount<E> = N;                                     \
    static_assert(static_cast<std::size_t>(E::Last) + 1 == N, #E " has " #N " values")

} // namespace terravox
