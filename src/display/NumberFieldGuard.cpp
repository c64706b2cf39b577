#include "display/NumberFieldGuard.h"

#include "acquisition/CptInfoPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <string>

namespace terravox {

namespace {

const char* const ProblemProperty = "numberProblem";

QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString ProblemOf(const QString& text) {
    const std::string problem = NumberFieldProblem(text.toStdString());
    return problem.empty() ? QString()
                           : Quoted(text) + QLatin1Char(' ') + QString::fromStdString(problem);
}

} // namespace

TNumberFieldGuard* TNumberFieldGuard::Attach(QLineEdit* edit) {
    return new TNumberFieldGuard(edit);
}

TNumberFieldGuard::TNumberFieldGuard(QLineEdit* edit) : QObject(edit), FEdit(edit) {
    edit->installEventFilter(this);
    // Pasted and programmatic texts are checked as well as typed ones.
    connect(edit, &QLineEdit::textChanged, this, [this] { CheckText(); });
}

bool TNumberFieldGuard::ShowsProblem(const QLineEdit* edit) {
    return !edit->property(ProblemProperty).toString().isEmpty();
}

// The field's text with `typed` in place of the selection or at the cursor,
// and where the typed text starts.
QString TNumberFieldGuard::TextAfterTyping(const QString& typed, int& position) const {
    QString text = FEdit->text();
    position = FEdit->cursorPosition();
    if (FEdit->hasSelectedText()) {
        position = FEdit->selectionStart();
        text.remove(position, FEdit->selectedText().size());
    }
    return text.insert(position, typed);
}

bool TNumberFieldGuard::KeyRefused(const QString& typed) const {
    if (typed.isEmpty())
        return false;
    // Editing keys and shortcuts send control characters (Delete sends DEL).
    const char16_t first = typed.front().unicode();
    if (first < 0x20 || first == 0x7F)
        return false;
    // Each typed character must pass the rule where it lands; what the key
    // replaces does not count against it.
    int position = 0;
    const QString after = TextAfterTyping(typed, position);
    for (int i = 0; i < typed.size(); ++i) {
        const QChar c = typed[i];
        if (c.unicode() >= 0x80)
            return true;
        QString before = after;
        before.remove(position + i, typed.size() - i);
        const std::size_t at = before.left(position + i).toStdString().size();
        if (!NumberFieldAcceptsKey(before.toStdString(), at, static_cast<char>(c.unicode())))
            return true;
    }
    return false;
}

bool TNumberFieldGuard::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field ends a refused key's message: the text is judged again.
    if (watched == FEdit && event->type() == QEvent::FocusOut)
        CheckText();
    if (watched == FEdit && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (KeyRefused(typed)) {
            // A beep alone goes unheard beside a running rig: the field says
            // what it refused until the next change.
            QApplication::beep();
            int position = 0;
            SetProblem(ProblemOf(TextAfterTyping(typed, position)));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TNumberFieldGuard::CheckText() {
    SetProblem(ProblemOf(FEdit->text()));
}

void TNumberFieldGuard::SetProblem(const QString& problem) {
    if (problem == FProblem)
        return;
    FProblem = problem;
    FEdit->setProperty(ProblemProperty, problem);
    FEdit->setToolTip(problem);
    FEdit->setStyleSheet(problem.isEmpty() ? QString()
                                           : QStringLiteral("QLineEdit { background: #ffc0c0; }"));
    emit problemChanged(problem);
}

} // namespace terravox
