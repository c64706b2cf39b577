/*
 * Provides test doubles for the zero page's view and file chooser, which keep every call's
 * arguments in public fields for the tests to inspect. TRecordingZeroView stores grid text by
 * column and row, appends each progress update, and counts the calls that show the page, hide the
 * cable window and go back. TScriptedChooser records the title, folder and filters it is given and
 * returns a preset answer.
 */
#pragma once

#include "acquisition/ZeroPage.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terravox::testing {

// Records what the zero page shows.
class TRecordingZeroView final : public IZeroPageView {
public:
    void SetCaption(const std::string& text) override { Caption = text; }
    void SetGroupCaption(const std::string& text) override { GroupCaption = text; }
    void SetMessage(const std::string& text) override { Message = text; }
    void ClearGrid() override { Cells.clear(); }
    // Cells are keyed by column, then row, matching view.Cell(col, row) in the tests.
    void SetCell(int col, int row, const std::string& text) override { Cells[{col, row}] = text; }
    void SetColumnWidth(int col, int pixels) override { Widths[col] = pixels; }
    void ShowInstructions(const std::vector<std::string>& lines, bool visible) override {
        // Hidden instructions are recorded as an empty list, so empty means not shown.
        Instructions = visible ? lines : std::vector<std::string>{};
    }
    void SetProgress(int position, int maximum) override {
        // Updates are appended rather than replaced, so tests read the latest one with back().
        Progress.emplace_back(position, maximum);
    }
    bool UsePrevZerosTicked() const override { return Tick; }
    void SetUsePrevZerosTick(bool ticked) override { Tick = ticked; }
    void EnableZeroReadingButton(bool enabled) override { ZeroButtonEnabled = enabled; }
    void ShowBackButton(bool visible) override { BackVisible = visible; }
    void ShowZeroPage() override { ++ZeroPageShown; }
    void HideCableProblemWindow() override { ++CableWindowHidden; }
    void BackToInformationPage() override { ++BackToInfo; }

    // Returns an empty string for a cell never set, or one removed by ClearGrid, which tests use
    // to check for blank rows.
    std::string Cell(int col, int row) const {
        const auto it = Cells.find({col, row});
        return it != Cells.end() ? it->second : "";
    }

    std::string Caption, GroupCaption, Message;
    std::map<std::pair<int, int>, std::string> Cells;
    std::map<int, int> Widths;
    std::vector<std::string> Instructions;
    std::vector<std::pair<int, int>> Progress;
    bool Tick = false;
    bool ZeroButtonEnabled = false;
    bool BackVisible = false;
    int ZeroPageShown = 0;
    int CableWindowHidden = 0;
    int BackToInfo = 0;
};

class TScriptedChooser final : public IZeroFileChooser {
public:
    std::optional<std::filesystem::path> ChooseFile(const std::string& title,
                                                    const std::filesystem::path& startDir,
                                                    const std::vector<TFilter>& filters) override {
        Title = title;
        StartDir = startDir;
        Patterns.clear();
        // Each filter is joined as description|pattern, in the order given.
        for (const TFilter& f : filters)
            Patterns.push_back(f.Description + "|" + f.Pattern);
        return Answer;
    }
    std::optional<std::filesystem::path> Answer;
    std::string Title;
    std::filesystem::path StartDir;
    std::vector<std::string> Patterns;
};

} // namespace terravox::testing
