#include "app/QtPrompts.h"

#include <QMessageBox>

#include <array>
#include <utility>

namespace terravox {

namespace {

constexpr std::array<std::pair<TPromptButton, QMessageBox::StandardButton>, 7> kButtons{{
    {TPromptButton::pbOk, QMessageBox::Ok},
    {TPromptButton::pbCancel, QMessageBox::Cancel},
    {TPromptButton::pbYes, QMessageBox::Yes},
    {TPromptButton::pbNo, QMessageBox::No},
    {TPromptButton::pbAbort, QMessageBox::Abort},
    {TPromptButton::pbRetry, QMessageBox::Retry},
    {TPromptButton::pbIgnore, QMessageBox::Ignore},
}};

QMessageBox::Icon IconOf(TPromptKind kind) {
    switch (kind) {
    case TPromptKind::pkInformation:
        return QMessageBox::Information;
    case TPromptKind::pkConfirmation:
        return QMessageBox::Question;
    case TPromptKind::pkWarning:
        return QMessageBox::Warning;
    case TPromptKind::pkError:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TPromptButton TQtPrompts::Show(TPromptKind kind, const std::string& text, TPromptButtons buttons) {
    QMessageBox box(IconOf(kind), QStringLiteral("Terravox"), QString::fromStdString(text),
                    QMessageBox::NoButton, FParent);
    for (const auto& [button, standard] : kButtons)
        if (buttons.Contains(button))
            box.addButton(standard);
    if (buttons.Empty())
        box.addButton(QMessageBox::Ok);
    const auto chosen = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, standard] : kButtons)
        if (standard == chosen)
            return button;
    // Closed with Escape or the window's close box.
    return buttons.Contains(TPromptButton::pbCancel) ? TPromptButton::pbCancel
           : buttons.Contains(TPromptButton::pbNo)   ? TPromptButton::pbNo
                                                     : TPromptButton::pbOk;
}

} // namespace terravox
