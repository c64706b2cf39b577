/*
 * Drives the settings dialog against a fixed settings record and scripted prompts. Some of the
 * fixture's values cannot be shown exactly by the widgets, so the tests check both what the dialog
 * displays and what closing writes back. They also check port-conflict handling and the rule that
 * a field that cannot be taken over blocks closing. A last test runs the main window's settings
 * command and reads back the written ini file and the secret store.
 */
#include "MainFormWorld.h"

#include "app/SettingsHambForm.h"
#include "base/IniFile.h"
#include "model/CPTclass.h"
#include "model/ProcessContext.h"
#include "model/SecretStore.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBox>

#include <gtest/gtest.h>

#include <map>

namespace terravox {
namespace {

using testing::TScriptedPrompts;

class SettingsHambForm : public ::testing::Test {
protected:
    // Each value is chosen to be awkward for the widgets. 12.5 pulses shows as "12", depth
    // interval 7 matches no entry (index -1), port 1 shows "COM1", and GPS port 0 shows an empty
    // choice.
    SettingsHambForm() {
        testing::TestApp();
        Settings.Port = 1;
        Settings.GPS_port = 0;
        Settings.SMP_Port = 0;
        Settings.puls_per_cm = 12.5;
        Settings.DepthInterval = 7;
        // FormShow loads the settings into the widgets before each test runs.
        Form.FormShow();
    }
    template <class T> T& Find(const char* name) {
        T* widget = Form.findChild<T*>(QString::fromLatin1(name));
        // A missing object name fails the test with that name, instead of dereferencing a null
        // pointer.
        if (widget == nullptr)
            throw std::logic_error(name);
        return *widget;
    }
    // Chooses an entry of a list as the operator does.
    void Pick(const char* list, const QString& entry) {
        auto& box = Find<QComboBox>(list);
        box.setCurrentIndex(box.findText(entry));
        // setCurrentIndex alone does not emit activated, which Qt raises only for the user's
        // choices. It is emitted by hand so the form's handler runs.
        emit box.activated(box.currentIndex());
    }

    TProcessContext Context;
    TCpt Template{Context};
    TAppSettings Settings;
    TScriptedPrompts Prompts;
    TSettingsHambForm Form{
        Settings,
        Template,
        Prompts,
        {{"COM1", "/dev/ttyS0"}, {"COM2", "/dev/ttyS1"}, {"COM3", "/dev/ttyUSB0"}},
        false};
};

TEST_F(SettingsHambForm, OneSectionOpenAndTheStoredValuesShown) {
    const auto& sections = Find<QToolBox>("Sections");
    EXPECT_EQ(sections.count(), 5);
    EXPECT_EQ(sections.currentIndex(), 0);
    EXPECT_EQ(sections.itemText(0), "Basic Settings");
    EXPECT_EQ(Find<QLineEdit>("PulsesPerCm").text(), "12");
    EXPECT_EQ(Find<QComboBox>("DepthInterval").currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>("LoggerPort").currentText(), "COM1");
    EXPECT_EQ(Find<QComboBox>("GpsPort").currentText(), "");
    EXPECT_EQ(Find<QLineEdit>("EMailPassword").echoMode(), QLineEdit::Password);
    EXPECT_NE(Form.findChild<QWidget*>("PasswordNote"), nullptr);

    // Closing unchanged keeps what the lists and fields could not show.
    ASSERT_TRUE(Form.TryClose());
    EXPECT_EQ(Settings.puls_per_cm, 12.5);
    EXPECT_EQ(Settings.DepthInterval, 7);
    EXPECT_EQ(Settings.Port, 1);
    EXPECT_EQ(Settings.GPS_port, 0);
}

TEST_F(SettingsHambForm, AConflictingPortIsClearedAndClearedAgainLater) {
    Prompts.Expect(TPromptKind::pkInformation,
                   "GPS COM port can not be the same as the CPT logger AD or the conductivity "
                   "module");
    // COM1 is already the logger's port. The expected information prompt is shown, and the GPS
    // choice goes back to empty.
    Pick("GpsPort", "COM1");
    EXPECT_EQ(Find<QComboBox>("GpsPort").currentText(), "");
    Find<QComboBox>("GpsPort").setCurrentIndex(1); // as a late list event would
    // Waiting PortReclearMs plus a margin lets the form's delayed clearing undo the late change.
    QTest::qWait(TSettingsHambForm::PortReclearMs + 100);
    EXPECT_EQ(Find<QComboBox>("GpsPort").currentText(), "");
    // The module may share the GPS port.
    Pick("GpsPort", "COM2");
    Pick("ModulePort", "COM2");
    EXPECT_EQ(Find<QComboBox>("ModulePort").currentText(), "COM2");
    // Only the single scripted prompt was shown, so sharing COM2 between GPS and the module raised
    // none.
    EXPECT_TRUE(Prompts.Done());
}

TEST_F(SettingsHambForm, AFieldThatCannotBeTakenOverKeepsTheDialogOpenAndChangesNothing) {
    Settings.CapacityOfTheRig = 150;
    Find<QLineEdit>("Company").setText("Other company");
    Find<QLineEdit>("MaxPushingForce").clear();
    Prompts.Expect(TPromptKind::pkError, "Please fill in: Maximum pushing force:");
    Form.show();
    // The empty field raises the scripted error and refuses the close. The new company name is not
    // taken over either, so nothing is written until every field is valid.
    EXPECT_FALSE(Form.close());
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(Settings.Company_executing, "");
    Find<QLineEdit>("MaxPushingForce").setText("200");
    Find<QLineEdit>("PulsesPerCm").clear();
    QTest::keyClicks(&Find<QLineEdit>("PulsesPerCm"), "13");
    Find<QPushButton>("CloseButton").click();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_EQ(Settings.Company_executing, "Other company");
    EXPECT_EQ(Settings.CapacityOfTheRig, 200);
    // The typed "13" is read back as 13.0 pulses per cm.
    EXPECT_EQ(Settings.puls_per_cm, 13.0);
    EXPECT_TRUE(Prompts.Done());
}

// Keeps secrets in a map and reports itself always available.
class TMemorySecrets final : public ISecretStore {
public:
    bool Available() const override { return true; }
    std::optional<std::string> Load(std::string_view name) const override {
        const auto it = Secrets.find(std::string(name));
        return it == Secrets.end() ? std::nullopt : std::optional(it->second);
    }
    bool Save(std::string_view name, std::string_view secret) override {
        Secrets[std::string(name)] = std::string(secret);
        return true;
    }
    std::map<std::string, std::string> Secrets;
};

TEST(SettingsCommand, WritesTheSettingsWithThePasswordInTheStore) {
    testing::TMainFormWorld world("settings");
    TMemorySecrets secrets;
    world.Secrets = &secrets;
    TMainAppForm& form = world.Make();
    QAction& command = form.Command(TMainCommand::mcSettings);
    // The command is only checked after 600 ms of the manual clock have passed.
    world.Advance(600);
    ASSERT_TRUE(command.isEnabled());
    bool seen = false;
    // The command blocks while the dialog is open. This zero-delay timer edits the dialog and
    // closes it from inside that wait.
    QTimer::singleShot(0, &form, [&] {
        TSettingsHambForm* dialog = form.SettingsForm();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("EMailPassword")->setText("secret word");
        dialog->findChild<QLineEdit*>("Company")->setText("Window test company");
        // Unlike the fixture's form, this dialog shows no PasswordNote.
        EXPECT_EQ(dialog->findChild<QWidget*>("PasswordNote"), nullptr);
        seen = true;
        dialog->findChild<QPushButton*>("CloseButton")->click();
    });
    command.trigger();
    EXPECT_TRUE(seen);
    // Reading the ini back from disk shows an empty password entry. The password itself is in the
    // store under "Terravox/EMail_PassWord".
    const TIniFile ini(world.Settings(), TIniMode::imBuffered);
    EXPECT_EQ(ini.ReadString("EMail", "EMail_PassWord", "-"), "");
    EXPECT_EQ(ini.ReadString("General", "Company executing the test", ""), "Window test company");
    EXPECT_EQ(secrets.Secrets["Terravox/EMail_PassWord"], "secret word");
}

} // namespace
} // namespace terravox
