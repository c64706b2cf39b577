#pragma once

#include "base/Prompts.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace terravox::testing {

// Answers message boxes from a script; a box the test did not expect fails
// the test (and is answered with OK, or a step's "Skip", or Cancel, so the
// test runs on to its end).
class TScriptedPrompts final : public IPrompts {
public:
    struct TShown {
        TPromptKind Kind;
        std::string Text;
    };

    void Expect(TPromptKind kind, std::string text, TPromptButton answer = TPromptButton::pbOk) {
        FScript.push_back({kind, std::move(text), answer});
    }

    TPromptButton Show(TPromptKind kind, const std::string& text, TPromptButtons buttons) override {
        Shown.push_back({kind, text});
        if (FScript.empty() || FScript.front().Kind != kind || FScript.front().Text != text) {
            ADD_FAILURE() << "unexpected message box: \"" << text << "\"";
            return buttons.Contains(TPromptButton::pbOk)     ? TPromptButton::pbOk
                   : buttons.Contains(TPromptButton::pbSkip) ? TPromptButton::pbSkip
                                                             : TPromptButton::pbCancel;
        }
        const TPromptButton answer = FScript.front().Answer;
        FScript.pop_front();
        return answer;
    }

    // Every scripted box was shown.
    bool Done() const { return FScript.empty(); }

    std::vector<TShown> Shown;

private:
    struct TEntry {
        TPromptKind Kind;
        std::string Text;
        TPromptButton Answer;
    };
    std::deque<TEntry> FScript;
};

} // namespace terravox::testing
