// Arbitrary mount table text: every line is parsed without reading outside
// it, and a line taken as a volume has a device source and a mount point.
#include "base/MountInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (const auto entry = terravox::ParseMountInfoLine(line)) {
            if (entry->Kind == terravox::TMountKind::mkVolume &&
                (entry->Source.rfind("/dev/", 0) != 0 || entry->MountPoint.empty()))
                std::abort();
            terravox::IsUsbSysfsPath(terravox::BlockDeviceName(entry->Source));
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return 0;
}
