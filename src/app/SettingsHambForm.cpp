/*
 * Builds the settings dialog as five scrolling toolbox pages and moves values between its controls
 * and a TSettingsFormFields record. Each value control is registered by object name in FControls.
 * FormShow fills the controls from SettingsFormShow(FSettings), Fields reads them back, and
 * TryClose validates that record, hands it to SettingsFormTakeOver and accepts the dialog. The
 * section builders, run by the constructor, must come before FormShow or Fields: both look
 * controls up with FControls.at, which throws on a missing name. The four port lists are filled
 * from the ports passed in, and PortConflict checks them whenever the operator picks one.
 */
#include "app/SettingsHambForm.h"

#include "app/QtSerialPort.h"
#include "base/Prompts.h"
#include "display/QtText.h"
#include "model/AppFolders.h"
#include "model/CPTUtilRouts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSerialPortInfo>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

#include <filesystem>

namespace terravox {

namespace {

// Highest port number that PresentSerialPorts probes.
constexpr int MaxPortNumber = 32;

// Choice passes each caption through Text when adding it. The last entry is the one for which
// OtherField shows the free-text field.
const std::vector<const char*> RigTypes = {N_("Crawler-based"),
                                           N_("Free standing"),
                                           N_("Trailer-based"),
                                           N_("Truck-based"),
                                           N_("Based on truck with additional tracks"),
                                           N_("Other, namely:")};
// Entry i becomes the check box "Output<i>"; OutputSection enables only the first four.
const std::vector<const char*> OutputCaptions = {N_("Talvo format (recommended)"),
                                                 N_("GEF (non compliant)"),
                                                 N_("0 and 1 format (non compliant)"),
                                                 N_("Brontix file (non compliant)"),
                                                 N_("Excel (non compliant)"),
                                                 N_("ASCII (non compliant)"),
                                                 N_("CSV (non compliant)")};
// Object names of the port lists, by index: logger, module, GPS, depth sensor. The same index is
// used for TPortList, FPortLists and the fields' Ports.
constexpr std::array<const char*, 4> PortListNames = {"LoggerPort", "ModulePort", "GpsPort",
                                                      "DepthSensorPort"};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string S(const QString& text) {
    return text.toStdString();
}

// Reduces a stored path to its file name, for the read-only file fields.
std::string NameOnly(const std::string& path) {
    return std::filesystem::path(StoredPathToNative(path)).filename().string();
}

void PaintColor(QPushButton* button, TColor color) {
    button->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(color).name()));
}

} // namespace

// For each number from 1 to 32, ResolveSerialDevice names the n-th serial device, and the entry is
// kept only if that device is listed as present. With /dev/ttyS0 and /dev/ttyUSB0 found, numbers 1
// and 2 get entries and the rest resolve to nothing.
std::vector<TPortEntry> PresentSerialPorts() {
    // Enumerated without opening: opening toggles the control lines of a
    // logger that is plugged in.
    std::vector<TPortEntry> ports;
    QStringList present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        present << info.systemLocation();
    for (int number = 1; number <= MaxPortNumber; ++number) {
        const std::string device = ResolveSerialDevice(number, std::string());
        if (!device.empty() && present.contains(Q(device)))
            ports.push_back({PortChoiceText(number), device});
    }
    return ports;
}

// Only the pages are built here; no settings are loaded. FormShow fills the controls.
TSettingsHambForm::TSettingsHambForm(TAppSettings& settings, TCpt& templateCpt, IPrompts& prompts,
                                     std::vector<TPortEntry> ports, bool keyringAvailable,
                                     QWidget* parent)
    : QDialog(parent), FSettings(settings), FTemplate(templateCpt), FPrompts(prompts),
      FPorts(std::move(ports)), FKeyring(keyringAvailable),
      FSections(Named(new QToolBox(this), "Sections")) {
    setWindowTitle(Text("Settings"));
    setModal(true);
    // Each page sits in a frameless, resizable scroll area, so long pages scroll inside the
    // toolbox.
    const auto add = [this](QWidget* page, const char* caption) {
        auto* scroll = new QScrollArea(FSections);
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        FSections->addItem(scroll, Text(caption));
    };
    add(BasicSection(), "Basic Settings");
    add(HardwareSection(), "Hardware settings");
    add(EmailSection(), "Email settings");
    add(OutputSection(), "Output formats and storage");
    add(GraphSection(), "Graph settings");
    FSections->setCurrentIndex(0);

    auto* close = Named(new QPushButton(Text("Close"), this), "CloseButton");
    // Closing goes through TryClose, so invalid fields keep the dialog open.
    connect(close, &QPushButton::clicked, this, [this] { TryClose(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FSections, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(900, 820);
}

// ---- Controls ----

QLineEdit* TSettingsHambForm::Edit(const char* name) {
    // Edit, Check and Choice register under the object name; reusing a name would replace the
    // earlier entry in FControls.
    auto* edit = Named(new QLineEdit(this), name);
    FControls[name] = edit;
    return edit;
}

QCheckBox* TSettingsHambForm::Check(const char* caption, const char* name) {
    auto* box = Named(new QCheckBox(Text(caption), this), name);
    FControls[name] = box;
    return box;
}

QComboBox* TSettingsHambForm::Choice(const char* name, const std::vector<const char*>& items) {
    auto* box = Named(new QComboBox(this), name);
    for (const char* item : items)
        box->addItem(Text(item));
    FControls[name] = box;
    return box;
}

// Browse buttons are not registered in FControls; each is named after its field with "Browse"
// appended.
QPushButton* TSettingsHambForm::Browse(QLineEdit* field, std::function<void()> choose) {
    auto* button = new QPushButton(Text("Browse..."), this);
    button->setObjectName(field->objectName() + QStringLiteral("Browse"));
    connect(button, &QPushButton::clicked, this, std::move(choose));
    return button;
}

namespace {

// The first widget takes all spare width; the others keep their natural size.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, widget == *widgets.begin() ? 1 : 0);
    return row;
}

// A list whose last item shows a text field beside it.
void OtherField(QComboBox* list, QLineEdit* other) {
    // The text field is visible only while the last item is current. The immediate call sets it
    // for the current index, and later index changes, including those made by FormShow, update it.
    const auto show = [list, other] {
        other->setVisible(list->currentIndex() == list->count() - 1);
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, other, show);
    show();
}

} // namespace

QWidget* TSettingsHambForm::BasicSection() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(Text("Select your language:"),
                 Choice("Language", {LanguageChoices.begin(), LanguageChoices.end()}));
    form->addRow(Text("Company name:"), Edit("Company"));
    form->addRow(Text("Company address:"), Edit("CompanyAddress"));
    QLineEdit* country = Edit("CountryCode");
    // Typing is limited to whole numbers from 0 to 99999.
    country->setValidator(new QIntValidator(0, 99999, country));
    form->addRow(Text("Country code:"), country);
    form->addRow(Text("Name of CPT penetrometer rig:"), Edit("RigName"));
    QComboBox* rig = Choice("RigType", RigTypes);
    QLineEdit* otherRig = Edit("OtherRigType");
    form->addRow(Text("Type of CPT penetrometer rig:"), Row(page, {rig, otherRig}));
    OtherField(rig, otherRig);
    QLineEdit* force = Edit("MaxPushingForce");
    force->setValidator(new QIntValidator(0, 1000000, force));
    form->addRow(Text("Maximum pushing force:"), Row(page, {force, new QLabel(Text("kN"), page)}));
    QComboBox* reaction =
        Choice("ReactionForce", {N_("Ballast"), N_("Anchoring"), N_("Other, namely:")});
    QLineEdit* otherReaction = Edit("ReactionForceOther");
    form->addRow(Text("Reaction force provided by:"), Row(page, {reaction, otherReaction}));
    OtherField(reaction, otherReaction);
    return page;
}

QWidget* TSettingsHambForm::HardwareSection() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // The lists are created first because the groups below place them out of index order.
    // activated is emitted only for the operator's picks, not for FormShow's setCurrentIndex, so
    // PortChosen sees only operator choices.
    for (std::size_t i = 0; i < FPortLists.size(); ++i) {
        FPortLists[i] = Named(new QComboBox(this), PortListNames[i]);
        const auto list = static_cast<TPortList>(i);
        connect(FPortLists[i], &QComboBox::activated, this, [this, list] { PortChosen(list); });
    }

    auto* logger = new QGroupBox(Text("CPT-Logger"), page);
    auto* loggerForm = new QFormLayout(logger);
    loggerForm->addRow(Text("COM port:"), FPortLists[0]);
    // The full-scale and baud boxes are disabled for display only; FormShow and Fields still fill
    // and read them.
    QComboBox* fullScale = Choice("FullScale", {"30.000", "10.000.000"});
    fullScale->setEnabled(false);
    loggerForm->addRow(Text("Full scale counts"), fullScale);
    QComboBox* baud = Choice("LoggerBaud", {"9600", "115200"});
    baud->setEnabled(false);
    loggerForm->addRow(Text("CPT-Logger baudrate"), baud);
    auto* remark = new QLabel(Text("Now automatic detection of baudrate and full scale counts."));
    remark->setStyleSheet(QStringLiteral("color: red"));
    loggerForm->addRow(remark);
    layout->addWidget(logger);

    auto* gps = new QGroupBox(Text("GPS"), page);
    auto* gpsForm = new QFormLayout(gps);
    gpsForm->addRow(Text("GPS COM port:"), FPortLists[2]);
    gpsForm->addRow(Check("Use GPS", "UseGPS"));
    std::vector<const char*> rates;
    // Static, so the c_str pointers collected below stay valid. The texts are built once, on the
    // first call.
    static const std::vector<std::string> rateTexts = [] {
        std::vector<std::string> texts;
        for (int rate : GpsBaudRates)
            texts.push_back(std::to_string(rate));
        return texts;
    }();
    for (const std::string& rate : rateTexts)
        rates.push_back(rate.c_str());
    gpsForm->addRow(Text("GPS baud rate:"), Choice("GpsBaud", rates));
    gpsForm->addRow(Text("COM port depth sensor:"), FPortLists[3]);
    gpsForm->addRow(Text("GPS antenne height [m]:"), Edit("AntennaHeight"));
    gpsForm->addRow(Check("Use $POS string", "UsePosString"));
    gpsForm->addRow(Text("Angle between GPS antennas and position tower [°]"),
                    Edit("AngleBetweenGps"));
    gpsForm->addRow(Text("Distance between master GPS antenna and tower [m]"),
                    Edit("DistanceTowerGps"));
    layout->addWidget(gps);

    auto* other = new QWidget(page);
    auto* form = new QFormLayout(other);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(Text("COM port Conductivity module :"), FPortLists[1]);
    QLineEdit* module = Edit("ModuleFile");
    module->setReadOnly(true);
    form->addRow(Text("EC module calibrations file:"),
                 Row(other, {module, Browse(module, [this, module] {
                                 ChooseFile(module, FSettings.SMPFileName);
                             })}));
    QLineEdit* totalForce = Edit("TotalForceFile");
    totalForce->setReadOnly(true);
    form->addRow(Check("Use total force sensor", "UseTotalForce"),
                 Row(other, {totalForce, Browse(totalForce, [this, totalForce] {
                                 ChooseFile(totalForce, FSettings.TotalForceFileName);
                             })}));
    QLineEdit* pulses = Edit("PulsesPerCm");
    pulses->setValidator(new QIntValidator(0, 100000, pulses));
    pulses->setToolTip(Text("Only whole numbers"));
    // textEdited is emitted only for typing, so FormShow's setText never raises this flag.
    connect(pulses, &QLineEdit::textEdited, this, [this] { FPulsesEdited = true; });
    form->addRow(Text("Depth encoder:"),
                 Row(other, {pulses, new QLabel(Text("pulses per cm"), other)}));
    form->addRow(Text("Mounting position of the depth encoder:"),
                 Choice("EncoderPosition", {N_("Top"), N_("Bottom")}));
    form->addRow(Check("External alarm connected?:", "AlarmEnabled"));
    layout->addWidget(other);
    layout->addStretch(1);
    return page;
}

QWidget* TSettingsHambForm::EmailSection() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(Text("Email address of CPT Rig:"), Edit("EMailFrom"));
    form->addRow(Text("Email address of default recipient:"), Edit("EMailTo"));
    form->addRow(Text("Sender name:"), Edit("EMailName"));
    form->addRow(Text("SMTP mail server of your provider:"), Edit("EMailServer"));
    form->addRow(Text("User name:"), Edit("EMailUser"));
    QLineEdit* password = Edit("EMailPassword");
    password->setEchoMode(QLineEdit::Password);
    form->addRow(Text("Password:"), password);
    // Without a keyring, a note explains that the password lasts only for this run.
    if (!FKeyring) {
        auto* note = Named(
            new QLabel(Text("No keyring on this computer: the password is kept only until the "
                            "program ends."),
                       page),
            "PasswordNote");
        note->setWordWrap(true);
        form->addRow(note);
    }
    form->addRow(Text("Default subject:"), Edit("EMailSubject"));
    return page;
}

QWidget* TSettingsHambForm::OutputSection() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* outputs = new QGroupBox(Text("Select the output format(s) of the CPT data:"), page);
    auto* outputLayout = new QVBoxLayout(outputs);
    for (std::size_t i = 0; i < OutputCaptions.size(); ++i) {
        const std::string name = "Output" + std::to_string(i);
        QCheckBox* box = Check(OutputCaptions[i], name.c_str());
        // Only the first four formats can be toggled; the rest still show their stored state.
        box->setEnabled(i < 4);
        outputLayout->addWidget(box);
    }
    layout->addWidget(outputs);
    auto* other = new QWidget(page);
    auto* form = new QFormLayout(other);
    form->setContentsMargins(0, 0, 0, 0);
    // The storage questions are long: their fields go below them, so the
    // folders and their buttons stay in view.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->addRow(Check("Store resultant inclination in 0 and 1 format", "ResultantIncStore"));
    form->addRow(Text("In case of Brontix format, please select resolution:"),
                 Choice("BrontixInterval", {N_("data/1 cm"), N_("data/2 cm")}));
    form->addRow(Check("Filter Brontix file at save", "FilterBrontix"));
    form->addRow(Check("Shift fs for Brontix file", "ShiftFsBrontix"));
    QComboBox* units = Choice("Units", {"m", "ft"});
    units->setEnabled(false);
    form->addRow(Text("Measurement units: meter (m) or feet (ft):"), units);
    QComboBox* coordinates = Choice("CoordinateSystem", {kCoorSystems.begin(), kCoorSystems.end()});
    QLineEdit* own = Edit("OwnCoordinateSystem");
    form->addRow(Text("Coordinate system:"), Row(other, {coordinates, own}));
    OtherField(coordinates, own);
    // A null defaultSub means the chooser offers no default folder when the field's folder is
    // missing, as for MediaDir.
    const auto folder = [this, other, form](const char* label, const char* name,
                                            const char* defaultSub) {
        QLineEdit* field = Edit(name);
        field->setReadOnly(true);
        form->addRow(Text(label), Row(other, {field, Browse(field, [this, field, defaultSub] {
                                                  ChooseFolder(field, defaultSub);
                                              })}));
    };
    folder("Where are the calibration files to be stored?:", "InstrumentDir", "Instruments");
    folder("Where are the CPT test results to be stored?", "ProjectDir", "Projects");
    QComboBox* how = Choice("HowStored", {N_("Chronological"), N_("per project")});
    // FormShow never sets this box and Fields never reads it, so it always shows "per project".
    how->setCurrentIndex(1);
    how->setEnabled(false);
    form->addRow(Text("How are the CPT test results to be stored?:"), how);
    folder("Where are the CPT log files to be stored?:", "LogDir", "log files");
    // Disabled, but FormShow still fills it and Fields still reads it.
    QLineEdit* days = Edit("LogDays");
    days->setEnabled(false);
    form->addRow(Text("How long are the log files to be stored? [days]:"), days);
    form->addRow(Check("Do you want to make back-up files on USB-stick?", "CopyToMedia"));
    form->addRow(
        Check("Do you want to compress the back-up files into ZIP-files?", "CompressBackups"));
    form->addRow(Check("Do you want to email after a CPT test?", "EMailAfterCpt"));
    folder("If you want to make back-up files, where are these files to be stored?:", "MediaDir",
           nullptr);
    layout->addWidget(other);
    layout->addStretch(1);
    return page;
}

QWidget* TSettingsHambForm::GraphSection() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->addRow(
        Text("Depth interval:"),
        Choice("DepthInterval", {N_("1 meters"), N_("5 meters"), N_("10 meters"), N_("15 meters"),
                                 N_("20 meters"), N_("25 meters"), N_("50 meters")}));
    // The colour buttons are registered by hand. The colours themselves live in FBackground and
    // FGrid, not in the buttons.
    auto* background = Named(new QPushButton(this), "BackgroundColor");
    auto* grid = Named(new QPushButton(this), "GridColor");
    connect(background, &QPushButton::clicked, this,
            [this, background] { ChooseColor(background, FBackground); });
    connect(grid, &QPushButton::clicked, this, [this, grid] { ChooseColor(grid, FGrid); });
    FControls["BackgroundColor"] = background;
    FControls["GridColor"] = grid;
    form->addRow(Text("BackGround color:"), background);
    form->addRow(Text("Grid color:"), grid);
    return page;
}

// ---- Filling and taking over ----

void TSettingsHambForm::FillPortList(TPortList list, int storedNumber,
                                     const std::string& storedDevice) {
    // Index 0 is a blank entry meaning no port. Each item carries its device path as data and
    // tooltip, and TryClose reads that data back for the logger.
    QComboBox* box = FPortLists[static_cast<std::size_t>(list)];
    box->clear();
    box->addItem(QString());
    const std::string stored = PortChoiceText(storedNumber);
    bool storedListed = false;
    for (const TPortEntry& port : FPorts) {
        const bool isStored = port.Name == stored;
        // The stored device overrides the found one only for the configured entry, so a configured
        // path stays attached to its port name.
        const std::string device = isStored && !storedDevice.empty() ? storedDevice : port.Device;
        box->addItem(Q(port.Name), Q(device));
        box->setItemData(box->count() - 1, Q(device), Qt::ToolTipRole);
        storedListed = storedListed || isStored;
    }
    // A configured port stays offered though its device is absent now, so
    // closing the dialog never drops it.
    if (!stored.empty() && !storedListed) {
        box->addItem(Q(stored), Q(storedDevice));
        box->setItemData(box->count() - 1, Q(storedDevice), Qt::ToolTipRole);
    }
    // A non-empty stored name is always listed at this point, so findText finds it. An empty name
    // selects the blank entry.
    box->setCurrentIndex(stored.empty() ? 0 : box->findText(Q(stored)));
}

void TSettingsHambForm::FormShow() {
    // Port lists are filled from FSettings' port numbers, not from f. Only the logger gets a
    // stored device; the other lists take their devices from FPorts.
    const TSettingsFormFields f = SettingsFormShow(FSettings);
    const auto text = [this](const char* name, const std::string& value) {
        static_cast<QLineEdit*>(FControls.at(name))->setText(Q(value));
    };
    const auto check = [this](const char* name, bool value) {
        static_cast<QCheckBox*>(FControls.at(name))->setChecked(value);
    };
    const auto choice = [this](const char* name, int value) {
        static_cast<QComboBox*>(FControls.at(name))->setCurrentIndex(value);
    };
    choice("Language", f.Language);
    text("Company", f.Company);
    text("CompanyAddress", f.CompanyAddress);
    text("CountryCode", f.CountryCode);
    text("RigName", f.RigName);
    choice("RigType", f.RigType);
    text("OtherRigType", f.OtherRigType);
    text("MaxPushingForce", f.MaxPushingForce);
    choice("ReactionForce", f.ReactionForce);
    text("ReactionForceOther", f.ReactionForceOther);
    FillPortList(TPortList::Logger, FSettings.Port, FSettings.LoggerDevice);
    FillPortList(TPortList::Module, FSettings.SMP_Port, std::string());
    FillPortList(TPortList::Gps, FSettings.GPS_port, std::string());
    FillPortList(TPortList::DepthSensor, FSettings.DepthSensor_port, std::string());
    choice("FullScale", f.FullScale);
    choice("LoggerBaud", f.LoggerBaud);
    check("UseGPS", f.UseGPS);
    choice("GpsBaud", f.GpsBaud);
    text("AntennaHeight", f.AntennaHeight);
    check("UsePosString", f.UsePosString);
    text("AngleBetweenGps", f.AngleBetweenGps);
    text("DistanceTowerGps", f.DistanceTowerGps);
    // Only the file name is shown; the full path stays in FSettings until a chooser replaces it.
    text("ModuleFile", NameOnly(f.ModuleFile));
    check("UseTotalForce", f.UseTotalForce);
    text("TotalForceFile", NameOnly(f.TotalForceFile));
    text("PulsesPerCm", f.PulsesPerCm);
    // Reset after filling, so only later typing counts as an edit.
    FPulsesEdited = false;
    // Encoder position: index 0 is Top, 1 is Bottom.
    choice("EncoderPosition", f.EncoderAtBottom ? 1 : 0);
    check("AlarmEnabled", f.AlarmEnabled);
    text("EMailFrom", f.EMailFrom);
    text("EMailTo", f.EMailTo);
    text("EMailName", f.EMailName);
    text("EMailServer", f.EMailServer);
    text("EMailUser", f.EMailUser);
    text("EMailPassword", f.EMailPassword);
    text("EMailSubject", f.EMailSubject);
    for (std::size_t i = 0; i < f.Outputs.size(); ++i)
        check(("Output" + std::to_string(i)).c_str(), f.Outputs[i]);
    check("ResultantIncStore", f.ResultantIncStore);
    choice("BrontixInterval", f.BrontixInterval);
    check("FilterBrontix", f.FilterBrontix);
    check("ShiftFsBrontix", f.ShiftFsBrontix);
    choice("CoordinateSystem", f.CoordinateSystem);
    text("OwnCoordinateSystem", f.OwnCoordinateSystem);
    text("InstrumentDir", f.InstrumentDir);
    text("ProjectDir", f.ProjectDir);
    text("LogDir", f.LogDir);
    text("LogDays", f.LogDays);
    check("CopyToMedia", f.CopyToMedia);
    check("CompressBackups", f.CompressBackups);
    check("EMailAfterCpt", f.EMailAfterCpt);
    text("MediaDir", f.MediaDir);
    choice("DepthInterval", f.DepthInterval);
    FBackground = f.Background;
    FGrid = f.Grid;
    PaintColor(static_cast<QPushButton*>(FControls.at("BackgroundColor")), FBackground);
    PaintColor(static_cast<QPushButton*>(FControls.at("GridColor")), FGrid);
    // The dialog always opens on its first page.
    FSections->setCurrentIndex(0);
}

TSettingsFormFields TSettingsHambForm::Fields() const {
    TSettingsFormFields f = SettingsFormShow(FSettings); // what has no control
    const auto text = [this](const char* name) {
        return S(static_cast<QLineEdit*>(FControls.at(name))->text());
    };
    const auto check = [this](const char* name) {
        return static_cast<QCheckBox*>(FControls.at(name))->isChecked();
    };
    const auto choice = [this](const char* name) {
        const int index = static_cast<QComboBox*>(FControls.at(name))->currentIndex();
        // A box with nothing selected (index -1) is reported as NoChoice.
        return index < 0 ? NoChoice : index;
    };
    f.Language = choice("Language");
    f.Company = text("Company");
    f.CompanyAddress = text("CompanyAddress");
    f.CountryCode = text("CountryCode");
    f.RigName = text("RigName");
    f.RigType = choice("RigType");
    f.OtherRigType = text("OtherRigType");
    f.MaxPushingForce = text("MaxPushingForce");
    f.ReactionForce = choice("ReactionForce");
    f.ReactionForceOther = text("ReactionForceOther");
    for (std::size_t i = 0; i < FPortLists.size(); ++i)
        f.Ports[i] = S(FPortLists[i]->currentText());
    f.FullScale = choice("FullScale");
    f.UseGPS = check("UseGPS");
    f.GpsBaud = choice("GpsBaud");
    f.AntennaHeight = text("AntennaHeight");
    f.UsePosString = check("UsePosString");
    f.AngleBetweenGps = text("AngleBetweenGps");
    f.DistanceTowerGps = text("DistanceTowerGps");
    // The file fields show names only; the choosers store the whole path.
    f.ModuleFile = FSettings.SMPFileName;
    f.UseTotalForce = check("UseTotalForce");
    f.TotalForceFile = FSettings.TotalForceFileName;
    f.PulsesPerCm = text("PulsesPerCm");
    // Tells SettingsFormTakeOver whether the operator typed in the pulses field.
    f.PulsesPerCmEdited = FPulsesEdited;
    f.EncoderAtBottom = choice("EncoderPosition") == 1;
    f.AlarmEnabled = check("AlarmEnabled");
    f.EMailFrom = text("EMailFrom");
    f.EMailTo = text("EMailTo");
    f.EMailName = text("EMailName");
    f.EMailServer = text("EMailServer");
    f.EMailUser = text("EMailUser");
    f.EMailPassword = text("EMailPassword");
    f.EMailSubject = text("EMailSubject");
    for (std::size_t i = 0; i < f.Outputs.size(); ++i)
        f.Outputs[i] = check(("Output" + std::to_string(i)).c_str());
    f.ResultantIncStore = check("ResultantIncStore");
    f.BrontixInterval = choice("BrontixInterval");
    f.FilterBrontix = check("FilterBrontix");
    f.ShiftFsBrontix = check("ShiftFsBrontix");
    f.CoordinateSystem = choice("CoordinateSystem");
    f.OwnCoordinateSystem = text("OwnCoordinateSystem");
    f.InstrumentDir = text("InstrumentDir");
    f.ProjectDir = text("ProjectDir");
    f.LogDir = text("LogDir");
    f.LogDays = text("LogDays");
    f.CopyToMedia = check("CopyToMedia");
    f.CompressBackups = check("CompressBackups");
    f.EMailAfterCpt = check("EMailAfterCpt");
    f.MediaDir = text("MediaDir");
    f.DepthInterval = choice("DepthInterval");
    f.Background = FBackground;
    f.Grid = FGrid;
    return f;
}

bool TSettingsHambForm::TryClose() {
    const TSettingsFormFields fields = Fields();
    // SettingsFormTakeOver is not called while a field is invalid; the message adds the translated
    // name of that field.
    if (const std::optional<std::string> invalid = SettingsFormInvalidField(fields)) {
        FPrompts.Error(terravox::tr("Please fill in:") + " " + terravox::tr(invalid->c_str()));
        return false;
    }
    // Taken before SettingsFormTakeOver, so it names the logger port the dialog opened with.
    const std::string loggerChoice = PortChoiceText(FSettings.Port);
    SettingsFormTakeOver(fields, FSettings, FTemplate);
    // The logger keeps its configured device (a path, or the simulated
    // logger) unless another port was chosen.
    QComboBox* logger = FPortLists[0];
    if (fields.Ports[0] != loggerChoice)
        FSettings.LoggerDevice = S(logger->currentData().toString());
    // Lets closeEvent accept without validating again once the fields are taken over.
    FClosing = true;
    accept();
    return true;
}

void TSettingsHambForm::closeEvent(QCloseEvent* event) {
    // The close box takes the fields over too; refused, the dialog stays.
    if (FClosing || TryClose())
        event->accept();
    else
        event->ignore();
}

// Gathers the visible name in each of the four lists and asks PortConflict whether the new choice
// clashes with another list.
void TSettingsHambForm::PortChosen(TPortList list) {
    TPortChoices choices;
    for (std::size_t i = 0; i < FPortLists.size(); ++i)
        choices[i] = S(FPortLists[i]->currentText());
    const std::optional<std::string> conflict = PortConflict(list, choices);
    if (!conflict)
        return;
    QComboBox* box = FPortLists[static_cast<std::size_t>(list)];
    // The picked list is reset to blank before the modal message appears.
    box->setCurrentIndex(0);
    FPrompts.Information(*conflict);
    // The box may have handed the list its choice again meanwhile.
    QTimer::singleShot(PortReclearMs, box, [box] { box->setCurrentIndex(0); });
}

// ---- Choosers ----

void TSettingsHambForm::ChooseFolder(QLineEdit* field, const char* defaultSub) {
    // Starts at the folder in the field. If it is missing and defaultSub is given, it starts at
    // the location GetMyDocsAndSettingsLocationAndMake returns for defaultSub. A cancelled dialog
    // leaves the field unchanged.
    QString start = field->text();
    if (defaultSub != nullptr && !QDir(start).exists()) {
        start = QString::fromStdString(
            GetMyDocsAndSettingsLocationAndMake(TFolderEnvironment::FromProcess(), defaultSub)
                .string());
    }
    const QString chosen = QFileDialog::getExistingDirectory(this, QString(), start);
    if (!chosen.isEmpty())
        field->setText(QDir::toNativeSeparators(chosen));
}

void TSettingsHambForm::ChooseFile(QLineEdit* field, std::string& setting) {
    // Starts in the instrument folder, or at the current file when it exists. The setting is a
    // reference into FSettings, so a choice takes effect before the dialog is accepted.
    QString start = Q(StoredPathToNative(FSettings.InstrumentDirStr));
    if (QFileInfo::exists(Q(StoredPathToNative(setting))))
        start = Q(StoredPathToNative(setting));
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), start);
    if (chosen.isEmpty())
        return;
    // Stored as the dialog returned it; a cancelled dialog changes neither the setting nor the
    // field.
    setting = S(chosen);
    field->setText(QFileInfo(chosen).fileName());
}

void TSettingsHambForm::ChooseColor(QPushButton* button, TColor& color) {
    // An invalid colour means the dialog was cancelled, so the colour is kept. Qt's channels range
    // from 0 to 255 and fit the uint8 casts below.
    const QColor chosen = QColorDialog::getColor(ToQColor(color), this);
    if (!chosen.isValid())
        return;
    color =
        RGBColor(static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                 static_cast<std::uint8_t>(chosen.blue()));
    PaintColor(button, color);
}

} // namespace terravox
