#pragma once

#include "acquisition/CableCheck.h"

#include <QString>
#include <QWidget>

class QLabel;

namespace terravox {

// The large warning shown while the logger reads mid-scale on every channel:
// borderless, half transparent, on top of every window and not modal, so the
// zero readings and the test go on underneath it.
class TCableProblemWindow : public QWidget, public ICableProblemView {
    Q_OBJECT

public:
    explicit TCableProblemWindow(QWidget* parent = nullptr);

    void ShowCableProblem(const std::string& title, const std::string& message) override;
    void HideCableProblem() override;

    bool IsShowing() const;
    QString Title() const;
    QString Message() const;

private:
    QLabel* FTitleLabel;
    QLabel* FMessageLabel;
};

} // namespace terravox
