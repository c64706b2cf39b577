#include "model/DigitiserLine.h"

#include "base/NumberText.h"

namespace terravox {

std::int64_t GetValueFromDigitiserLine(std::string_view Line, int Position) {
    for (int skip = Position - 1; skip > 0; --skip) {
        const std::size_t bar = Line.find('|');
        if (bar == std::string_view::npos)
            return 0;
        Line.remove_prefix(bar + 1);
    }
    const std::string_view field = Line.substr(0, Line.find('|'));
    // Counts are decimal. The shared integer reader also takes "$" and "0x"
    // prefixes, which must not turn a damaged field into a number.
    if (field.find_first_of("$xX") != std::string_view::npos)
        return 0;
    return StrToInt64Def(field, 0);
}

} // namespace terravox
