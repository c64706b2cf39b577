#pragma once

#include "base/Diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace terravox::testing {

// Keeps every record; an error the test did not announce with ExpectErrors
// fails the test, so a failure swallowed somewhere cannot pass unnoticed.
class TTestDiagnostics final : public IDiagnostics {
public:
    struct TEntry {
        TDiagnosticLevel Level;
        std::string Message;
        std::string File;
    };

    void Record(TDiagnosticLevel level, const std::string& message,
                const std::string& file) override {
        Entries.push_back({level, message, file});
        if (level == TDiagnosticLevel::dlError && !FErrorsExpected)
            ADD_FAILURE() << "unexpected error recorded: " << message << " (file: " << file << ")";
    }

    // The test provokes errors from here on.
    void ExpectErrors() { FErrorsExpected = true; }

    std::vector<TEntry> Of(TDiagnosticLevel level) const {
        std::vector<TEntry> found;
        std::copy_if(Entries.begin(), Entries.end(), std::back_inserter(found),
                     [level](const TEntry& e) { return e.Level == level; });
        return found;
    }

    std::vector<TEntry> Entries;

private:
    bool FErrorsExpected = false;
};

} // namespace terravox::testing
