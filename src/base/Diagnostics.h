#pragma once

// The one place the program records what went wrong and what it did about it:
// a rotating log file in the program, standard error in the command-line
// tool, a test failure in tests. The operator's message boxes are separate;
// a record here is for whoever looks into a problem afterwards.

#include <exception>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace terravox {

enum class TDiagnosticLevel { dlError, dlWarning, dlInfo };

class IDiagnostics {
public:
    virtual ~IDiagnostics() = default;
    // `message` is UTF-8 English; `file` names the file involved, empty when
    // there is none.
    virtual void Record(TDiagnosticLevel level, const std::string& message,
                        const std::string& file) = 0;

    void Error(const std::string& message, const std::string& file = {}) {
        Record(TDiagnosticLevel::dlError, message, file);
    }
    void Warning(const std::string& message, const std::string& file = {}) {
        Record(TDiagnosticLevel::dlWarning, message, file);
    }
    void Info(const std::string& message, const std::string& file = {}) {
        Record(TDiagnosticLevel::dlInfo, message, file);
    }
    // `what` + ": " + the exception's message, with the file it names (a
    // TFileError) or `file`.
    void Exception(TDiagnosticLevel level, std::string_view what, const std::exception& error,
                   const std::string& file = {});
};

// "ERROR", "WARNING", "INFO".
std::string_view DiagnosticLevelName(TDiagnosticLevel level);
// The text of one record without time: "ERROR message (file: name)".
std::string DiagnosticText(TDiagnosticLevel level, const std::string& message,
                           const std::string& file);

// The same record many times in a row (a calculation failing on every
// sample) is written once, followed by how often it came again.
class TRepeatFilter {
public:
    // True when the record is to be written; before it, `repeated` tells how
    // often the previous one was held back (0: nothing to add).
    bool Pass(TDiagnosticLevel level, const std::string& message, const std::string& file,
              int& repeated);
    // How often the last record was held back, and forgets it.
    int TakeRepeats();

private:
    std::optional<std::string> FLast;
    int FRepeats = 0;
};

// "The previous message was repeated N times." ("once" for 1)
std::string RepeatedText(int repeats);

// Each record as a line on a stream (standard error of the command-line tool).
class TStreamDiagnostics final : public IDiagnostics {
public:
    // `prefix` starts every line, e.g. the program's name.
    explicit TStreamDiagnostics(std::ostream& out, std::string prefix = {})
        : FOut(out), FPrefix(std::move(prefix)) {}
    ~TStreamDiagnostics() override;
    TStreamDiagnostics(const TStreamDiagnostics&) = delete;
    TStreamDiagnostics& operator=(const TStreamDiagnostics&) = delete;

    void Record(TDiagnosticLevel level, const std::string& message,
                const std::string& file) override;

private:
    void WriteRepeats(int repeats);

    std::ostream& FOut;
    std::string FPrefix;
    TRepeatFilter FRepeats;
};

} // namespace terravox
