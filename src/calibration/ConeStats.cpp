// The cone's running statistics in its calibration file: total penetrated
// metres and the zero readings after the last test.

#include "base/IniFile.h"
#include "base/NumberText.h"
#include "calibration/CalIniFile.h"
#include "model/CPTclass.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>

namespace terravox {
namespace {

constexpr const char* ConeStats = "conestats";

// Files written by earlier versions may hold the total with a decimal comma.
double ReadTotalMeters(const TIniFile& ini) {
    const std::string text = ini.ReadString(ConeStats, "totalmeters", "");
    double value = 0.0;
    if (TryStrToFloat(text, value, '.') || TryStrToFloat(text, value, ',')) {
        return value;
    }
    return 0.0;
}

// Fixed notation with `decimals` decimals and at most five significant
// digits, but never fewer decimals than one: a total past 10000 m keeps a
// fraction and is never written with an exponent.
std::string StatText(double value, int decimals) {
    int integerDigits = 1;
    for (double magnitude = std::fabs(value); magnitude >= 10.0 && integerDigits < 18;
         magnitude /= 10.0) {
        ++integerDigits;
    }
    const int precision = std::clamp(std::max(5, integerDigits + 1), 1, 18);
    return FloatToStrF(value, TFloatFormat::ffFixed, precision, decimals, '.');
}

const TSignal* FirstOf(const TCpt& sounding, std::initializer_list<TSignalIdent> idents) {
    for (const TSignalIdent ident : idents) {
        if (const TSignal* signal = sounding.getSignal(ident)) {
            return signal;
        }
    }
    return nullptr;
}

// Removes the read-only state a copied or archived cone file may carry.
void MakeWritable(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return;
    }
    if ((status.permissions() & std::filesystem::perms::owner_write) ==
        std::filesystem::perms::none) {
        std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, error);
    }
}

} // namespace

bool GetTotalMeters(TCpt& ACpt) {
    TConeInfoObject& info = ACpt.ConeInformation();
    if (info.ConeFile.empty()) {
        return false;
    }
    info.TotalMeters = ReadTotalMeters(TIniFile(info.ConeFile, TIniMode::imBuffered));
    return true;
}

bool WriteTotalMetersInFile(const TCpt& ACpt, TIniFile& IniFile) {
    IniFile.WriteString(
        ConeStats, "totalmeters",
        MyFloatToStrF(ACpt.ConeInformation().TotalMeters + ACpt.PenetrationLength, 2));
    return true;
}

void WriteTotalMetersAndZerValNewCalFile(TCpt& ACpt) {
    const std::string& coneFile = ACpt.ConeInformation().ConeFile;
    if (coneFile.empty()) {
        return;
    }
    MakeWritable(coneFile);
    GetTotalMeters(ACpt);
    TIniFile ini(coneFile, TIniMode::imBuffered);
    ini.WriteString(ConeStats, "totalmeters",
                    StatText(ACpt.ConeInformation().TotalMeters + ACpt.PenetrationLength, 2));
    using I = TSignalIdent;
    const struct {
        const char* Key;
        std::initializer_list<TSignalIdent> Signals;
    } zeros[] = {{"Last_qc_zero", {I::qc, I::qc_a}},
                 {"Last_fs_zero", {I::fs, I::fs_SubCone}},
                 {"Last_Qst_zero", {I::Qst}},
                 {"Last_Qt_zero", {I::Qt, I::Qt_a}},
                 {"Last_u_zero", {I::u2, I::u1, I::u3}}};
    for (const auto& zero : zeros) {
        if (const TSignal* signal = FirstOf(ACpt, zero.Signals)) {
            ini.WriteString(ConeStats, zero.Key, StatText(signal->ZeroValue1End_mv, 1));
        }
    }
    ini.UpdateFile();
}

} // namespace terravox
