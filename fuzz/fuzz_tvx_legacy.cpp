// Arbitrary bytes as a legacy zero file and data file: the readers must not
// crash, and a data file gives at most one sample per line.
#include "files/TVXimport.h"
#include "model/AppSettings.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace {

using namespace terravox;

// One folder per fuzzing process, removed when it ends.
class TScratchDir {
public:
    TScratchDir() {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() /
                ("terravox-fuzz-tvx-" + std::to_string(random()));
        std::filesystem::create_directories(FPath);
    }
    ~TScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

void Write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The input is split at its first NUL: the zero file before, the data file after.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TScratchDir dir;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view zero = input.substr(0, split);
    const std::string_view lines =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    Write(dir.Path() / "F.000", zero);
    Write(dir.Path() / "F.100", lines);

    TProcessContext context;
    TAppSettings settings;
    TCpt sounding(context);
    if (ImportTVX(sounding, dir.Path() / "F.100", settings)) {
        const std::size_t lineCount =
            static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) + 1;
        for (const auto& signal : sounding.SignalList())
            if (signal->ValueList().size() > lineCount)
                std::abort();
    }
    return 0;
}
