/*
 * Checks the scripted prompt double: queued expectations are consumed in order by the matching
 * calls, a confirmation returns true only for a Yes button, and each shown prompt is recorded in
 * Shown.
 */
#include "ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

TEST(Prompts, ConfirmationIsYesOnlyWhenTheOperatorSaysYes) {
    testing::TScriptedPrompts prompts;
    prompts.Expect(TPromptKind::pkConfirmation, "Stop the test?", TPromptButton::pbYes);
    prompts.Expect(TPromptKind::pkConfirmation, "Stop the test?", TPromptButton::pbNo);
    prompts.Expect(TPromptKind::pkError, "Can not find the selected com port for CPT-Logger");
    EXPECT_TRUE(prompts.Confirm("Stop the test?"));
    EXPECT_FALSE(prompts.Confirm("Stop the test?"));
    prompts.Error("Can not find the selected com port for CPT-Logger");
    // Done reports that every queued expectation was used up.
    EXPECT_TRUE(prompts.Done());
    ASSERT_EQ(prompts.Shown.size(), 3u);
    EXPECT_EQ(prompts.Shown[2].Kind, TPromptKind::pkError);
}

} // namespace
} // namespace terravox
