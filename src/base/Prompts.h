#pragma once

#include "base/EnumSet.h"

#include <string>

namespace terravox {

// The four kinds of message box the operator sees.
enum class TPromptKind { pkInformation, pkConfirmation, pkWarning, pkError };
enum class TPromptButton { pbOk, pbCancel, pbYes, pbNo, pbAbort, pbRetry, pbIgnore, pbSkip };
using TPromptButtons = TEnumSet<TPromptButton>;

// The prompts seam: message boxes in the program, scripted answers in tests.
// Texts arrive translated.
class IPrompts {
public:
    virtual ~IPrompts() = default;
    // Shows a modal box and returns the button the operator chose.
    virtual TPromptButton Show(TPromptKind kind, const std::string& text,
                               TPromptButtons buttons) = 0;

    void Information(const std::string& text) {
        Show(TPromptKind::pkInformation, text, {TPromptButton::pbOk});
    }
    void Warning(const std::string& text) {
        Show(TPromptKind::pkWarning, text, {TPromptButton::pbOk});
    }
    void Error(const std::string& text) { Show(TPromptKind::pkError, text, {TPromptButton::pbOk}); }
    // True when the operator answers "Yes".
    bool Confirm(const std::string& text) {
        return Show(TPromptKind::pkConfirmation, text,
                    {TPromptButton::pbYes, TPromptButton::pbNo}) == TPromptButton::pbYes;
    }
    // A failed step the operator may try again or pass over: true for "Retry",
    // false for "Skip".
    bool RetryOrSkip(const std::string& text) {
        return Show(TPromptKind::pkWarning, text,
                    {TPromptButton::pbRetry, TPromptButton::pbSkip}) != TPromptButton::pbSkip;
    }
};

} // namespace terravox
