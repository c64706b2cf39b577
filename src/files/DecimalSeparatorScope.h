#pragma once

#include "model/ProcessContext.h"

namespace terravox {

// Sets the process decimal separator for the life of the object and puts the
// previous one back when it goes, also when an exception leaves the scope.
// File writers and readers hold one while they format or parse numbers.
class TDecimalSeparatorScope {
public:
    TDecimalSeparatorScope(TProcessContext& context, char separator)
        : FContext(context), FSaved(context.DecimalSeparator) {
        context.DecimalSeparator = separator;
    }
    ~TDecimalSeparatorScope() { FContext.DecimalSeparator = FSaved; }
    TDecimalSeparatorScope(const TDecimalSeparatorScope&) = delete;
    TDecimalSeparatorScope& operator=(const TDecimalSeparatorScope&) = delete;

    // The separator in force before the scope began (the user's, for texts
    // shown on screen).
    char Saved() const { return FSaved; }

private:
    TProcessContext& FContext;
    char FSaved;
};

} // namespace terravox
