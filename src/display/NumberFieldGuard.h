#pragma once

// Keeps a line edit a number field: keys that can never be part of a number
// are refused, and whatever the field holds that is no number turns it red.

#include <QObject>
#include <QString>

class QLineEdit;

namespace terravox {

class TNumberFieldGuard : public QObject {
    Q_OBJECT
public:
    // Guards `edit` for as long as it lives (the guard is its child).
    static TNumberFieldGuard* Attach(QLineEdit* edit);

    // Why the field is refused now (a refused key, or a text that is no
    // number), quoting what was typed; empty while the field is fine.
    QString Problem() const { return FProblem; }
    // The guarded field shows a problem: red, with the reason as its tooltip.
    static bool ShowsProblem(const QLineEdit* edit);

signals:
    void problemChanged(const QString& problem);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TNumberFieldGuard(QLineEdit* edit);
    QString TextAfterTyping(const QString& typed, int& position) const;
    bool KeyRefused(const QString& typed) const;
    void CheckText();
    void SetProblem(const QString& problem);

    QLineEdit* FEdit;
    QString FProblem;
};

} // namespace terravox
