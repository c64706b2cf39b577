// The widgets of the information page and where they sit.

#include "display/CptInfoPageEditors.h"
#include "display/QtText.h"

#include "base/Translate.h"
#include "display/Fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <initializer_list>

namespace terravox {

namespace {

// Every editor gets an object name, and the related widgets built below derive their names from
// it.
QLineEdit* NewLine(QWidget* parent, const char* objectName) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    return edit;
}

// A field with its unit behind it.
QWidget* WithUnit(QWidget* parent, QWidget* field, const char* unit) {
    // The row has zero margins, so a field with a unit lines up with the fields without one. The
    // field takes stretch 1 and the unit label keeps its natural width.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(new QLabel(QString::fromLatin1(unit), row));
    return row;
}

// Radio buttons in `box`, their ids counting from 0 in the order given (or as
// `ids` says).
QButtonGroup* AddRadios(QGroupBox* box, QBoxLayout* layout, const char* objectName,
                        std::initializer_list<QString> texts, std::initializer_list<int> ids = {}) {
    // The group is a child of the box, so it is deleted with it, and each button is named
    // objectName plus its id.
    auto* group = new QButtonGroup(box);
    group->setObjectName(QString::fromLatin1(objectName));
    int index = 0;
    // The id iterator runs beside the texts; once it is used up, each remaining button takes its
    // position instead. Example: ids {5} with three texts give 5, 1, 2.
    const int* id = ids.begin();
    for (const QString& text : texts) {
        auto* button = new QRadioButton(text, box);
        const int buttonId = id != ids.end() ? *id++ : index;
        button->setObjectName(QString::fromLatin1(objectName) + QString::number(buttonId));
        group->addButton(button, buttonId);
        layout->addWidget(button);
        ++index;
    }
    return group;
}

QButtonGroup* AddYesNo(QGroupBox* box, const char* objectName) {
    auto* layout = new QHBoxLayout(box);
    // Yes gets id 1 and No id 0, so the button names end in 1 and 0 (AnchoringUsed1,
    // AnchoringUsed0). The stretch keeps both radios to the left.
    QButtonGroup* group = AddRadios(box, layout, objectName, {Text("&Yes"), Text("&No")}, {1, 0});
    layout->addStretch(1);
    return group;
}

QComboBox* NewCombo(QWidget* parent, const char* objectName, const QStringList& items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    combo->addItems(items);
    return combo;
}

// Each std::string is read as UTF-8 by QString::fromStdString.
QStringList Items(const std::vector<std::string>& texts) {
    QStringList items;
    for (const std::string& text : texts)
        items << QString::fromStdString(text);
    return items;
}

// A standard group: the two named standards and "Other, namely:" with its text.
QGroupBox* StandardGroup(QWidget* parent, const char* caption, const char* objectName,
                         const char* first, const char* second, QButtonGroup*& group,
                         QLineEdit*& other, const char* otherName) {
    // The box is named objectName plus "Group", for example StandardECPTGroup. Its radios have ids
    // 0 and 1 for the named standards and 2 for "Other, namely:", with the text field below them.
    // Both out-parameters are set through the references.
    auto* box = new QGroupBox(Text(caption), parent);
    box->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Group"));
    auto* layout = new QVBoxLayout(box);
    group = AddRadios(box, layout, objectName, {Text(first), Text(second), Text("Other, namely:")});
    other = NewLine(box, otherName);
    layout->addWidget(other);
    return box;
}

// A list whose last entry "Other, namely:" asks for a text below it; the
// layout of its box, for more rows.
QFormLayout* ListWithOther(QWidget* parent, const char* caption, const char* objectName,
                           const QStringList& items, QComboBox*& list, QLineEdit*& other,
                           const char* otherName) {
    // The caption is a raw string translated here by Text, which is why callers only mark it with
    // N_. The box gets no object name and is reached through the returned form's parentWidget().
    auto* box = new QGroupBox(Text(caption), parent);
    auto* form = new QFormLayout(box);
    list = NewCombo(box, objectName, items);
    form->addRow(list);
    other = NewLine(box, otherName);
    form->addRow(other);
    return form;
}

// One coordinate: its label (the text depends on the system), the field and
// the small hemisphere field the GPS fills.
void AddCoordinateRow(QGridLayout* grid, int row, const QString& name, QLabel*& label,
                      QLineEdit*& coordinate, QLineEdit*& hemisphere) {
    // The grid must already be installed on a widget, because every label and field takes that
    // widget as parent. For "NorthSouth" this makes the names NorthSouthLabel, CoorNorthSouth and
    // NorthSouth.
    QWidget* parent = grid->parentWidget();
    label = new QLabel(parent);
    label->setObjectName(name + QStringLiteral("Label"));
    coordinate = new QLineEdit(parent);
    coordinate->setObjectName(QStringLiteral("Coor") + name);
    hemisphere = new QLineEdit(parent);
    hemisphere->setObjectName(name);
    // The hemisphere field only holds a letter, so it is kept to 30 px.
    hemisphere->setMaximumWidth(30);
    grid->addWidget(label, row, 0);
    grid->addWidget(coordinate, row, 1);
    grid->addWidget(hemisphere, row, 2);
}

} // namespace

void TCptInfoPageWidget::BuildLayout() {
    // FEditors must exist before this runs; every pointer in it is filled here, and each widget is
    // owned by its Qt parent.
    TEditors& e = *FEditors;
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    // Resizable content follows the scroll area's width, so only height overflow scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    // Stretch 1 lets the scroll area take all spare height. The button row added at the end stays
    // below it, outside the scrolled part.
    outer->addWidget(scroll, 1);
    // Three columns side by side in one grid row: the test and client, the rig and instrument, and
    // the position, hole and standard.
    auto* columns = new QGridLayout(content);

    // ---- Column 1: the test and the client ----
    auto* form = new QFormLayout;
    e.OperatorName = NewLine(content, "OperatorName");
    form->addRow(Text("Operator name:"), e.OperatorName);
    e.ProjectName = NewLine(content, "ProjectName");
    form->addRow(Text("Project name:"), e.ProjectName);
    e.ProjectNumber = NewLine(content, "ProjectNumber");
    form->addRow(Text("Project number:"), e.ProjectNumber);
    e.CptTestNo = NewLine(content, "CptTestNo");
    e.CptTestNo->setPlaceholderText(Text("Enter a cpt number"));
    form->addRow(Text("CPT test no.:"), e.CptTestNo);
    e.ClientRepresentative = NewLine(content, "ClientRepresentative");
    // Only the three client fields are limited to MaxInfoTextLength.
    e.ClientRepresentative->setMaxLength(MaxInfoTextLength);
    form->addRow(Text("Client representative:"), e.ClientRepresentative);
    e.Client = NewLine(content, "Client");
    e.Client->setMaxLength(MaxInfoTextLength);
    form->addRow(Text("Client:"), e.Client);
    e.ClientCptTestNo = NewLine(content, "ClientCptTestNo");
    e.ClientCptTestNo->setPlaceholderText(Text("Enter CPT test no. of client"));
    e.ClientCptTestNo->setMaxLength(MaxInfoTextLength);
    form->addRow(Text("CPT test no. of client:"), e.ClientCptTestNo);
    // No maxLength: a name built from two long numbers must keep its
    // extension; the key filter limits typing instead.
    e.FileName = NewLine(content, "FileName");
    // The placeholder shows the expected name pattern while the field is empty.
    e.FileName->setPlaceholderText(Text("(xxxxxxxx.1xx)"));
    form->addRow(Text("File name:"), e.FileName);
    e.Location = NewLine(content, "Location");
    form->addRow(Text("Location:"), e.Location);
    e.GroundLevel = NewLine(content, "GroundLevel");
    // The form row holds the unit wrapper, while e.GroundLevel still points at the edit inside it.
    form->addRow(Text("Ground level:"), WithUnit(content, e.GroundLevel, "[m]"));
    e.StartDepth = NewLine(content, "StartDepth");
    auto* startDepthLabel = new QLabel(
        Text("Depth at the start of the CPT test with reference to the ground level:"), content);
    // The long label wraps so it does not widen the first column.
    startDepthLabel->setWordWrap(true);
    form->addRow(startDepthLabel, WithUnit(content, e.StartDepth, "[m]"));
    e.Capacity = NewLine(content, "Capacity");
    form->addRow(Text("Capacity of the test:"), WithUnit(content, e.Capacity, "[kN]"));
    auto* capacityNote = new QLabel(Text("(Default is the capacity of the CPT rig)"), content);
    capacityNote->setStyleSheet(QStringLiteral("color: red"));
    // An empty label puts the red note under the field column instead of beside a caption.
    form->addRow(QString(), capacityNote);
    e.Description = new QPlainTextEdit(content);
    e.Description->setObjectName(QStringLiteral("Description"));
    form->addRow(Text("Description of CPT test:"), e.Description);
    e.RemarksBeforehand = new QPlainTextEdit(content);
    e.RemarksBeforehand->setObjectName(QStringLiteral("RemarksBeforehand"));
    form->addRow(Text("Remarks beforehand:"), e.RemarksBeforehand);
    columns->addLayout(form, 0, 0);

    // ---- Column 2: rig, instrument and pore pressure ----
    auto* middle = new QVBoxLayout;
    auto* anchoring = new QGroupBox(Text("Anchoring used:"), content);
    e.AnchoringUsed = AddYesNo(anchoring, "AnchoringUsed");
    middle->addWidget(anchoring);
    auto* reducer = new QGroupBox(Text("Will a friction reducer be applied:"), content);
    e.FrictionReducerUsed = AddYesNo(reducer, "FrictionReducerUsed");
    middle->addWidget(reducer);

    // The instrument group holds only a text label and no editor.
    e.InstrumentGroup = new QGroupBox(Text("Instrument:"), content);
    e.InstrumentGroup->setObjectName(QStringLiteral("InstrumentGroup"));
    auto* instrumentLayout = new QVBoxLayout(e.InstrumentGroup);
    e.InstrumentText = new QLabel(e.InstrumentGroup);
    e.InstrumentText->setObjectName(QStringLiteral("InstrumentText"));
    instrumentLayout->addWidget(e.InstrumentText);
    middle->addWidget(e.InstrumentGroup);

    e.PorePressureGroup = new QGroupBox(Text("Pore pressure:"), content);
    e.PorePressureGroup->setObjectName(QStringLiteral("PorePressureGroup"));
    auto* poreLayout = new QVBoxLayout(e.PorePressureGroup);
    // The checkbox sits inside the pore-pressure group, above the filter and fluid boxes.
    e.UsePorePressure = new QCheckBox(Text("Use pore pressure:"), e.PorePressureGroup);
    e.UsePorePressure->setObjectName(QStringLiteral("UsePorePressure"));
    poreLayout->addWidget(e.UsePorePressure);
    auto* filterBox = new QGroupBox(Text("Position filter:"), e.PorePressureGroup);
    auto* filterLayout = new QHBoxLayout(filterBox);
    // U1, U2 and U3 get ids 0, 1 and 2, matching the enumeration's ordinals.
    e.PositionFilter =
        AddRadios(filterBox, filterLayout, "PositionFilter", {Text("U1"), Text("U2"), Text("U3")});
    poreLayout->addWidget(filterBox);
    auto* fluidBox = new QGroupBox(Text("Type of saturation fluid used:"), e.PorePressureGroup);
    auto* fluidLayout = new QVBoxLayout(fluidBox);
    // "Other, namely:" is id 2, and its free text sits directly below the radios.
    e.SaturationFluid = AddRadios(fluidBox, fluidLayout, "SaturationFluid",
                                  {Text("Glycerin"), Text("Silicone oil"), Text("Other, namely:")});
    e.OtherSaturationFluid = NewLine(fluidBox, "OtherSaturationFluid");
    fluidLayout->addWidget(e.OtherSaturationFluid);
    poreLayout->addWidget(fluidBox);
    middle->addWidget(e.PorePressureGroup);

    auto* refBox = new QGroupBox(Text("Reference level:"), content);
    auto* refLayout = new QVBoxLayout(refBox);
    // The combo is named RefLevelIndex, and OwnRefLevel below it is a free text in the same box.
    e.RefLevel = NewCombo(refBox, "RefLevelIndex", Items(RefLevelTexts()));
    refLayout->addWidget(e.RefLevel);
    e.OwnRefLevel = NewLine(refBox, "OwnRefLevel");
    refLayout->addWidget(e.OwnRefLevel);
    middle->addWidget(refBox);

    e.TestTypeGroup = new QGroupBox(Text("Test type:"), content);
    e.TestTypeGroup->setObjectName(QStringLiteral("TestTypeGroup"));
    auto* testTypeLayout = new QHBoxLayout(e.TestTypeGroup);
    // TE1 is id 0 and TE2 id 1.
    e.TestType = AddRadios(e.TestTypeGroup, testTypeLayout, "TestType", {Text("TE1"), Text("TE2")});
    middle->addWidget(e.TestTypeGroup);

    auto* classForm = new QFormLayout;
    // Eight entries, with "1 plus" at index 0, so class k from 1 to 7 sits at index k.
    e.ApplicationClass = NewCombo(content, "ApplicationClassIndex",
                                  {Text("1 plus"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                   QStringLiteral("6"), QStringLiteral("7")});
    // This form is nested in the middle column so the class combo gets a caption beside it.
    classForm->addRow(Text("Application class:"), e.ApplicationClass);
    middle->addLayout(classForm);
    // The stretch pushes the groups of the middle column to its top.
    middle->addStretch(1);
    columns->addLayout(middle, 0, 1);

    // ---- Column 3: position, hole and standard ----
    auto* right = new QVBoxLayout;
    auto* coordinateBox = new QGroupBox(Text("Coordinate system:"), content);
    auto* coordinateLayout = new QVBoxLayout(coordinateBox);
    e.UseCoordinateSystem = new QCheckBox(Text("Use coordinate system"), coordinateBox);
    e.UseCoordinateSystem->setObjectName(QStringLiteral("UseCoordinateSystem"));
    coordinateLayout->addWidget(e.UseCoordinateSystem);
    // CoordinateDetails is the single widget below the checkbox that holds all the system's
    // editors.
    e.CoordinateDetails = new QWidget(coordinateBox);
    e.CoordinateDetails->setObjectName(QStringLiteral("CoordinateDetails"));
    // A three-column grid: the system combo, the other-system text, the GPS labels and the local
    // grid span all three, and the coordinate rows use label, field and hemisphere.
    auto* details = new QGridLayout(e.CoordinateDetails);
    details->setContentsMargins(0, 0, 0, 0);
    e.CoordinateSystem =
        NewCombo(e.CoordinateDetails, "CoordinateSystemIndex", Items(CoordinateSystemTexts()));
    details->addWidget(e.CoordinateSystem, 0, 0, 1, 3);
    e.OtherCoordinateSystem = NewLine(e.CoordinateDetails, "OtherCoordinateSystem");
    details->addWidget(e.OtherCoordinateSystem, 1, 0, 1, 3);
    // North-south takes row 2 and east-west row 3; their label texts are left empty here.
    AddCoordinateRow(details, 2, "NorthSouth", e.NorthSouthLabel, e.CoorNorthSouth, e.NorthSouth);
    AddCoordinateRow(details, 3, "EastWest", e.EastWestLabel, e.CoorEastWest, e.EastWest);
    e.GpsLabel1 = new QLabel(e.CoordinateDetails);
    e.GpsLabel1->setObjectName(QStringLiteral("GpsLabel1"));
    e.GpsLabel2 = new QLabel(e.CoordinateDetails);
    e.GpsLabel2->setObjectName(QStringLiteral("GpsLabel2"));
    // Both GPS labels span the full width in rows 4 and 5, below the coordinates.
    details->addWidget(e.GpsLabel1, 4, 0, 1, 3);
    details->addWidget(e.GpsLabel2, 5, 0, 1, 3);
    auto* localGrid = new QGroupBox(Text("Local grid"), e.CoordinateDetails);
    auto* gridForm = new QFormLayout(localGrid);
    e.LocalGridXOffset = NewLine(localGrid, "LocalGridXOffset");
    gridForm->addRow(Text("X-offset"), WithUnit(localGrid, e.LocalGridXOffset, "[m]"));
    e.LocalGridYOffset = NewLine(localGrid, "LocalGridYOffset");
    gridForm->addRow(Text("Y-offset"), WithUnit(localGrid, e.LocalGridYOffset, "[m]"));
    // The local-grid offsets come last in the details, in row 6.
    details->addWidget(localGrid, 6, 0, 1, 3);
    coordinateLayout->addWidget(e.CoordinateDetails);
    right->addWidget(coordinateBox);

    // "Other, namely:" is index 4 of the predrilling list.
    QFormLayout* predrillForm =
        ListWithOther(content, N_("Predrilling or trenching depth:"), "PredrillingType",
                      {Text("No pilot hole"), Text("Predrilling"), Text("Core drilling"),
                       Text("Trenching"), Text("Other, namely:")},
                      e.PredrillingType, e.PredrillingText, "PredrillingText");
    // The depth row is added to the same box that ListWithOther created.
    QWidget* predrillBox = predrillForm->parentWidget();
    e.PredrillDepth = NewLine(predrillBox, "PredrillDepth");
    predrillForm->addRow(Text("Pre drilling depth:"),
                         WithUnit(predrillBox, e.PredrillDepth, "[m]"));
    right->addWidget(predrillBox);
    // Only the box is needed here, so it is taken straight from the returned form.
    right->addWidget(ListWithOther(content, N_("Method of back filling the hole:"),
                                   "BackfillingType",
                                   {Text("Hole was not filled"), Text("Original soil"),
                                    Text("Coarse sand"), Text("Grout"), Text("Other, namely:")},
                                   e.BackfillingType, e.BackfillingText, "BackfillingText")
                         ->parentWidget());

    auto* standardBox = new QGroupBox(Text("Standard"), content);
    auto* standardLayout = new QHBoxLayout(standardBox);
    // The ECPT radios are StandardECPT0 (ISO), StandardECPT1 (ASTM) and StandardECPT2 (other).
    e.ElectricalStandard =
        StandardGroup(standardBox, N_("Electrical CPT:"), "StandardECPT", "ISO 22476-1",
                      "ASTM D5778-12", e.StandardECPT, e.StandardECPTOther, "StandardECPTOther");
    standardLayout->addWidget(e.ElectricalStandard);
    // The MCPT radios are numbered the same way, with 2 as the free text.
    e.MechanicalStandard =
        StandardGroup(standardBox, N_("Mechanical CPT:"), "StandardMCPT", "ISO 22476-12 TM4",
                      "ASTM D3441-05", e.StandardMCPT, e.StandardMCPTOther, "StandardMCPTOther");
    standardLayout->addWidget(e.MechanicalStandard);
    right->addWidget(standardBox);
    // The stretch keeps the right column's boxes at its top.
    right->addStretch(1);
    columns->addLayout(right, 0, 2);

    // ---- Buttons ----
    auto* buttons = new QHBoxLayout;
    // The problem label belongs to the page itself, not to the scrolled content, so it stays
    // visible next to the buttons. It is hidden until set.
    e.NumberProblem = new QLabel(this);
    e.NumberProblem->setObjectName(QStringLiteral("NumberProblem"));
    e.NumberProblem->setStyleSheet(QStringLiteral("color: red"));
    e.NumberProblem->setWordWrap(true);
    e.NumberProblem->hide();
    // With stretch 1 the label and the following stretch share the free width, keeping Stop and
    // Next to the right.
    buttons->addWidget(e.NumberProblem, 1);
    buttons->addStretch(1);
    e.Stop = new QPushButton(Text("Stop"), this);
    e.Stop->setObjectName(QStringLiteral("StopButton"));
    buttons->addWidget(e.Stop);
    e.Next = new QPushButton(Text("Next"), this);
    e.Next->setObjectName(QStringLiteral("NextButton"));
    // Next uses a 12-point Calibri, larger than the other controls.
    e.Next->setFont(CalibriFont(12));
    buttons->addWidget(e.Next);
    // The buttons go in after the scroll area, so they sit at the bottom of the page.
    outer->addLayout(buttons);
}

} // namespace terravox
