#pragma once

// The "Settings" dialog: every option of the settings in five sections, one
// open at a time. Closing takes the fields over; there is no cancel.

#include "model/SettingsFormRules.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBox;

namespace terravox {

class IPrompts;
class TCpt;

// A port the lists offer: "COM" + number and the device behind it.
struct TPortEntry {
    std::string Name;
    std::string Device;
};
// The serial devices present, as the lists offer them.
std::vector<TPortEntry> PresentSerialPorts();

// Widgets by objectName: "Sections" (the QToolBox), "CloseButton", the port
// lists "LoggerPort", "ModulePort", "GpsPort", "DepthSensorPort", and the
// other controls by their setting's name ("MaxPushingForce", "GpsBaud",
// "PulsesPerCm", "DepthInterval", "EMailPassword", ...).
class TSettingsHambForm : public QDialog {
    Q_OBJECT

public:
    // `keyringAvailable` false: the password is kept only until the program ends.
    TSettingsHambForm(TAppSettings& settings, TCpt& templateCpt, IPrompts& prompts,
                      std::vector<TPortEntry> ports, bool keyringAvailable,
                      QWidget* parent = nullptr);

    // FormShow: every control from the settings.
    void FormShow();
    // The controls as fields.
    TSettingsFormFields Fields() const;
    // Takes the fields over and closes; a field that cannot be taken over is
    // named and the dialog stays open with nothing changed.
    bool TryClose();
    // The delay after which a conflicting port choice is cleared once more.
    static constexpr int PortReclearMs = 300;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* BasicSection();
    QWidget* HardwareSection();
    QWidget* EmailSection();
    QWidget* OutputSection();
    QWidget* GraphSection();
    void FillPortList(TPortList list, int storedNumber, const std::string& storedDevice);
    void PortChosen(TPortList list);
    QLineEdit* Edit(const char* name);
    QCheckBox* Check(const char* caption, const char* name);
    QComboBox* Choice(const char* name, const std::vector<const char*>& items);
    QPushButton* Browse(QLineEdit* field, std::function<void()> choose);
    void ChooseFolder(QLineEdit* field, const char* defaultSub);
    void ChooseFile(QLineEdit* field, std::string& setting);
    void ChooseColor(QPushButton* button, TColor& color);

    TAppSettings& FSettings;
    TCpt& FTemplate;
    IPrompts& FPrompts;
    std::vector<TPortEntry> FPorts;
    bool FKeyring;
    bool FClosing = false;
    QToolBox* FSections;
    std::map<std::string, QWidget*> FControls;
    std::array<QComboBox*, 4> FPortLists{};
    TColor FBackground = 0;
    TColor FGrid = 0;
    bool FPulsesEdited = false;
};

} // namespace terravox
