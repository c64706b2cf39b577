#pragma once

#include "acquisition/CptInfoPage.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace terravox {

// "Comments on this CPT test", asked after the zero reading at the end of a
// test. Modal, without a close box: only "Close" ends it.
//
// Editors by objectName: "StopCriterionCombo", "OtherStopCriterionEdit",
// "WaterLevelEdit", "NoWaterCheck", "HoleCollapsedCheck", "CommentsEdit",
// "CasingYesRadio", "CasingNoRadio", "CasingLengthEdit", "CloseButton".
class TCommentsDialog : public QDialog, public ICommentsDialog {
    Q_OBJECT

public:
    // The water level accepts a number written with `decimalSeparator`.
    explicit TCommentsDialog(QWidget* parent = nullptr, char decimalSeparator = '.');

    bool Showing() const override { return FShowing; }
    TCommentsAfterTest Execute(const TCommentsAfterTest& values) override;

    // Fills the editors without showing the dialog, and reads them back.
    void SetValues(const TCommentsAfterTest& values);
    TCommentsAfterTest Values() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void UpdateOtherVisible();

    QComboBox* FStopCriterion;
    QLineEdit* FOtherStopCriterion;
    QLineEdit* FWaterLevel;
    QCheckBox* FNoWater;
    QCheckBox* FHoleCollapsed;
    QLineEdit* FComments;
    QRadioButton* FCasingYes;
    QRadioButton* FCasingNo;
    QLineEdit* FCasingLength;
    bool FShowing = false;
    bool FClosing = false;
};

} // namespace terravox
