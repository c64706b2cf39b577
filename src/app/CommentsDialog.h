#pragma once

#include "acquisition/CptInfoPage.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace terravox {

class TNumberFieldGuard;

// "Comments on this CPT test", asked after the zero reading at the end of a
// test. Modal, without a close box: only "Close" ends it.
//
// Editors by objectName: "StopCriterionCombo", "OtherStopCriterionEdit",
// "WaterLevelEdit", "NoWaterCheck", "HoleCollapsedCheck", "CommentsEdit",
// "CasingYesRadio", "CasingNoRadio", "CasingLengthEdit", "CloseButton", and
// "ProblemLabel" for why "Close" is refused.
class TCommentsDialog : public QDialog, public ICommentsDialog {
    Q_OBJECT

public:
    explicit TCommentsDialog(QWidget* parent = nullptr);

    bool Showing() const override { return FShowing; }
    TCommentsAfterTest Execute(const TCommentsAfterTest& values) override;

    // Fills the editors without showing the dialog, and reads them back.
    void SetValues(const TCommentsAfterTest& values);
    TCommentsAfterTest Values() const;
    // Why "Close" is refused now; empty when it is not. Shown above "Close".
    QString Problem() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateOtherVisible();
    // Shows why the answers cannot be taken; true when they can.
    bool ShowProblem();

    QComboBox* FStopCriterion;
    QLineEdit* FOtherStopCriterion;
    QLineEdit* FWaterLevel;
    QCheckBox* FNoWater;
    QCheckBox* FHoleCollapsed;
    QLineEdit* FComments;
    QRadioButton* FCasingYes;
    QRadioButton* FCasingNo;
    QLineEdit* FCasingLength;
    QLabel* FProblem;
    // Water level and casing length.
    std::array<TNumberFieldGuard*, 2> FNumberGuards{};
    bool FShowing = false;
    bool FClosing = false;
};

} // namespace terravox
