/*
 * Answers the program's message boxes and views for a headless run. TPolicyPrompts::Show picks an
 * answer from the buttons offered and from how often the same text came in a row, then updates
 * that count and writes one report line. TReportedCableView reports a cable problem once per
 * showing. THeadlessSoundingWindow counts live values written to the zero page.
 */
#include "HeadlessViews.h"

#include <ostream>

namespace terravox::cli {

namespace {

// Returns "message" for a value outside the cases listed.
const char* KindName(TPromptKind kind) {
    switch (kind) {
    case TPromptKind::pkInformation:
        return "information";
    case TPromptKind::pkConfirmation:
        return "confirmation";
    case TPromptKind::pkWarning:
        return "warning";
    case TPromptKind::pkError:
        return "error";
    }
    return "message";
}

const char* ButtonName(TPromptButton button) {
    switch (button) {
    case TPromptButton::pbOk:
        return "OK";
    case TPromptButton::pbCancel:
        return "Cancel";
    case TPromptButton::pbYes:
        return "Yes";
    case TPromptButton::pbNo:
        return "No";
    case TPromptButton::pbAbort:
        return "Abort";
    case TPromptButton::pbRetry:
        return "Retry";
    case TPromptButton::pbIgnore:
        return "Ignore";
    case TPromptButton::pbSkip:
        return "Skip";
    }
    return "?";
}

// One report line per box, however many lines its text has.
std::string OneLine(const std::string& text) {
    std::string line;
    // CR bytes are dropped and each LF becomes a literal backslash-n, so "Media\r\nfull" reports
    // as "Media\nfull" on one line.
    for (const char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c != '\r')
            line += c;
    }
    return line;
}

} // namespace

TPromptButton TPolicyPrompts::Show(TPromptKind kind, const std::string& text,
                                   TPromptButtons buttons) {
    using B = TPromptButton;
    B answer = B::pbOk;
    // Counts consecutive boxes with the same text, and a different text resets it to 1. The fourth
    // identical Retry/Skip box has inARow 4, which is above 3, so it gets Skip.
    const int inARow = text == LastText ? SameBoxInARow + 1 : 1;
    // The branches run in order, so a box offering Retry and Skip is settled before any Yes or OK
    // rule.
    if (buttons.Contains(B::pbRetry) && buttons.Contains(B::pbSkip)) {
        // Nobody can put the failure right, but it may pass by itself.
        answer = inARow <= RetriesBeforeSkip ? B::pbRetry : B::pbSkip;
        if (answer == B::pbSkip) {
            ++SkippedSteps;
            FReport << "terravox-cli record: skipped the step after " << RetriesBeforeSkip
                    << " retries: " << OneLine(text) << '\n';
        }
    } else if (buttons.Contains(B::pbAbort) && buttons.Contains(B::pbIgnore)) {
        // A drift warning is answered by the zero policy chosen for the run.
        answer = FZeroPolicy == TZeroPolicy::zpAbort ? B::pbAbort : B::pbIgnore;
        // Once set, the flag stays true for later boxes.
        ZeroAbortGiven = ZeroAbortGiven || answer == B::pbAbort;
    } else if (buttons.Contains(B::pbOk) && buttons.Contains(B::pbCancel) && inARow > 1) {
        // "OK" changed nothing ("Media full"): nobody here can do more.
        answer = B::pbCancel;
    } else if (buttons.Contains(B::pbYes)) {
        // Yes is taken whenever it is offered and no earlier rule matched.
        answer = B::pbYes;
    } else if (!buttons.Contains(B::pbOk)) {
        // Without OK, the first button offered from this list wins. With OK, the answer stays
        // pbOk.
        for (const B candidate : {B::pbCancel, B::pbNo, B::pbAbort, B::pbRetry, B::pbIgnore}) {
            if (buttons.Contains(candidate)) {
                answer = candidate;
                break;
            }
        }
    }
    // Stored after the choice, so the next call compares against this box.
    SameBoxInARow = inARow;
    LastText = text;
    FReport << "message " << KindName(kind) << ": " << OneLine(text) << " -> " << ButtonName(answer)
            << '\n'
            << std::flush;
    return answer;
}

void TReportedCableView::ShowCableProblem(const std::string& title, const std::string& message) {
    // Only the first call after a HideCableProblem is reported, however often the problem is shown
    // meanwhile.
    if (FShowing)
        return;
    FShowing = true;
    FReport << "cable problem: " << OneLine(title) << ": " << OneLine(message) << '\n'
            << std::flush;
}

// Each non-empty write counts, so the same channel redrawn twice adds two.
void THeadlessSoundingWindow::SetCell(int col, int row, const std::string& text) {
    // Column 1 of the zero page holds the current value of each channel,
    // below its heading.
    if (col == 1 && row >= TZeroPage::FirstDataRow && !text.empty())
        ++FLiveZeroValues;
}

} // namespace terravox::cli
