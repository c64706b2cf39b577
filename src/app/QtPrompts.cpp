/*
 * Shows a prompt as a modal message box and turns the button pressed back into a prompt button.
 * Show adds one Qt standard button for each requested button found in kButtons, plus a custom
 * "Skip" button in the reject role. It records every button it creates in a map, so the clicked
 * one can be looked up after exec() returns. If the box is dismissed without one of those buttons,
 * a fixed order of fallbacks picks the answer.
 */
#include "app/QtPrompts.h"

#include "base/Translate.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <map>
#include <utility>

namespace terravox {

namespace {

// Pairs each prompt button with its Qt standard button; buttons are added in this order. pbSkip is
// not listed and is handled separately in Show.
constexpr std::array<std::pair<TPromptButton, QMessageBox::StandardButton>, 7> kButtons{{
    {TPromptButton::pbOk, QMessageBox::Ok},
    {TPromptButton::pbCancel, QMessageBox::Cancel},
    {TPromptButton::pbYes, QMessageBox::Yes},
    {TPromptButton::pbNo, QMessageBox::No},
    {TPromptButton::pbAbort, QMessageBox::Abort},
    {TPromptButton::pbRetry, QMessageBox::Retry},
    {TPromptButton::pbIgnore, QMessageBox::Ignore},
}};

// A kind outside the four cases gets a box with no icon.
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
    // Keyed by the pointers addButton returns, so that clickedButton() can be translated back into
    // a prompt button.
    std::map<const QAbstractButton*, TPromptButton> shown;
    for (const auto& [button, standard] : kButtons)
        if (buttons.Contains(button))
            shown[box.addButton(standard)] = button;
    // "Skip" has no standard button of its own.
    if (buttons.Contains(TPromptButton::pbSkip))
        shown[box.addButton(QString::fromStdString(tr("Skip")), QMessageBox::RejectRole)] =
            TPromptButton::pbSkip;
    // This fallback OK is not entered in shown. Clicking it therefore reaches the final return,
    // which yields pbOk when none of Cancel, No or Skip was requested.
    if (shown.empty())
        box.addButton(QMessageBox::Ok);
    box.exec();
    // clickedButton() is null, or missing from shown, when the box was dismissed without pressing
    // a mapped button.
    if (const auto chosen = shown.find(box.clickedButton()); chosen != shown.end())
        return chosen->second;
    // Closed with Escape or the window's close box.
    return buttons.Contains(TPromptButton::pbCancel) ? TPromptButton::pbCancel
           : buttons.Contains(TPromptButton::pbNo)   ? TPromptButton::pbNo
           : buttons.Contains(TPromptButton::pbSkip) ? TPromptButton::pbSkip
                                                     : TPromptButton::pbOk;
}

} // namespace terravox
