#pragma once

// The editors of the information page, shared by its layout and its logic.

#include "display/CptInfoPageWidget.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace terravox {

struct TCptInfoPageWidget::TEditors {
    QLineEdit* OperatorName = nullptr;
    QLineEdit* ProjectName = nullptr;
    QLineEdit* ProjectNumber = nullptr;
    QLineEdit* CptTestNo = nullptr;
    QLineEdit* ClientRepresentative = nullptr;
    QLineEdit* Client = nullptr;
    QLineEdit* ClientCptTestNo = nullptr;
    QLineEdit* FileName = nullptr;
    QLineEdit* Location = nullptr;
    QLineEdit* GroundLevel = nullptr;
    QLineEdit* StartDepth = nullptr;
    QLineEdit* Capacity = nullptr;
    QPlainTextEdit* Description = nullptr;
    QPlainTextEdit* RemarksBeforehand = nullptr;
    // Yes/No groups: button id 1 is "Yes", 0 "No".
    QButtonGroup* AnchoringUsed = nullptr;
    QButtonGroup* FrictionReducerUsed = nullptr;
    QGroupBox* InstrumentGroup = nullptr;
    QLabel* InstrumentText = nullptr;

    QGroupBox* PorePressureGroup = nullptr;
    QCheckBox* UsePorePressure = nullptr;
    // Button ids are the enumeration's ordinals.
    QButtonGroup* PositionFilter = nullptr;
    QButtonGroup* SaturationFluid = nullptr;
    QLineEdit* OtherSaturationFluid = nullptr;

    QComboBox* RefLevel = nullptr;
    QLineEdit* OwnRefLevel = nullptr;

    QCheckBox* UseCoordinateSystem = nullptr;
    // Everything the switch shows or hides.
    QWidget* CoordinateDetails = nullptr;
    QComboBox* CoordinateSystem = nullptr;
    QLineEdit* OtherCoordinateSystem = nullptr;
    QLabel* NorthSouthLabel = nullptr;
    QLabel* EastWestLabel = nullptr;
    QLineEdit* CoorNorthSouth = nullptr;
    QLineEdit* CoorEastWest = nullptr;
    // The hemisphere letters the GPS puts beside the coordinates.
    QLineEdit* NorthSouth = nullptr;
    QLineEdit* EastWest = nullptr;
    QLabel* GpsLabel1 = nullptr;
    QLabel* GpsLabel2 = nullptr;
    QLineEdit* LocalGridXOffset = nullptr;
    QLineEdit* LocalGridYOffset = nullptr;

    QComboBox* PredrillingType = nullptr;
    QLineEdit* PredrillingText = nullptr;
    QLineEdit* PredrillDepth = nullptr;
    QComboBox* BackfillingType = nullptr;
    QLineEdit* BackfillingText = nullptr;

    QGroupBox* ElectricalStandard = nullptr;
    QButtonGroup* StandardECPT = nullptr;
    QLineEdit* StandardECPTOther = nullptr;
    QGroupBox* MechanicalStandard = nullptr;
    QButtonGroup* StandardMCPT = nullptr;
    QLineEdit* StandardMCPTOther = nullptr;

    QGroupBox* TestTypeGroup = nullptr;
    // Button id 0 is "TE1", 1 "TE2".
    QButtonGroup* TestType = nullptr;
    QComboBox* ApplicationClass = nullptr;

    // Why a number field is refused, beside the buttons.
    QLabel* NumberProblem = nullptr;
    QPushButton* Next = nullptr;
    QPushButton* Stop = nullptr;
};

} // namespace terravox
