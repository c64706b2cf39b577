#pragma once

// The tags of the foreign data-file family that its writer, its reader and
// their tests share.

#include "model/CptTypes.h"

namespace terravox::brx {

inline constexpr const char* TestSection = "[TEST]";
inline constexpr const char* DataSection = "[DATA]";
inline constexpr const char* ZeroAfterSection = "[ZERO OFFSETS AFTER TESTING]";
inline constexpr const char* EndSection = "[END]";
inline constexpr const char* RecordStart = "*D:";
inline constexpr const char* RecordEnd = "!";
inline constexpr const char* DissipationStart = "[DISSIPATION TEST=";
inline constexpr const char* DissipationDepth = " DEPTH=";
inline constexpr const char* DissipationEnd = "[DISSIPATION TEST END]";
inline constexpr const char* DissipationSample = "*A:";
inline constexpr const char* PorePressureTag = "#4:";
inline constexpr const char* TipTag = "#1:";

// One value of a data record: its tag, the signal (else the second one),
// the factor from the signal's unit and the decimals written.
struct TRecordItem {
    const char* Tag;
    TSignalIdent Ident;
    TSignalIdent Fallback;
    double Factor;
    int Decimals;
};

// In the order written. Pore pressures are in kPa in the file.
inline constexpr TRecordItem RecordItems[] = {
    {"#1:", TSignalIdent::qc, TSignalIdent::NoSignal, 1.0, 2},
    {"#2:", TSignalIdent::fs, TSignalIdent::fs_SubCone, 1.0, 3},
    {"#3:", TSignalIdent::u1, TSignalIdent::NoSignal, 1000.0, 1},
    {"#4:", TSignalIdent::u2, TSignalIdent::NoSignal, 1000.0, 1},
    {"#5:", TSignalIdent::u3, TSignalIdent::NoSignal, 1000.0, 1},
    {"#6:", TSignalIdent::i_res, TSignalIdent::NoSignal, 1.0, 2},
    {"#7:", TSignalIdent::Qst, TSignalIdent::NoSignal, 1.0, 2},
    {"#8:", TSignalIdent::Qt_Hydr, TSignalIdent::NoSignal, 1.0, 2},
    {"#9:", TSignalIdent::SoudingSpeed, TSignalIdent::NoSignal, 1.0, 2},
    {"#10:", TSignalIdent::conducUp, TSignalIdent::NoSignal, 1.0, 2},
    {"#13:", TSignalIdent::Temperature, TSignalIdent::NoSignal, 1.0, 2},
    {"#20:", TSignalIdent::Rf, TSignalIdent::NoSignal, 1.0, 2},
};

constexpr bool IsPorePressure(TSignalIdent ident) {
    return ident == TSignalIdent::u1 || ident == TSignalIdent::u2 || ident == TSignalIdent::u3;
}

} // namespace terravox::brx
