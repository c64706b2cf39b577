/*
 * Implements the "signals" command. It parses the options and loads the cone calibration, plus an
 * optional module calibration, into a sounding. If a zero line is given, it stores zero values
 * from it. It then feeds each non-blank line of the input stream to the sounding as a digitiser
 * line. Finally it writes a cone description line and the resulting signals as CSV, with distinct
 * exit codes for usage errors, damaged calibration and failed output.
 */
#include "SignalsCommand.h"

#include "acquisition/ZeroReading.h"
#include "base/Diagnostics.h"
#include "base/NumberText.h"
#include "calibration/CalIniFile.h"
#include "calibration/Certificate.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/EnumNames.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"
#include "model/SignalSetBuilder.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <memory>
#include <ostream>

namespace terravox::cli {

namespace {

bool IsBlankLine(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return IsBlankChar(c); });
}

// This is the number of '|' characters in the line, which is passed along with the line to
// AddDigitiserLine.
int SeparatorCount(std::string_view line) {
    return static_cast<int>(std::count(line.begin(), line.end(), '|'));
}

} // namespace

std::optional<TSignalsOptions> ParseSignalsOptions(const std::vector<std::string>& args,
                                                   std::string& error) {
    TSignalsOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The lambda takes the next argument by advancing i; when no argument is left, it sets the
        // error and returns nullptr.
        const auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        if (arg == "--cone" || arg == "--module" || arg == "--zero" || arg == "--counts-per-mv") {
            const std::string* v = value();
            if (v == nullptr)
                return std::nullopt;
            if (arg == "--cone")
                options.ConeFile = *v;
            else if (arg == "--module")
                options.ModuleFile = *v;
            else if (arg == "--zero")
                options.ZeroLine = *v;
            else if (!TryStrToFloat(*v, options.CountsPerMv) || !(options.CountsPerMv > 0.0) ||
                     !std::isfinite(options.CountsPerMv)) {
                error = "--counts-per-mv needs a positive number, not \"" + *v + "\"";
                return std::nullopt;
            }
        } else if (arg == "--no-use-u") {
            options.UseU = false;
        } else if (arg == "--first-at-zero") {
            options.FirstAtZero = true;
        } else {
            error = "unknown option \"" + arg + "\"";
            return std::nullopt;
        }
    }
    // The required-option check comes after the loop, so the options may appear in any order.
    if (options.ConeFile.empty()) {
        error = "--cone FILE is required";
        return std::nullopt;
    }
    return options;
}

void WriteSignalSamplesCsv(const TCpt& sounding, std::ostream& out) {
    // The row count is the length of the longest value list, so shorter signals leave empty cells
    // in the last rows.
    std::size_t rows = 0;
    out << "Length";
    for (const auto& signal : sounding.SignalList()) {
        out << ',' << EnumName(signal->SignalIdent);
        rows = std::max(rows, signal->ValueList().size());
    }
    out << '\n';
    for (std::size_t row = 0; row < rows; ++row) {
        // Every signal that received a line holds the same length at that index.
        const auto withSample =
            std::find_if(sounding.SignalList().begin(), sounding.SignalList().end(),
                         [row](const auto& signal) { return row < signal->ValueList().size(); });
        // withSample is always found, because row < rows means at least one signal has more than
        // row values.
        out << SingleToStrShortest((*withSample)->ValueList()[row].Length);
        for (const auto& signal : sounding.SignalList()) {
            out << ',';
            if (row < signal->ValueList().size())
                out << FloatToStrShortest(signal->ValueList()[row].Value);
        }
        out << '\n';
    }
}

int RunSignalsCommand(const std::vector<std::string>& args, TCliStreams streams) {
    std::string error;
    const std::optional<TSignalsOptions> options = ParseSignalsOptions(args, error);
    if (!options) {
        streams.Err << "terravox-cli signals: " << error << "\n" << UsageText();
        return ExitUsage;
    }

    TStreamDiagnostics diagnostics(streams.Err, "terravox-cli: ");
    TProcessContext context;
    context.SetDiagnostics(&diagnostics);
    context.CountsTo_mV = options->CountsPerMv;
    TAppSettings settings;
    settings.Use_U_if_pressent = options->UseU;
    settings.CertificatePassPhrase = GetCertificatePassPhrase(ProcessEnvironment(), ProcessFiles());
    TCpt sounding(context);
    std::unique_ptr<TCalDevice> device;
    if (!LoadInstrument(context, settings, device, sounding, options->ConeFile,
                        options->ModuleFile)) {
        streams.Err << CalFileDamagedText << '\n';
        return ExitCalibration;
    }
    // This is set after loading, so the context refers to the sounding's signal list while the
    // lines are digitised.
    context.CurrentSoundingSignals = &sounding.SignalList();

    if (options->ZeroLine) {
        TZeroSampleStore zero;
        // HandleCalLine is called on the same line repeatedly until it returns false.
        while (zero.HandleCalLine(*options->ZeroLine)) {
        }
        zero.StoreZeroValuesStart(sounding);
    }

    bool first = true;
    for (std::string line; std::getline(streams.In, line);) {
        // A trailing '\r' is stripped so that CRLF input parses the same as LF input.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (IsBlankLine(line))
            continue;
        // Only the first non-blank line can be marked as measured at 0 cm, and the context flag is
        // reset right after so later lines are not marked.
        const bool atZero = first && options->FirstAtZero;
        context.MeasureValuesAt0_cm = atZero;
        sounding.AddDigitiserLine(line, line, false, options->ZeroLine.has_value(), atZero,
                                  SeparatorCount(line));
        context.MeasureValuesAt0_cm = false;
        first = false;
    }

    streams.Out << "# cone=" << GetVirtualConeTypeStrRout(&sounding, settings)
                << " set=" << EnumName(sounding.ConeInformation().ConeSignals())
                << " type=" << EnumName(sounding.ConeInformation().ConeType) << '\n';
    WriteSignalSamplesCsv(sounding, streams.Out);
    // If the output stream has failed by the end, the command returns a failure exit instead of
    // success.
    return streams.Out ? ExitOk : ExitFailure;
}

} // namespace terravox::cli
