/*
 * Tests the instruments window against a calibration library in a temporary folder, and, through
 * the main window, the command that opens it. The fixture copies a cone file and a module file
 * into the library and loads the cone into the sounding. It then hands context, settings, sounding
 * and device to TInstrumentLibrary, which the form shows. The tests cover the cone and module
 * lists, the selection's channel table, folder watching, and that a choice made in the window is
 * saved to the settings on close.
 */
#include "MainFormWorld.h"

#include "app/InstrumentsForm.h"
#include "base/IniFile.h"
#include "calibration/CalIniFile.h"
#include "model/CPTclass.h"
#include "model/CalDeviceClass.h"
#include "model/ConeInformation.h"
#include "model/ProcessContext.h"

#include "../base/TempFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace terravox {
namespace {

namespace fs = std::filesystem;

// Calibration files shipped with the tests, copied into each test's own library folder.
const fs::path kCalibration = fs::path(TERRAVOX_FIXTURES) / "calibration";

QString Cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? item->text() : QString();
}

QCheckBox* Box(const QTableWidget& table, int row) {
    // Column 0 of each list holds a check-box widget rather than an item, and it marks the chosen
    // file.
    return qobject_cast<QCheckBox*>(table.cellWidget(row, 0));
}

// A library with a cone, the application's sounding loaded from it, and the
// window over them.
class InstrumentsForm : public ::testing::Test {
protected:
    // The library folder must exist and hold its files before LoadInstrument reads the cone into
    // Device and Cpt.
    InstrumentsForm() {
        testing::TestApp();
        fs::create_directories(Library);
        fs::copy_file(kCalibration / "cone_current.cal", Library / "cone_current.cal");
        fs::copy_file(kCalibration / "module_ec.cal", Library / "module_ec.cal");
        Settings.CertificatePassPhrase = testing::TMainFormWorld::PassPhrase;
        Settings.InstrumentDirStr = Library.string();
        Cpt = std::make_unique<TCpt>(Context);
        const std::string cone = (Library / "cone_current.cal").string();
        Cpt->ConeInformation().ConeFile = cone;
        LoadInstrument(Context, Settings, Device, *Cpt, cone, "");
    }

    // Throws on an unknown object name, so a renamed widget fails the test at once rather than
    // yielding a null reference.
    template <class T> T& Find(const char* name) {
        T* widget = Form.findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr)
            throw std::logic_error(name);
        return *widget;
    }

    TTempFolder Folder;
    fs::path Library = Folder / "lib";
    TProcessContext Context;
    TAppSettings Settings;
    std::unique_ptr<TCpt> Cpt;
    std::unique_ptr<TCalDevice> Device;
    // Instruments takes Context, Settings, Cpt and Device at construction, and Form takes
    // Instruments, so both must stay below those members. The sounding created in the constructor
    // body is reached through Cpt.
    TInstrumentLibrary Instruments{Context, Settings, Cpt, Device};
    TInstrumentsForm Form{Instruments};
};

TEST_F(InstrumentsForm, ShowsTheRowsTheChoiceAndItsChannels) {
    Form.LoadInstrumentsForm();
    const auto& cones = Find<QTableWidget>("ConeList");
    const auto& modules = Find<QTableWidget>("ModuleList");
    const auto& channels = Find<QTableWidget>("ChannelTable");
    ASSERT_EQ(cones.rowCount(), 1);
    EXPECT_EQ(Cell(cones, 0, 1), "cone_current.cal");
    EXPECT_EQ(Cell(cones, 0, 2), "01-02-2020");
    EXPECT_TRUE(Box(cones, 0)->isChecked());
    ASSERT_EQ(modules.rowCount(), 1);
    EXPECT_FALSE(Box(modules, 0)->isChecked());
    EXPECT_EQ(Find<QLabel>("SelectedPanel").text(), "Selected Instrument: cone_current.cal");
    EXPECT_EQ(channels.verticalHeaderItem(1)->text(), "Graph channel 2:");
    EXPECT_EQ(channels.horizontalHeaderItem(4)->text(), "FS  mV");
    // Row 0 of the channel table is the first graph channel, qc, with 50 in column 1.
    EXPECT_EQ(Cell(channels, 0, 0), "qc");
    EXPECT_EQ(Cell(channels, 0, 1), "50");
    EXPECT_FALSE(Find<QPushButton>("RestoreAlarmsButton").isEnabled());

    // Choosing the module on its page: panel and an empty table.
    Find<QTabWidget>("Pages").setCurrentIndex(1);
    // The module page starts with an empty channel table, and returning to page 0 refills it with
    // the cone's channels.
    EXPECT_EQ(Cell(channels, 0, 0), "");
    Box(modules, 0)->setChecked(true);
    // Lets the toggled box's handlers run before the panel and settings are read.
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>("SelectedPanel").text(), "Selected Module: module_ec.cal");
    EXPECT_EQ(Settings.ModuleFileNamePath, (Library / "module_ec.cal").string());
    Find<QTabWidget>("Pages").setCurrentIndex(0);
    EXPECT_EQ(Cell(channels, 0, 0), "qc");

    // Clearing the cone by its box.
    Box(cones, 0)->setChecked(false);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>("SelectedPanel").text(), "");
    EXPECT_EQ(Cpt->ConeInformation().ConeFile, "");
    EXPECT_FALSE(Box(Find<QTableWidget>("ConeList"), 0)->isChecked());
}

TEST_F(InstrumentsForm, AFilePutIntoTheWatchedFolderAppears) {
    Form.LoadInstrumentsForm();
    EXPECT_EQ(Form.WatchedFolders(), QStringList{QString::fromStdString(Library.string())});
    fs::create_directories(Library / "old");
    // The new subfolder joins the watch list; the test waits up to 5 s for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.WatchedFolders().size() == 2; }, 5000));
    fs::copy_file(kCalibration / "cone_older.cal", Library / "old" / "older.cal");
    const auto& cones = Find<QTableWidget>("ConeList");
    ASSERT_TRUE(QTest::qWaitFor([&] { return cones.rowCount() == 2; }, 5000));
    EXPECT_EQ(Cell(cones, 1, 1), "older.cal");
    // The new file is appended as row 1, and the earlier choice stays ticked.
    EXPECT_TRUE(Box(cones, 0)->isChecked());
}

TEST(InstrumentsCommand, ChoosesThroughTheMainWindowAndSavesOnClose) {
    testing::TMainFormWorld world("instruments");
    fs::copy_file(kCalibration / "cone_current.cal", world.Instruments() / "cone_current.cal");
    TMainAppForm& form = world.Make();
    QAction& command = form.Command(TMainCommand::mcInstruments);
    // Advances the world by 600 before checking that the command is enabled.
    world.Advance(600);
    ASSERT_TRUE(command.isEnabled());
    bool seen = false;
    // seen is already true when trigger returns, so the window runs its own loop inside trigger
    // and this lambda fires within it.
    QTimer::singleShot(0, &form, [&] {
        TInstrumentsForm* window = form.InstrumentsForm();
        ASSERT_NE(window, nullptr);
        auto* cones = window->findChild<QTableWidget*>(QStringLiteral("ConeList"));
        // The world's library lists cone_cfp.cal first, ticked, beside the copied
        // cone_current.cal.
        ASSERT_EQ(cones->rowCount(), 2);
        EXPECT_EQ(Cell(*cones, 0, 1), "cone_cfp.cal");
        EXPECT_TRUE(Box(*cones, 0)->isChecked());
        // The file name chooses its row.
        QTest::mouseClick(cones->viewport(), Qt::LeftButton, {},
                          cones->visualItemRect(cones->item(1, 1)).center());
        QApplication::processEvents();
        EXPECT_TRUE(Box(*cones, 1)->isChecked());
        seen = true;
        // Closing the window ends trigger, after which the form no longer holds the window.
        window->findChild<QPushButton*>(QStringLiteral("CloseButton"))->click();
    });
    command.trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form.InstrumentsForm(), nullptr);
    // The choice is saved under LastCpt in the settings file and applied to the main form's
    // sounding and settings, with the calibration file flag left false.
    const TIniFile ini(world.Settings(), TIniMode::imBuffered);
    const std::string chosen = (world.Instruments() / "cone_current.cal").string();
    EXPECT_EQ(ini.ReadString("LastCpt", "ConeFile", ""), chosen);
    EXPECT_EQ(form.CurrentCPT().ConeInformation().ConeFile, chosen);
    EXPECT_EQ(form.Settings().ConeFileNamePath, chosen);
    EXPECT_FALSE(form.Settings().CalFileCorruptOrDamaged);
}

} // namespace
} // namespace terravox
