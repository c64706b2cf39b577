#include "model/QMRZeroValues.h"

#include "base/AsciiCase.h"
#include "base/NumberText.h"
#include "base/TextFile.h"
#include "base/Translate.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <system_error>

namespace terravox {

namespace {

namespace fs = std::filesystem;

// The legacy readers name the zero file by the first character of the
// extension: B.105 belongs to B.005.
std::optional<fs::path> ZeroFileName(const fs::path& dataFileName) {
    std::string name = dataFileName.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 >= name.size())
        return std::nullopt;
    name[dot + 1] = '0';
    return dataFileName.parent_path() / name;
}

// The only file of that name (letter case aside, as the files come from
// Windows) in the tree; nothing when there is none or more than one, since a
// zero reading from the wrong sounding is worse than none.
std::optional<fs::path> FindSingleInTree(const fs::path& root, const std::string& name) {
    std::error_code ec;
    if (root.empty() || !fs::is_directory(root, ec))
        return std::nullopt;
    std::optional<fs::path> found;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError) || !EqualsNoCase(it->path().filename().string(), name))
            continue;
        if (found)
            return std::nullopt;
        found = it->path();
    }
    return found;
}

// The zero readings before the test follow their heading, channels 1 to 4 on
// the next four lines (lines 29 to 32 of a file with an inclination table);
// the fifth channel has none of its own and reads the fourth's line.
int ZeroChannelOf(TSignalSource source) {
    switch (source) {
    case TSignalSource::ch1:
        return 1;
    case TSignalSource::ch2:
        return 2;
    case TSignalSource::ch3:
        return 3;
    case TSignalSource::ch4:
    case TSignalSource::ch5:
        return 4;
    default:
        return 0;
    }
}

constexpr std::string_view ZeroHeading = "Zeroshifts before penetration :";

} // namespace

std::optional<fs::path> FindTVXZeroFile(const fs::path& fileName, const fs::path& projectsDir) {
    const std::optional<fs::path> zeroName = ZeroFileName(fileName);
    if (!zeroName)
        return std::nullopt;
    std::error_code ec;
    if (fs::is_regular_file(*zeroName, ec))
        return zeroName;
    return FindSingleInTree(projectsDir, zeroName->filename().string());
}

TQMRZeroValue GetQMRZeroValuesFromFile(TSignalSource source, const fs::path& dataFileName,
                                       const fs::path& projectsDir) {
    TQMRZeroValue result;
    const std::optional<fs::path> zeroFile = FindTVXZeroFile(dataFileName, projectsDir);
    if (!zeroFile)
        return result;

    const int channel = ZeroChannelOf(source);
    if (channel == 0) {
        result.Status = TQMRZeroStatus::zsNoChannel;
        return result;
    }
    result.Status = TQMRZeroStatus::zsUnreadable;
    const auto lines = ReadTextLines(*zeroFile);
    if (!lines)
        return result;
    // Found by its heading: a cone without inclination table has seven lines
    // fewer above it. A file without the heading is read at the fixed lines.
    std::size_t heading = 27;
    for (std::size_t i = 0; i < lines->size(); ++i)
        if ((*lines)[i] == ZeroHeading) {
            heading = i;
            break;
        }
    const std::size_t index = heading + static_cast<std::size_t>(channel);
    if (index >= lines->size())
        return result;
    // The value and its unit follow the 12-character label "Channel 1  :".
    const std::string& line = (*lines)[index];
    std::string text = line.size() > 12 ? line.substr(12) : std::string();
    if (const std::size_t unit = text.find("mV"); unit != std::string::npos)
        text.erase(unit, 2);
    double value = 0.0;
    if (!TryStrToFloat(text, value))
        return result;
    result.Status = TQMRZeroStatus::zsOk;
    result.Value_mV = value;
    return result;
}

std::string QMRZeroFileMissingText() {
    return tr("Can not find the TVX header file");
}

} // namespace terravox
