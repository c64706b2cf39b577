/*
 * Implements the shared diagnostics helpers and the stream sink. Exception folds an exception into
 * one Record call, using the path and reason a TFileError carries when it is one. Each
 * TStreamDiagnostics record first goes through a TRepeatFilter: an exact repeat of the previous
 * text is only counted. The count is written as its own line just before the next different
 * record, or when the object is destroyed.
 */
#include "base/Diagnostics.h"

#include "base/TextFile.h"

#include <ostream>

namespace terravox {

void IDiagnostics::Exception(TDiagnosticLevel level, std::string_view what,
                             const std::exception& error, const std::string& file) {
    std::string named = file;
    std::string reason = error.what();
    // The path goes through u8string so the recorded name is UTF-8 on every platform; the
    // byte-wise copy turns char8_t into char.
    if (const auto* fileError = dynamic_cast<const TFileError*>(&error)) {
        const std::u8string path = fileError->Path().u8string();
        named = std::string(path.begin(), path.end());
        reason = fileError->Reason();
    }
    Record(level, std::string(what) + ": " + reason, named);
}

std::string_view DiagnosticLevelName(TDiagnosticLevel level) {
    switch (level) {
    case TDiagnosticLevel::dlError:
        return "ERROR";
    case TDiagnosticLevel::dlWarning:
        return "WARNING";
    case TDiagnosticLevel::dlInfo:
        // Breaking out instead of returning means a value outside the enumeration also yields
        // INFO.
        break;
    }
    return "INFO";
}

std::string DiagnosticText(TDiagnosticLevel level, const std::string& message,
                           const std::string& file) {
    std::string text = std::string(DiagnosticLevelName(level)) + " " + message;
    if (!file.empty())
        text += " (file: " + file + ")";
    return text;
}

bool TRepeatFilter::Pass(TDiagnosticLevel level, const std::string& message,
                         const std::string& file, int& repeated) {
    std::string text = DiagnosticText(level, message, file);
    // The compared text includes the level and the file name, so the same message about another
    // file breaks the run. An empty FLast, before the first record, never matches.
    if (FLast == text) {
        ++FRepeats;
        repeated = 0;
        return false;
    }
    // The count is taken before FLast changes, so it belongs to the run that just ended.
    repeated = TakeRepeats();
    FLast = std::move(text);
    return true;
}

int TRepeatFilter::TakeRepeats() {
    const int repeats = FRepeats;
    FRepeats = 0;
    return repeats;
}

std::string RepeatedText(int repeats) {
    return "The previous message was repeated " +
           (repeats == 1 ? std::string("once") : std::to_string(repeats) + " times") + ".";
}

TStreamDiagnostics::~TStreamDiagnostics() {
    WriteRepeats(FRepeats.TakeRepeats());
}

void TStreamDiagnostics::WriteRepeats(int repeats) {
    if (repeats > 0)
        FOut << FPrefix << RepeatedText(repeats) << '\n' << std::flush;
}

void TStreamDiagnostics::Record(TDiagnosticLevel level, const std::string& message,
                                const std::string& file) {
    int repeated = 0;
    if (!FRepeats.Pass(level, message, file, repeated))
        return;
    WriteRepeats(repeated);
    FOut << FPrefix << DiagnosticText(level, message, file) << '\n' << std::flush;
}

} // namespace terravox
