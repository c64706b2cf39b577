#pragma once

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace terravox {

// A set of enumeration values kept as a bit mask with bit n for ordinal n, the
// layout the settings and sounding files store.
template <class E> class TEnumSet {
    static_assert(std::is_enum_v<E>);

public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> values) {
        for (E v : values)
            Include(v);
    }
    static constexpr TEnumSet FromMask(std::uint32_t mask) {
        TEnumSet s;
        s.FMask = mask;
        return s;
    }

    constexpr std::uint32_t Mask() const { return FMask; }
    constexpr bool Contains(E v) const { return (FMask & Bit(v)) != 0; }
    constexpr bool Empty() const { return FMask == 0; }
    constexpr void Include(E v) { FMask |= Bit(v); }
    constexpr void Exclude(E v) { FMask &= ~Bit(v); }
    constexpr bool operator==(const TEnumSet&) const = default;

private:
    static constexpr std::uint32_t Bit(E v) {
        return std::uint32_t{1} << static_cast<std::uint32_t>(v);
    }
    std::uint32_t FMask = 0;
};

} // namespace terravox
