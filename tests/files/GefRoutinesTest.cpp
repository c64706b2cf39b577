/*
 * Tests the mapping from signal identity to GEF column quantity number, name and unit, and the
 * dissipation-file writer. The first part checks GetQunatityNumber, GetQuantityName and GetUnit
 * per identity, including pore pressure by filter position and the naming of averages. The second
 * part writes TDissipationWorld's test with WriteDispGefFile and compares it against a golden
 * text. It also reads the file back with read_gef and checks the failure paths: an unwritable
 * path, a missing device and a null test.
 */
#include "files/GefRoutines.h"
#include "TvoTestSupport.h"
#include "gef/GefDocument.h"
#include "gef/GefReader.h"
#include "model/ProcessContext.h"
#include "model/SignalClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terravox {
namespace {

// One identity with its expected quantity number, name and unit.
struct TColumnCase {
    TSignalIdent Ident;
    int Number;
    std::string Name;
    std::string Unit;
};

TEST(GefRoutinesTest, ColumnQuantityNameAndUnitOfEachSignal) {
    using enum TSignalIdent;
    // Identities with 0 and empty texts get no GEF column quantity.
    const std::vector<TColumnCase> cases = {
        {qc, 2, "Tip resistance", "MPa"},
        {qc_a, 2, "Tip resistance", "MPa"},
        {Qt_a, 128, "Total force mechanical", "kN"},
        {Qt_Hydr, 136, "Total force hydraulic", "kN"},
        {fs_SubCone, 3, "Local sleeve friction", "MPa"},
        {Rf, 4, "Friction ratio (Rf)", "%"},
        {TemperatureSMP, 129, "Temperature", "\u00B0C"},
        {Qst, 127, "Total friction force", "kN"},
        {i_res, 8, "Inclination (resultant)", "degrees"},
        {i_y, 10, "Inclination E-W", "degrees"},
        {Depth_signal, 11, "corrected depth", "m"},
        {conducLo, 123, "conductivity lower sensor", "S/m"},
        {IonicconducUp, 122, "Ionic conductivity upper sensor", "S/m"},
        {SampleTime, 12, "Time", "s"},
        {RelPermLo, 125, "relative permeability lower sensor", "-"},
        {Er_up, 154, "permittivity", "-"},
        {Aux2, 201, "", ""},
        {ffd_signal2, 131, "FFD signal 2", "mV"},
        {EC_TVX_EC, 23, "conductivity", "S/m"},
        {EC_TVX_T, 229, "Temperature EC", "\u00B0C"},
        {MagZ, 33, "Magnetic field Z", "nT"},
        {MagX2, 31, "Magnetic field X 2", "nT"},
        {Gamma_count, 230, "Gamma Radiation", "counts/s"},
        {Watercontent, 0, "", ""},
        {MagResultant, 0, "", ""},
    };
    TProcessContext context;
    for (const auto& test : cases) {
        TSignal signal(context);
        signal.SignalIdent = test.Ident;
        const auto where = static_cast<int>(test.Ident);
        // pf_U2 is passed throughout; among these cases only pore pressure is expected to depend
        // on the filter position.
        EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), test.Number) << where;
        EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), test.Name) << where;
        EXPECT_EQ(GetUnit(signal), test.Unit) << where;
    }
}

TEST(GefRoutinesTest, PorePressureGoesByTheFilterPositionAndAveragesByTheModuleType) {
    TProcessContext context;
    TSignal signal(context);
    signal.SignalIdent = TSignalIdent::u2;
    // The u2 signal takes its quantity from the filter position: U1 gives 5 and U3 gives 7, where
    // the sounding tests show U2 giving 6.
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U1), 5);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U1, 0), "Pore pressure u1");
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U3), 7);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U3, 0), "Pore pressure u3");
    EXPECT_EQ(GetUnit(signal), "MPa");

    signal.SignalIdent = TSignalIdent::conducave;
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), 23);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), "conductivity");
    // The third argument chooses the average wording: 0 gives the plain name, while 1 for
    // conductivity and 2 for permittivity both give "average".
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 1), "average conductivity");
    signal.SignalIdent = TSignalIdent::Er_ave;
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), 134);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), "permittivity");
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 2), "average permittivity");

    // The auxiliary channel is described by its own texts.
    signal.SignalIdent = TSignalIdent::Aux1;
    // The signal's own texts are used: SignalUnitStr becomes the name and UnitStr the unit.
    signal.SignalUnitStr = "Aux [bar]";
    signal.UnitStr = "bar";
    EXPECT_EQ(GetQunatityNumber(signal, TPositionPPfilter::pf_U2), 200);
    EXPECT_EQ(GetQuantityName(signal, TPositionPPfilter::pf_U2, 0), "Aux [bar]");
    EXPECT_EQ(GetUnit(signal), "bar");
}

} // namespace
} // namespace terravox

namespace terravox::test {
namespace {

// A dissipation test of three samples at 12.34 m in the fixture cone's sounding.
struct TDissipationWorld : TTvoWorld {
    TDissipationWorld() {
        Sounding.Jobnumber = "P-7";
        Sounding.Location = "Dike, km 3";
        Sounding.CPT_Unit_name = "Rig 2";
        // Written as 1.2 in MEASUREMENTVAR 14.
        Sounding.WaterLevel = "1,20";
        Sounding.GroundLevel = -0.5f;
        Sounding.StartDate = EncodeDate(2026, 12, 13);
        Settings.Company_executing = "Terra Ltd";
        Settings.XYIDNumber = 28992;
        // With UseXYCoor on, XYID carries this code and these coordinates.
        Settings.UseXYCoor = true;
        Settings.CoorEastWest = 155000.25;
        Settings.CoorNorthSouth = 463000.5;
        // Started at 1234.0, which the PARENT record shows as 12.34.
        Test = &StartDissipation(1234.0f);
        // Ticks 5000, 6000 and 65000 become rows at 0, 1 and 60 s.
        AddDissipationSample(*Test, 0.125, 5.5, 5000);
        AddDissipationSample(*Test, 0.25, 5.25, 6000);
        AddDissipationSample(*Test, 0.2, 5.0, 65000);
    }
    // Points at the test StartDissipation returned; the world does not delete it.
    TPPDTest* Test = nullptr;
};

TEST(GefRoutinesTest, DissipationFileGolden) {
    TDissipationWorld world;
    const auto file = world.Dir.Path() / "T01_PPD1.GEF";
    // The "test" argument and the file name differ from the parent's name; PARENT still refers to
    // T01.GEF.
    WriteDispGefFile(world.Test, world.Sounding, file, "test",
                     TGefExportSources{world.Settings, world.Device.get()});
    // Every value checked by hand against the test's sources.
    const std::string expected =
        "#GEFID= 1, 1, 0\r\n"
        "#COLUMN= 3\r\n"
        "#COLUMNINFO= 1, s, Time, 12\r\n"
        "#COLUMNINFO= 2, MPa, Pore pressure, 6\r\n"
        "#COLUMNINFO= 3, MPa, Tip resistance, 2\r\n"
        "#COLUMNSEPARATOR= ;\r\n"
        "#COLUMNVOID= 1, -99999999\r\n"
        "#COLUMNVOID= 2, -99999999\r\n"
        "#COLUMNVOID= 3, -99999999\r\n"
        "#COMPANYID= Terra Ltd, Amersfoort, 31\r\n"
        "#FILEDATE= 2026, 12, 13\r\n"
        "#FILEOWNER= Terra Ltd\r\n"
        "#FIRSTSCAN= 1\r\n"
        "#LASTSCAN= 3\r\n"
        "#MEASUREMENTTEXT= 3, Dike\\, km 3, Location\r\n"
        "#MEASUREMENTTEXT= 4, C10-CFP.4711, Cone type and serial number\r\n"
        "#MEASUREMENTTEXT= 5, Rig 2; Crawler based10 Ton; No anchoring, Penetration equipment\r\n"
        "#MEASUREMENTTEXT= 6, ISO 22476-1, Applied standard\r\n"
        "#MEASUREMENTTEXT= 9, ground level, fixed horizontal reference level\r\n"
        "#MEASUREMENTVAR= 1, 1000, mm\xB2"
        ", nom. surface area cone tip\r\n"
        "#MEASUREMENTVAR= 3, 0.71, -, Net surface area quotient of the cone tip\r\n"
        "#MEASUREMENTVAR= 12, 0, -, electrical penetration test\r\n"
        "#MEASUREMENTVAR= 14, 1.2, m, groundwater level with respect to datum in ZID\r\n"
        "#OS= WIN32\r\n"
        "#PARENT= T01.GEF, 12.34, m, penetration length, 1,\r\n"
        "#PROCEDURECODE= GEF-CPT-Report, 1, 1, 0, -\r\n"
        "#PROJECTID= P-7, ,\r\n"
        "#RECORDSEPARATOR= !\r\n"
        "#REPORTCODE= GEF-DISS-Report, 1, 0, 0,\r\n"
        "#TESTID= 1\r\n"
        "#XYID= 28992, 155000.25, 463000.5, 0.05, 0.05\r\n"
        "#ZID= 31000, -0.5, 0.001\r\n"
        "#EOH=\r\n"
        "0.000000E+00;1.250000E-01;5.500000E+00!\r\n"
        "1.000000E+00;2.500000E-01;5.250000E+00!\r\n"
        "6.000000E+01;2.000000E-01;5.000000E+00!\r\n";
    // The whole text is compared, so the backslash-escaped comma in the Location text and the XYID
    // built from the settings are both checked.
    EXPECT_EQ(FileText(file), expected);
}

TEST(GefRoutinesTest, DissipationFileReadsBackAndIsNeverHalfWritten) {
    TDissipationWorld world;
    // An extra Temperature signal becomes a fourth column with quantity 129, in °C.
    world.Sounding.AddSignal(std::make_unique<TSignal>(world.Context)).SignalIdent =
        TSignalIdent::Temperature;
    const auto file = world.Dir.Path() / "T01_PPD1.GEF";
    WriteDispGefFile(world.Test, world.Sounding, file, "test",
                     TGefExportSources{world.Settings, world.Device.get()});
    const TGefReadResult read = read_gef(file);
    ASSERT_TRUE(read.Document) << read.Reason.Describe();
    EXPECT_TRUE(read.Warnings.empty());
    const TGefDocument& gef = *read.Document;
    EXPECT_EQ(gef.get_reportcode_code(), "GEF-DISS-Report");
    EXPECT_EQ(gef.get_column(), 4);
    EXPECT_EQ(gef.get_columninfo_nummer(4), 129);
    EXPECT_EQ(gef.get_columninfo_unit(4), "\u00B0C");
    ASSERT_EQ(gef.get_rows(), 3);
    // get_data takes the column and then the row, both counting from 1.
    EXPECT_EQ(gef.get_data(1, 3), 60.0);
    EXPECT_EQ(gef.get_data(2, 2), 0.25);
    EXPECT_EQ(gef.get_data(3, 1), 5.5);
    EXPECT_EQ(gef.get_parent_reference(), "T01.GEF");
    EXPECT_EQ(gef.get_parent_value(), 12.34);

    // A water level that is no number writes no level; an unwritable file
    // throws and leaves nothing behind.
    world.Sounding.WaterLevel = "dry";
    const auto missing = world.Dir.Path() / "gone" / "T01_PPD1.GEF";
    // The directory does not exist, so the write throws TFileError.
    EXPECT_THROW(WriteDispGefFile(world.Test, world.Sounding, missing, "test",
                                  TGefExportSources{world.Settings, world.Device.get()}),
                 TFileError);
    // The failed write must not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
    // With no device, the records taken from the cone, such as MEASUREMENTVAR 3, are not written.
    WriteDispGefFile(world.Test, world.Sounding, file, "test",
                     TGefExportSources{world.Settings, nullptr});
    const TGefReadResult again = read_gef(file);
    ASSERT_TRUE(again.Document);
    EXPECT_FALSE(again.Document->get_measurementvar_flag(14));
    EXPECT_FALSE(again.Document->get_measurementvar_flag(3));
    // A null test writes nothing: an attempt to open the missing path would throw, as shown above.
    WriteDispGefFile(nullptr, world.Sounding, missing, "test",
                     TGefExportSources{world.Settings, nullptr});
}

} // namespace
} // namespace terravox::test
