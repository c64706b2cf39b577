/*
 * Implements the plan command: it reads one input file and an optional XML output from the
 * arguments, picks the loader by the file's extension, and prints the loaded points as CSV on the
 * output stream. Read and write failures arrive as exceptions that one handler turns into exit 1,
 * while argument and extension problems give the usage exit. The CSV is printed only after loading
 * and any XML save have succeeded, so a failed run prints no partial table.
 */
#include "PlanCommand.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "files/BoreholePlan.h"

#include <filesystem>
#include <ostream>

namespace terravox::cli {

namespace fs = std::filesystem;

std::string PlanUsage() {
    return "  plan FILE [--xml OUT]\n"
           "      The points of a borehole plan (.xlsx workbook or XML plan file) as CSV:\n"
           "      BoreholeNumber,X-Offset,Y-Offset,BoreholeState,Boreholefile. --xml writes\n"
           "      them as a plan file.\n";
}

namespace {

int UsageError(TCliStreams streams, const std::string& error) {
    streams.Err << "terravox-cli plan: " << error << "\n" << UsageText();
    return ExitUsage;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles each quote
// inside it. For example a"b,c comes out as "a""b,c" with quotes around it, while plain text
// passes unchanged.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

int RunPlanCommand(const std::vector<std::string>& args, TCliStreams streams) {
    std::string file, xmlOut;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--xml") {
            if (i + 1 >= args.size())
                return UsageError(streams, "--xml needs a file");
            xmlOut = args[++i];
        } else if (args[i].rfind("--", 0) == 0 || !file.empty()) {
            return UsageError(streams, "unexpected \"" + args[i] + "\"");
        } else {
            file = args[i];
        }
    }
    if (file.empty())
        return UsageError(streams, "which plan file?");
    // The extension is lower-cased first, so FILE.XLSX and plan.Xml are accepted; both .xlsx and
    // .xls go to the Excel loader.
    const std::string extension = AsciiLower(fs::path(file).extension().string());
    if (extension != ".xml" && extension != ".xlsx" && extension != ".xls") {
        streams.Err << "terravox-cli plan: Unknown file type.\n";
        return ExitUsage;
    }

    TBorePlan plan;
    try {
        // The XML loader reports a missing file by returning false, so that case is turned into an
        // exception and shares the handler below with the Excel loader's errors.
        if (extension != ".xml")
            plan.LoadBoreholeExcelfile(file);
        else if (!plan.LoadBoreholeXMLfile(file))
            throw TBorePlanError("no such file: " + file);
        if (!xmlOut.empty())
            plan.SaveBoreholeXMLfile(xmlOut);
    } catch (const std::exception& e) {
        streams.Err << "terravox-cli plan: " << e.what() << "\n";
        return ExitFailure;
    }
    streams.Out << "BoreholeNumber,X-Offset,Y-Offset,BoreholeState,Boreholefile\n";
    // Offsets are printed with six decimals through MyFloatToStrF; only the Boreholefile column
    // goes through CsvField.
    for (const auto& point : plan.Points())
        streams.Out << point.BoreholeNumber << ',' << MyFloatToStrF(point.X_Offset, 6) << ','
                    << MyFloatToStrF(point.Y_Offset, 6) << ','
                    << BoreHoleStateText(point.BoreholeState) << ',' << CsvField(point.Boreholefile)
                    << '\n';
    return ExitOk;
}

} // namespace terravox::cli
