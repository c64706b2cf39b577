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
    return StrToInt64Def(Line.substr(0, Line.find('|')), 0);
}

} // namespace terravox
