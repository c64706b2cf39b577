// Arbitrary bytes as a GEF file: the reader may refuse them but never crash or
// run away with a declared count, and whatever it accepts our writer must turn
// into a file that reads back to the same columns and cells. The sounding and
// dissipation readers take the same bytes from a file and keep no more
// samples than it has records.
#include "FuzzScratchDir.h"
#include "base/TextFile.h"
#include "files/DissipationFileChain.h"
#include "files/GEF_Import.h"
#include "files/TVXLogFile_Import.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "gef/GefWriter.h"
#include "model/CPTclass.h"
#include "model/PPDTest.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace terravox;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The data block keeps seven significant digits.
bool SameTo7Digits(double a, double b) {
    return std::abs(a - b) <= std::abs(a) * 1e-6 + 1e-300;
}

// The readers of the program, on the bytes as a file.
void ReadAsSoundingAndTest(std::string_view bytes, int rows) {
    static const fuzz::TScratchDir scratch("gef", "F.GEF");
    ReplaceFileAtomically(scratch.File(), std::string(bytes));
    TProcessContext context;
    TCpt sounding(context);
    if (ReadGEFFileAndMakeACPT(sounding, scratch.File()))
        for (const auto& signal : sounding.SignalList())
            Check(static_cast<int>(signal->ValueList().size()) <= rows);
    TCpt parent(context);
    TPPDTest test;
    TPPDStatusTexts status;
    if (ReadGEFFileAndMakeAPPD(test, parent, scratch.File(), &status))
        Check(static_cast<int>(test.PPDVarsList().size()) <= rows);
    ListDissipationTests(scratch.File());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TGefReadResult first = ReadGefText(bytes);
    ReadAsSoundingAndTest(bytes, first.Document != nullptr ? first.Document->get_rows() : 0);
    Check(first.Warnings.size() <= GefMaxWarnings + 1);
    if (!first.Document) {
        Check(!first.Reason.Text.empty());
        return 0;
    }
    const TGefDocument& a = *first.Document;
    // Every row is a record present, with at least one byte per cell.
    Check(a.get_rows() >= 1 && a.get_column() >= 1 && a.get_column() <= GefMaxColumns);
    Check(static_cast<std::size_t>(a.get_rows()) * static_cast<std::size_t>(a.get_column()) <=
          size);

    std::string text;
    try {
        text = GefText(a);
    } catch (const std::invalid_argument&) {
        // Only a header line that escaping made too long for the reader.
        Check(size > GefMaxHeaderLineBytes);
        return 0;
    }
    const TGefReadResult second = ReadGefText(text);
    Check(second.Document != nullptr);
    const TGefDocument& b = *second.Document;
    Check(b.get_column() == a.get_column());
    Check(b.get_rows() == a.get_rows());
    for (int c = 1; c <= a.get_column(); ++c) {
        for (int r = 1; r <= a.get_rows(); ++r) {
            Check(SameTo7Digits(a.get_data(c, r), b.get_data(c, r)));
        }
    }
    return 0;
}
