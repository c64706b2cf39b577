/*
 * Checks the rules behind the settings dialog: SettingsFormShow turns TAppSettings into editable
 * text and list fields, SettingsFormInvalidField names the first field that fails validation,
 * SettingsFormTakeOver writes the fields back into the settings and the TCpt template, and
 * PortConflict refuses overlapping COM ports. TRoundTrip keeps one settings object and one
 * template across several Close calls. Each round trip therefore starts from what the previous one
 * stored, so the tests can show which stored values survive a close without edits.
 */
#include "model/SettingsFormRules.h"

#include "model/CPTclass.h"
#include "model/ProcessContext.h"

#include <gtest/gtest.h>

namespace terravox {
namespace {

// Context is declared before Template because Template is built from it, and members are
// initialised in declaration order.
struct TRoundTrip {
    TProcessContext Context;
    TCpt Template{Context};
    TAppSettings Settings;

    // Opens the dialog on the settings, lets `edit` change the fields, closes.
    template <class F> void Close(F edit) {
        TSettingsFormFields fields = SettingsFormShow(Settings);
        edit(fields);
        // ASSERT_FALSE only returns from Close, so an invalid edit records a failure and skips the
        // take-over while the test itself goes on.
        ASSERT_FALSE(SettingsFormInvalidField(fields).has_value());
        SettingsFormTakeOver(fields, Settings, Template);
    }
};

TEST(SettingsFormRules, PulsesPerCentimetreAreTakenOverOnlyWhenTyped) {
    TRoundTrip world;
    world.Settings.puls_per_cm = 12.5;
    EXPECT_EQ(SettingsFormShow(world.Settings).PulsesPerCm, "12"); // halves to even
    // Closing without an edit keeps 12.5: the shown "12" is written back only when
    // PulsesPerCmEdited is set.
    world.Close([](TSettingsFormFields&) {});
    EXPECT_EQ(world.Settings.puls_per_cm, 12.5);

    const struct {
        const char* Typed;
        double Stored;
    } cases[] = {{"12", 12.0}, {"13", 13.0}, {"", 10.0}, {"x", 10.0}, {"12.5", 12.0}};
    for (const auto& c : cases) {
        // Reset before every case because each Close writes into the same settings.
        world.Settings.puls_per_cm = 12.5;
        world.Close([&](TSettingsFormFields& f) {
            f.PulsesPerCm = c.Typed;
            f.PulsesPerCmEdited = true;
        });
        EXPECT_EQ(world.Settings.puls_per_cm, c.Stored) << c.Typed;
    }
}

TEST(SettingsFormRules, ListsWithoutAChoiceKeepTheStoredValue) {
    TRoundTrip world;
    world.Settings.DepthInterval = 7;
    // 7 is not one of the list's values, so the list shows no selection, and closing with the list
    // untouched leaves 7 in place.
    EXPECT_EQ(SettingsFormShow(world.Settings).DepthInterval, NoChoice);
    world.Close([](TSettingsFormFields&) {});
    EXPECT_EQ(world.Settings.DepthInterval, 7);
    world.Close([](TSettingsFormFields& f) { f.DepthInterval = 3; });
    // Picking entry 3 stores 15, replacing the kept 7.
    EXPECT_EQ(world.Settings.DepthInterval, 15);

    world.Settings.BrontixDataInterval = 5; // anything but 1 shows "data/2 cm"
    // The Brontix list maps a stored 1 to one entry and every other value to entry 1.
    EXPECT_EQ(SettingsFormShow(world.Settings).BrontixInterval, 1);
}

TEST(SettingsFormRules, TextFieldsAndTheirFallbacks) {
    TRoundTrip world;
    world.Settings.GPSAntenneHeight = 1.5;
    world.Settings.AngleBetweenGPS = 0.25;
    const TSettingsFormFields shown = SettingsFormShow(world.Settings);
    // The antenna height is shown with two decimals and the GPS angle with six; the country code
    // shows what a fresh TAppSettings holds.
    EXPECT_EQ(shown.AntennaHeight, "1.50");
    EXPECT_EQ(shown.AngleBetweenGps, "0.250000");
    EXPECT_EQ(shown.CountryCode, "31");

    // An empty country code keeps the stored 31, text that is not a number stores a height of 0.0,
    // and rig type entry 5 selects ut_OtherTypeOfRig; the rig name and other-rig text land on the
    // template, not the settings.
    world.Close([](TSettingsFormFields& f) {
        f.CountryCode = "";
        f.AntennaHeight = "high";
        f.RigName = "Rig 7";
        f.RigType = 5;
        f.OtherRigType = "Boat";
    });
    EXPECT_EQ(world.Settings.CompanyLandCode, 31);
    EXPECT_EQ(world.Settings.GPSAntenneHeight, 0.0);
    EXPECT_EQ(world.Template.CPT_Unit_name, "Rig 7");
    EXPECT_EQ(world.Template.Unit_type, TUnit_type::ut_OtherTypeOfRig);
    EXPECT_EQ(world.Template.OtherTypeOfRig, "Boat");
    world.Close([](TSettingsFormFields& f) { f.CountryCode = "32"; });
    EXPECT_EQ(world.Settings.CompanyLandCode, 32);
}

TEST(SettingsFormRules, PortsOutputsAndTheHiddenHighSpeedRule) {
    TRoundTrip world;
    world.Settings.HighSpeedSampling = true;
    world.Settings.CountsTo_mV = 1000;
    world.Close([](TSettingsFormFields& f) {
        // Port texts follow the logger, module, GPS, depth sensor order; "COMn" stores n and an
        // empty choice stores 0.
        f.Ports = {"COM3", "", "COM12", "COM4"};
        // Outputs 0 and 6 set select the TALVO and CSV file types.
        f.Outputs = {true, false, false, false, false, false, true};
    });
    EXPECT_EQ(world.Settings.Port, 3);
    EXPECT_EQ(world.Settings.SMP_Port, 0);
    EXPECT_EQ(world.Settings.GPS_port, 12);
    EXPECT_EQ(world.Settings.DepthSensor_port, 4);
    EXPECT_EQ(world.Settings.CPTFileTypeSet,
              (TCPTFileTypeSet{TCPTFileType::TALVO, TCPTFileType::CSV}));
    // With the full-scale list untouched, the high-speed flag and the counts-to-millivolt factor
    // keep their stored values.
    EXPECT_TRUE(world.Settings.HighSpeedSampling);
    EXPECT_EQ(world.Settings.CountsTo_mV, 1000);
    // Choosing full-scale entry 0 clears HighSpeedSampling and sets CountsTo_mV to 3.
    world.Close([](TSettingsFormFields& f) { f.FullScale = 0; });
    EXPECT_FALSE(world.Settings.HighSpeedSampling);
    EXPECT_EQ(world.Settings.CountsTo_mV, 3);
}

// SettingsFormInvalidField returns the label of the failing field, so a test can tell which check
// fired; a freshly shown default form passes.
TEST(SettingsFormRules, ValidatesEveryFieldBeforeTakingAnyOver) {
    TAppSettings settings;
    TSettingsFormFields fields = SettingsFormShow(settings);
    EXPECT_FALSE(SettingsFormInvalidField(fields).has_value());
    fields.MaxPushingForce = "";
    EXPECT_EQ(SettingsFormInvalidField(fields), "Maximum pushing force:");
    fields.MaxPushingForce = "200";
    // The pushing force is made valid again first, so the baud list is the only failing field.
    fields.GpsBaud = NoChoice;
    EXPECT_EQ(SettingsFormInvalidField(fields), "GPS baud rate:");
}

// Each case gives the list the user just changed and all four port choices. Whether a shared port
// is refused depends on that list: module and GPS both on COM2 are refused from the GPS list but
// accepted from the module list.
TEST(SettingsFormRules, PortConflicts) {
    using L = TPortList;
    const struct {
        L List;
        TPortChoices Choices; // logger, module, GPS, depth sensor
        bool Refused;
    } cases[] = {
        {L::Gps, {"COM1", "", "COM1", ""}, true},
        {L::Gps, {"COM1", "COM2", "COM2", ""}, true},
        {L::Module, {"COM1", "COM2", "COM2", ""}, false}, // module on the GPS port
        {L::Module, {"COM1", "COM1", "", ""}, true},
        {L::Logger, {"COM2", "", "COM2", ""}, true},
        {L::Logger, {"COM2", "COM2", "", ""}, true},
        {L::Logger, {"COM2", "", "", "COM2"}, false},
        {L::DepthSensor, {"", "", "COM5", "COM5"}, true},
        {L::DepthSensor, {"", "", "", ""}, false},
        {L::Gps, {"", "", "", ""}, false}, // an empty choice is always accepted
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortConflict(c.List, c.Choices).has_value(), c.Refused)
            << static_cast<int>(c.List) << " " << c.Choices[0] << "," << c.Choices[1] << ","
            << c.Choices[2] << "," << c.Choices[3];
    // The GPS clash message names both ports the GPS port may not share.
    EXPECT_EQ(PortConflict(L::Gps, {"COM1", "", "COM1", ""}),
              "GPS COM port can not be the same as the CPT logger AD or the conductivity module");
}

} // namespace
} // namespace terravox
