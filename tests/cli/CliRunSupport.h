/*
 * Runs terravox-cli in-process through RunCli, with string streams in place of its standard
 * streams, and picks apart what it printed. TCliRun holds the exit code and both outputs, and
 * Lines splits text into lines. DumpColumns runs the dump command and reads its comma-separated
 * table column by column.
 */
#pragma once

#include "CliCommands.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace terravox::cli::testing {

// What one in-process run of terravox-cli gave.
struct TCliRun {
    int Code = -1;
    std::string Out;
    std::string Err;

    // The rest of each line of standard error that starts with `prefix`.
    std::vector<std::string> ErrLinesAfter(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::istringstream in(Err);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line.substr(prefix.size()));
        return lines;
    }
};

// The lines of a program's output.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

inline TCliRun RunCliCaptured(const std::vector<std::string>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    TCliRun run;
    // The run gets the given input and its own empty output streams, and both outputs are copied
    // out only after RunCli returns.
    run.Code = RunCli(args, {in, out, err});
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// The table a dump prints, by column name.
inline std::map<std::string, std::vector<double>> DumpColumns(const std::string& file) {
    const TCliRun run = RunCliCaptured({"dump", file});
    EXPECT_EQ(run.Code, ExitOk) << file << "\n" << run.Err;
    std::istringstream in(run.Out);
    std::string line;
    // The first line holds the column names. Cells of each later row are matched to names by
    // position, and cells beyond the names are ignored. stod throws on a cell that is not a
    // number.
    std::getline(in, line);
    std::vector<std::string> names;
    std::istringstream header(line);
    for (std::string name; std::getline(header, name, ',');)
        names.push_back(name);
    std::map<std::string, std::vector<double>> columns;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        for (std::size_t c = 0; c < names.size() && std::getline(row, cell, ','); ++c)
            columns[names[c]].push_back(std::stod(cell));
    }
    return columns;
}

} // namespace terravox::cli::testing
