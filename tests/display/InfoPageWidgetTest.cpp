/*
 * Tests the information page's editors, checked as a whole, key by key and through the page's
 * signals. Fields round-trip from ShowFields to Fields, the cone type and the operator's choices
 * show and hide groups, and the test type and the pore-pressure tick set each other. Number fields
 * refuse bad keys and report why, the file name stops at its length, edit signals come only from
 * typing, and a refill during typing keeps the cursor. Each test builds its own page and finds
 * editors by object name with Find, so those names must match the page's.
 */
#include "display/CptInfoPageWidget.h"

#include "FindChild.h"
#include "display/NumberFieldGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace terravox {
namespace {

using testing::Find;

// Looks the child up by object name; a name the page lacks counts as hidden rather than failing.
// isVisibleTo answers for the page even though the page itself is never shown.
bool Shown(QWidget& page, const char* name) {
    auto* widget = Find<QWidget>(page, name);
    return widget != nullptr && widget->isVisibleTo(&page);
}

// Every field away from its default, long texts and odd choices included, so
// a field the page drops or mixes up with another shows.
TCptInfoFields Unusual() {
    TCptInfoFields f;
    // A non-ASCII letter here and an embedded quote in the next field make any lossy conversion
    // between the stored strings and the editors fail the round trip.
    f.OperatorName = "Jørgen";
    f.ProjectName = "Dyke \"north\"";
    f.ProjectNumber = "P-17/3";
    f.CptTestNo = "07?";
    f.ClientRepresentative = "Mrs Client";
    f.Client = "Waterworks";
    f.ClientCptTestNo = "C12";
    // Longer than typing allows: a name built from two long numbers.
    f.FileName = std::string(70, 'N') + ".GEF";
    f.Location = "Polder 4";
    f.GroundLevel = "-1.25";
    f.StartDepth = "0.5";
    f.Capacity = "150";
    // The empty middle line must come back as an empty line, so blank description lines may not be
    // dropped or merged.
    f.Description = {"first line", "", "third"};
    f.RemarksBeforehand = {"wet"};
    f.AnchoringUsed = true;
    f.FrictionReducerUsed = true;
    f.InstrumentText = "C10.CON M1.MOD";
    f.InstrumentMissing = true;
    f.PorePressureGroupVisible = true;
    f.UsePorePressure = true;
    f.PositionFilter = TPositionPPfilter::pf_U3;
    // Choosing the "other" entries here and below makes the free-text fields next to them count,
    // so each choice is exercised together with its text.
    f.SaturationFluid = TSaturation_fluid::Sf_Other;
    f.OtherSaturationFluid = "water";
    f.RefLevelIndex = 0;
    f.OwnRefLevel = "quay";
    f.UseCoordinateSystem = true;
    f.CoordinateSystemIndex = 0;
    f.OtherCoordinateSystem = "site grid";
    f.CoorNorthSouth = "5212.3456";
    f.CoorEastWest = "00412.5";
    f.LocalGridXOffset = "1.50";
    f.LocalGridYOffset = "-2.25";
    f.PredrillingType = TPredrilling::pt_Other_namely;
    f.PredrillingText = "auger";
    f.PredrillDepth = "1.2";
    f.BackfillingType = TFillingHole::fh_Other_namely;
    f.BackfillingText = "bentonite";
    f.StandardECPT = TStandard_ECPT::Other_Standard_ECPT;
    f.StandardECPTOther = "local E";
    f.StandardMCPT = TStandard_MCPT::Other_Standard_MCPT;
    f.StandardMCPTOther = "local M";
    f.TestType = "TE2";
    f.ApplicationClassIndex = 6;
    f.MaxNumberLength = 24;
    f.ConeType = TConeType::ctSubtraction;
    f.OtherCoordinateSystemShownAtStart = true;
    f.NorthSouth = "N";
    f.EastWest = "E";
    f.GPS_GGAStr = "$GPGGA,1";
    f.GPS_HDTStr = "$GPHDT,2";
    f.AntennaLatitude = "52.1";
    f.AntennaLongitude = "4.2";
    return f;
}

using TSame = std::function<bool(const TCptInfoFields&, const TCptInfoFields&)>;
// Turns a pointer to one member into a comparator of that member alone, so members of different
// types fit in one vector; each member type needs an operator==.
template <typename M> TSame Same(M TCptInfoFields::*member) {
    return [member](const TCptInfoFields& a, const TCptInfoFields& b) {
        return a.*member == b.*member;
    };
}

// Stringizes the member name for the failure message and pairs it with its comparator in one brace
// initializer.
#define FIELD(name)                                                                                \
    { #name, Same(&TCptInfoFields::name) }

TEST(InfoPageWidget, ShowFieldsThenFieldsKeepsEveryField) {
    const std::vector<std::pair<const char*, TSame>> fields{
        FIELD(OperatorName),
        FIELD(ProjectName),
        FIELD(ProjectNumber),
        FIELD(CptTestNo),
        FIELD(ClientRepresentative),
        FIELD(Client),
        FIELD(ClientCptTestNo),
        FIELD(FileName),
        FIELD(Location),
        FIELD(GroundLevel),
        FIELD(StartDepth),
        FIELD(Capacity),
        FIELD(Description),
        FIELD(RemarksBeforehand),
        FIELD(AnchoringUsed),
        FIELD(FrictionReducerUsed),
        FIELD(InstrumentText),
        FIELD(InstrumentMissing),
        FIELD(PorePressureGroupVisible),
        FIELD(UsePorePressure),
        FIELD(PositionFilter),
        FIELD(SaturationFluid),
        FIELD(OtherSaturationFluid),
        FIELD(RefLevelIndex),
        FIELD(OwnRefLevel),
        FIELD(UseCoordinateSystem),
        FIELD(CoordinateSystemIndex),
        FIELD(OtherCoordinateSystem),
        FIELD(CoorNorthSouth),
        FIELD(CoorEastWest),
        FIELD(LocalGridXOffset),
        FIELD(LocalGridYOffset),
        FIELD(PredrillingType),
        FIELD(PredrillingText),
        FIELD(PredrillDepth),
        FIELD(BackfillingType),
        FIELD(BackfillingText),
        FIELD(StandardECPT),
        FIELD(StandardECPTOther),
        FIELD(StandardMCPT),
        FIELD(StandardMCPTOther),
        FIELD(TestType),
        FIELD(ApplicationClassIndex),
        FIELD(MaxNumberLength),
        FIELD(ConeType),
        FIELD(OtherCoordinateSystemShownAtStart),
        FIELD(NorthSouth),
        FIELD(EastWest),
        FIELD(GPS_GGAStr),
        FIELD(GPS_HDTStr),
        FIELD(AntennaLatitude),
        FIELD(AntennaLongitude),
    };
    // Defaults come from a default-constructed TCptInfoFields; the first check in the loop proves
    // that Unusual moves every listed field away from them.
    const TCptInfoFields unusual = Unusual();
    const TCptInfoFields defaults;
    TCptInfoPageWidget page;
    page.ShowFields(unusual);
    const TCptInfoFields shown = page.Fields();
    for (const auto& [name, same] : fields) {
        // A field left at its default would pass the round trip even if the page ignored it, so
        // this guards the test itself.
        EXPECT_FALSE(same(unusual, defaults)) << name << " is not exercised";
        EXPECT_TRUE(same(shown, unusual)) << name;
    }
    // And back: a second ShowFields replaces every editor, ticks included.
    page.ShowFields(defaults);
    const TCptInfoFields back = page.Fields();
    for (const auto& [name, same] : fields)
        EXPECT_TRUE(same(back, defaults)) << name;
}

#undef FIELD

TEST(InfoPageWidget, TheGpsLabelsShowWhatTheReceiverPutInTheFields) {
    TCptInfoPageWidget page;
    TCptInfoFields fields;
    fields.UseCoordinateSystem = true;
    fields.NorthSouth = "S";
    fields.EastWest = "E";
    fields.GpsInformation = "Horizontal dilution of precision 1.4";
    fields.GpsHeading = "Heading: 274.11";
    page.ShowFields(fields);
    // The labels are looked up once and reused after ShowGpsFields, so that call must update these
    // same label objects, not replace them.
    const auto* first = page.findChild<QLabel*>(QStringLiteral("GpsLabel1"));
    const auto* second = page.findChild<QLabel*>(QStringLiteral("GpsLabel2"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->text(), "Horizontal dilution of precision 1.4");
    EXPECT_EQ(second->text(), "Heading: 274.11");
    // The fields keep the labels' texts for the next change the receiver makes.
    EXPECT_EQ(page.Fields().GpsInformation, fields.GpsInformation);
    fields.GpsInformation = "GPS not locked ($GPGGA,,,,,,0*66)";
    fields.GpsHeading.clear();
    // ShowGpsFields updates only the two labels; a cleared heading must empty the second label
    // rather than keep the old text.
    page.ShowGpsFields(fields);
    EXPECT_EQ(first->text(), "GPS not locked ($GPGGA,,,,,,0*66)");
    EXPECT_TRUE(second->text().isEmpty());
}

// A mechanical cone shows only the M standard; a compression cone shows the E standard and the
// test type.
TEST(InfoPageWidget, ConeTypeChoosesTheStandardAndTestType) {
    TCptInfoPageWidget page;
    TCptInfoFields f;
    f.ConeType = TConeType::ctMechanical;
    page.ShowFields(f);
    EXPECT_TRUE(Shown(page, "StandardMCPTGroup"));
    EXPECT_FALSE(Shown(page, "StandardECPTGroup"));
    EXPECT_FALSE(Shown(page, "TestTypeGroup"));

    f.ConeType = TConeType::ctCompression;
    page.ShowFields(f);
    EXPECT_FALSE(Shown(page, "StandardMCPTGroup"));
    EXPECT_TRUE(Shown(page, "StandardECPTGroup"));
    EXPECT_TRUE(Shown(page, "TestTypeGroup"));
    // PorePressureGroupVisible stays at its default, which the round-trip test shows is not true,
    // so the group stays hidden here.
    EXPECT_FALSE(Shown(page, "PorePressureGroup"));
}

TEST(InfoPageWidget, OperatorChoicesShowAndHideTheirFields) {
    TCptInfoPageWidget page;
    page.ShowFields(TCptInfoFields{});
    EXPECT_FALSE(Shown(page, "CoordinateDetails"));
    // mouseClick goes through the real click path, so the page's own handlers decide what is shown
    // and what Fields then reports.
    QTest::mouseClick(Find<QCheckBox>(page, "UseCoordinateSystem"), Qt::LeftButton);
    EXPECT_TRUE(Shown(page, "CoordinateDetails"));
    EXPECT_TRUE(page.Fields().UseCoordinateSystem);

    // A grid system labels the coordinates Y and X; the first entry asks for
    // the system's name.
    auto* systems = Find<QComboBox>(page, "CoordinateSystemIndex");
    // Index 3 relabels the north-south coordinate as Y; index 0 brings back the long label and
    // asks for the system's name.
    systems->setCurrentIndex(3);
    EXPECT_EQ(Find<QLabel>(page, "NorthSouthLabel")->text(), QStringLiteral("Y:"));
    EXPECT_FALSE(Shown(page, "OtherCoordinateSystem"));
    systems->setCurrentIndex(0);
    EXPECT_TRUE(Shown(page, "OtherCoordinateSystem"));
    EXPECT_EQ(Find<QLabel>(page, "NorthSouthLabel")->text(),
              QStringLiteral("Coordinate North-South:"));

    EXPECT_FALSE(Shown(page, "PredrillingText"));
    // Predrilling index 4, reference level index 0 and the third E-standard button each reveal the
    // free-text field that goes with them.
    Find<QComboBox>(page, "PredrillingType")->setCurrentIndex(4);
    EXPECT_TRUE(Shown(page, "PredrillingText"));
    EXPECT_FALSE(Shown(page, "OwnRefLevel"));
    Find<QComboBox>(page, "RefLevelIndex")->setCurrentIndex(0);
    EXPECT_TRUE(Shown(page, "OwnRefLevel"));
    QTest::mouseClick(Find<QAbstractButton>(page, "StandardECPT2"), Qt::LeftButton);
    EXPECT_TRUE(Shown(page, "StandardECPTOther"));
}

TEST(InfoPageWidget, TestTypeAndPorePressureFollowEachOther) {
    TCptInfoPageWidget page;
    TCptInfoFields f;
    f.PorePressureGroupVisible = true;
    page.ShowFields(f);
    auto* usePore = Find<QCheckBox>(page, "UsePorePressure");

    // Choosing the second test type ticks pore pressure and reads back as "TE2"; unticking it
    // moves the choice back to the first type, "TE1".
    QTest::mouseClick(Find<QAbstractButton>(page, "TestType1"), Qt::LeftButton);
    EXPECT_TRUE(usePore->isChecked());
    EXPECT_EQ(page.Fields().TestType, "TE2");

    QTest::mouseClick(usePore, Qt::LeftButton);
    EXPECT_FALSE(usePore->isChecked());
    EXPECT_TRUE(Find<QAbstractButton>(page, "TestType0")->isChecked());
    EXPECT_EQ(page.Fields().TestType, "TE1");
    EXPECT_FALSE(page.Fields().UsePorePressure);
}

TEST(InfoPageWidget, NumberFieldsTakeEitherDecimalMarkAndSayWhatTheyRefuse) {
    struct TCase {
        const char* Typed;
        const char* Kept;
        // The page's message after typing; empty when nothing was refused.
        const char* Problem;
    };
    // Each case is typed key by key. Kept is what stays after refused keys, and the message names
    // the last refused text: in "3+-" the "+" is refused, then the "-" is refused and named as
    // "3-".
    const TCase cases[] = {
        {"1,5", "1,5", ""},
        {"1.5", "1.5", ""},
        {"1.5,", "1.5", "\"1.5,\" is not a number"}, // one decimal mark of either kind
        {"3+-", "3", "\"3-\" is not a number"},      // a sign only in front
        {"2x", "2", "\"2x\" is not a number"},
    };
    for (const TCase& c : cases) {
        // A fresh page per case, so no refusal or text carries over from the case before.
        TCptInfoPageWidget page;
        auto* ground = Find<QLineEdit>(page, "GroundLevel");
        // Emptied first so that each case starts from nothing, whatever the page puts in by
        // default.
        ground->clear();
        QTest::keyClicks(ground, QString::fromLatin1(c.Typed));
        EXPECT_EQ(ground->text(), QString::fromLatin1(c.Kept)) << c.Typed;
        if (*c.Problem != '\0') {
            // startsWith, because the message may go on after the quoted text.
            EXPECT_TRUE(page.NumberProblem().startsWith(QString::fromLatin1(c.Problem))) << c.Typed;
        }
        // A refusal has to show in four places that agree: the message text, the visible message
        // label, the field's tooltip and the guard's red marking.
        EXPECT_EQ(page.NumberProblem().isEmpty(), *c.Problem == '\0') << c.Typed;
        EXPECT_EQ(Shown(page, "NumberProblem"), *c.Problem != '\0') << c.Typed;
        EXPECT_EQ(ground->toolTip(), page.NumberProblem()) << c.Typed;
        EXPECT_EQ(TNumberFieldGuard::ShowsProblem(ground), *c.Problem != '\0') << c.Typed;
        // Leaving the field, or the next accepted key, clears the refusal.
        QFocusEvent focusOut(QEvent::FocusOut);
        // sendEvent delivers the focus-out synchronously, so the check right after already sees
        // the cleared message.
        QApplication::sendEvent(ground, &focusOut);
        EXPECT_TRUE(page.NumberProblem().isEmpty()) << c.Typed;
        // After the kept text, for example "1.5", the "+" is refused because a sign may only come
        // first; the "0" is then accepted and must clear that refusal.
        QTest::keyClicks(ground, QStringLiteral("+"));
        QTest::keyClicks(ground, QStringLiteral("0"));
        EXPECT_TRUE(page.NumberProblem().isEmpty()) << c.Typed;
    }

    // A pasted text that is no number keeps the field red until it is one.
    TCptInfoPageWidget page;
    auto* depth = Find<QLineEdit>(page, "PredrillDepth");
    // setText bypasses key filtering, so a pasted non-number is kept but marked red, with the same
    // message, until a valid text replaces it.
    depth->setText(QStringLiteral("abc2.5"));
    EXPECT_TRUE(TNumberFieldGuard::ShowsProblem(depth));
    EXPECT_TRUE(page.NumberProblem().startsWith(QStringLiteral("\"abc2.5\" is not a number")));
    depth->setText(QStringLiteral("2.5"));
    EXPECT_FALSE(TNumberFieldGuard::ShowsProblem(depth));
    EXPECT_FALSE(Shown(page, "NumberProblem"));

    // Typing over a selected decimal mark may put one back.
    depth->setSelection(1, 1);
    QTest::keyClicks(depth, QStringLiteral(","));
    EXPECT_EQ(depth->text(), QStringLiteral("2,5"));
}

TEST(InfoPageWidget, FileNameTypingStopsAtItsLength) {
    TCptInfoPageWidget page;
    TCptInfoFields f;
    // One character short of the limit, so "b" fits and "c" is refused; the text ends with "b" at
    // exactly MaxInfoFileNameLength characters.
    f.FileName = std::string(MaxInfoFileNameLength - 1, 'a');
    page.ShowFields(f);
    auto* name = Find<QLineEdit>(page, "FileName");
    // Moves the cursor to the end without selecting, so the keys append instead of replacing text.
    name->end(false);
    QTest::keyClicks(name, QStringLiteral("bc"));
    EXPECT_EQ(name->text().size(), MaxInfoFileNameLength);
    EXPECT_TRUE(name->text().endsWith(QLatin1Char('b')));
}

TEST(InfoPageWidget, SignalsComeFromTheOperatorOnly) {
    TCptInfoPageWidget page;
    QSignalSpy numbers(&page, &TCptInfoPageWidget::projectNumberEdited);
    QSignalSpy coordinates(&page, &TCptInfoPageWidget::coordinateEdited);
    QSignalSpy next(&page, &TCptInfoPageWidget::nextClicked);
    QSignalSpy stop(&page, &TCptInfoPageWidget::stopClicked);

    // Filling the page in code must not emit the edit signals, even though every editor changes.
    page.ShowFields(Unusual());
    EXPECT_EQ(numbers.count(), 0);
    EXPECT_EQ(coordinates.count(), 0);

    // Each of these five editors emits projectNumberEdited once per key, the coordinate editor
    // emits coordinateEdited, and Location emits neither.
    for (const char* name :
         {"ProjectNumber", "CptTestNo", "Client", "ClientRepresentative", "ClientCptTestNo"})
        QTest::keyClicks(Find<QLineEdit>(page, name), QStringLiteral("9"));
    EXPECT_EQ(numbers.count(), 5);
    QTest::keyClicks(Find<QLineEdit>(page, "CoorEastWest"), QStringLiteral("1"));
    EXPECT_EQ(coordinates.count(), 1);
    QTest::keyClicks(Find<QLineEdit>(page, "Location"), QStringLiteral("x"));
    EXPECT_EQ(numbers.count(), 5);

    QTest::mouseClick(Find<QAbstractButton>(page, "NextButton"), Qt::LeftButton);
    QTest::mouseClick(Find<QAbstractButton>(page, "StopButton"), Qt::LeftButton);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(stop.count(), 1);
}

// The window answers every keystroke in a number field by showing the page
// again with a new file name; the operator's typing must not be disturbed.
TEST(InfoPageWidget, RefillWhileTypingKeepsTheCursor) {
    TCptInfoPageWidget page;
    // Mimics the window: every edit refills the whole page, re-entering ShowFields from inside the
    // editor's own signal.
    QObject::connect(&page, &TCptInfoPageWidget::projectNumberEdited, &page, [&page] {
        TCptInfoFields f = page.Fields();
        f.FileName = InfoFileName(f.ProjectNumber, f.CptTestNo);
        page.ShowFields(f);
    });
    TCptInfoFields f;
    f.ProjectNumber = "AD";
    f.CptTestNo = "1";
    page.ShowFields(f);
    auto* number = Find<QLineEdit>(page, "ProjectNumber");
    // The cursor sits between "A" and "D". If the refill moved it to the end, the second key would
    // give "ABDC" instead of "ABCD".
    number->setCursorPosition(1);
    QTest::keyClicks(number, QStringLiteral("BC"));
    EXPECT_EQ(page.Fields().ProjectNumber, "ABCD");
    // The refilled name comes from InfoFileName with the current number and test number, here
    // "ABCD" and "1".
    EXPECT_EQ(page.Fields().FileName, "ABCD_1.GEF");
}

} // namespace
} // namespace terravox
