#pragma once

#include "base/Prompts.h"

class QWidget;

namespace terravox {

// The prompts seam as modal message boxes over a parent window.
class TQtPrompts final : public IPrompts {
public:
    explicit TQtPrompts(QWidget* parent) : FParent(parent) {}
    TPromptButton Show(TPromptKind kind, const std::string& text, TPromptButtons buttons) override;

private:
    QWidget* FParent;
};

} // namespace terravox
