/*
 * Tests the import of legacy sounding pairs: a zero file named N.000 that holds the header, and a
 * data file named N.100 that holds the samples. TReadWorld copies both halves from the fixture
 * folder into a temporary folder. Each test builds its own TReadWorld, so no state carries over
 * from one test to the next. The files are read either through ReadSoundingFile, the chain that
 * picks the file kind, or through ImportTVX directly. FillSignalListFromConeInfo,
 * ReadTVXDissipationList and the cone-text helpers are checked on their own. Damaged fixtures show
 * which faults make the import refuse the file and which ones it reads past.
 */
#include "TvoTestSupport.h"

#include "files/ImportSignals.h"
#include "files/SoundingFileChain.h"
#include "files/TVXimport.h"
#include "model/ConeTypes.h"
#include "model/QMRZeroValues.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace terravox::test {
namespace {

namespace fs = std::filesystem;

// The trailing slash lets fixture names be joined by plain string concatenation, subfolders
// included, such as "broken/cut5.000".
const std::string Legacy = Fixtures + "/files/legacy/";

// Sounding is built from Context, so Context must stay declared before Sounding, because members
// are initialised in declaration order.
struct TReadWorld {
    TReadWorld() : Sounding(Context) {
        // The project tree sits inside this world's temporary folder, so a search of the tree for
        // a zero file finds only what a test puts there.
        Settings.ProjectDirStr = (Dir.Path() / "Projects").string();
    }

    // The pair `zero` + `data` (fixture names) as N.000 and N.100 in `folder`.
    fs::path Pair(const std::string& zero, const std::string& data, const fs::path& folder) {
        // The folder may be nested, as in Projects/A, so every missing level is created.
        fs::create_directories(folder);
        // An empty name skips that half, which lets a test build a pair with its zero file or its
        // data file missing. The throwing copy_file fails if the target already exists, so each
        // folder can take a given name only once.
        if (!zero.empty())
            fs::copy_file(Legacy + zero, folder / "N.000");
        if (!data.empty())
            fs::copy_file(Legacy + data, folder / "N.100");
        // The data path is returned even when no data file was copied. Callers can then ask for a
        // missing data file or write one themselves, as the empty-data test does.
        return folder / "N.100";
    }

    TTempDir Dir;
    TProcessContext Context;
    TAppSettings Settings;
    TCpt Sounding;
};

// A sounding without the signal gives an empty vector, the same as a signal with no samples.
std::vector<double> Values(const TCpt& sounding, TSignalIdent ident) {
    std::vector<double> values;
    if (const TSignal* signal = sounding.getSignal(ident))
        for (const TSignalValue& v : signal->ValueList())
            values.push_back(v.Value);
    return values;
}

// The same pair is read twice, once by the data file and once by the zero file, each time into a
// fresh world. Both reads must be recognised as legacy and must give equal qc values.
TEST(TvxImport, ZeroAndDataFileOpenTheSamePairThroughTheChain) {
    TReadWorld a;
    const fs::path data = a.Pair("cfp.000", "cfp.100", a.Dir.Path());
    ASSERT_EQ(ReadSoundingFile(a.Sounding, data, a.Settings), TSoundingFileKind::sfLegacyTvx);
    TReadWorld b;
    b.Pair("cfp.000", "cfp.100", b.Dir.Path());
    // Here the zero file is passed, so the chain must find the data file from it.
    ASSERT_EQ(ReadSoundingFile(b.Sounding, b.Dir.Path() / "N.000", b.Settings),
              TSoundingFileKind::sfLegacyTvx);

    EXPECT_EQ(a.Sounding.ClientName, "Harbour quay");
    EXPECT_EQ(a.Sounding.Jobnumber, "P-2026-17");
    EXPECT_EQ(a.Sounding.SoundingNr, "CPT01");
    EXPECT_EQ(a.Sounding.Location, "Quay 3  [DATA]");
    EXPECT_FLOAT_EQ(a.Sounding.PreDrill_m, 0.03f);
    EXPECT_FLOAT_EQ(a.Sounding.GroundLevel, -1.25f);
    // StartTime and StartDate are compared as the encoded TDateTime parts of the header's time and
    // date.
    EXPECT_DOUBLE_EQ(a.Sounding.StartTime, EncodeTime(9, 5, 7, 0));
    EXPECT_DOUBLE_EQ(a.Sounding.StartDate, EncodeDate(2026, 12, 13));
    const TConeInfoObject& cone = a.Sounding.ConeInformation();
    EXPECT_EQ(cone.TVXConeTypeStr, "C10-CFP");
    EXPECT_EQ(cone.ConeSerialnr, "4711");
    EXPECT_EQ(cone.ConeSignals(), TTVXConeSignals::CFP);
    EXPECT_DOUBLE_EQ(cone.Channel1Cal().SingleCalValue, 0.00005);
    // Three predrilling lines and three samples.
    const std::vector<double> qc = Values(a.Sounding, TSignalIdent::qc);
    ASSERT_EQ(qc.size(), 6u);
    // Comparing whole vectors checks that both entry points give the same order and the same value
    // for every sample.
    EXPECT_EQ(qc, Values(b.Sounding, TSignalIdent::qc));
    EXPECT_EQ(Values(a.Sounding, TSignalIdent::u2).size(), 6u);
}

// The rows of a few signal sets: identity, chart slot, stored, in list order.
TEST(TvxImport, SignalSetsFollowTheCode) {
    using I = TSignalIdent;
    using P = TGeoChartPosition;
    struct TRow {
        I Ident;
        P Chart;
        bool Store;
    };
    struct TCase {
        TTVXConeSignals Code;
        bool UseSMP;
        std::vector<TRow> Rows;
    };
    // Each case lists the signals in the order FillSignalListFromConeInfo must create them. The P
    // case expects an empty list, so the count check alone covers it.
    const TCase cases[] = {
        {TTVXConeSignals::CFIIP,
         false,
         {{I::qc, P::Top1, true},
          {I::fs, P::Bottom1, true},
          {I::i_x, P::NoPos, true},
          {I::i_y, P::NoPos, true},
          {I::i_res, P::Bottom2, false},
          {I::u2, P::Top2, true},
          {I::Rf, P::Top3, false},
          {I::SampleTime, P::NoPos, true}}},
        {TTVXConeSignals::CFI,
         true,
         {{I::qc, P::Top1, true},
          {I::fs, P::Bottom1, true},
          {I::i_res, P::Top3, true},
          {I::Rf, P::Top2, false},
          {I::SampleTime, P::NoPos, true}}},
        {TTVXConeSignals::CT_C,
         false,
         {{I::qc_a, P::Top1, true},
          {I::Qst, P::Bottom1, true},
          {I::Qt, P::Bottom2, false},
          {I::SampleTime, P::NoPos, true}}},
        {TTVXConeSignals::P, false, {}},
    };
    for (const TCase& c : cases) {
        // The numeric code labels a failure with the case it came from.
        SCOPED_TRACE(static_cast<int>(c.Code));
        TReadWorld w;
        w.Settings.UseSMP = c.UseSMP;
        // The signal code must be set on the cone information before the fill, which builds the
        // list from it.
        w.Sounding.ConeInformation().SetConeSignals(c.Code);
        FillSignalListFromConeInfo(w.Sounding, w.Settings);
        // This assertion stops the case before Items(i) could index past the end of a shorter
        // list.
        ASSERT_EQ(w.Sounding.SignalList().Count(), c.Rows.size());
        for (std::size_t i = 0; i < c.Rows.size(); ++i) {
            const TSignal& s = w.Sounding.SignalList().Items(i);
            EXPECT_EQ(s.SignalIdent, c.Rows[i].Ident) << i;
            EXPECT_EQ(s.GeoChartPosition, c.Rows[i].Chart) << i;
            EXPECT_EQ(s.Store, c.Rows[i].Store) << i;
            // SampleTime is the only row that is not required to have a calibration data point.
            if (s.SignalIdent != I::SampleTime) {
                EXPECT_NE(s.CalDataPoint(), nullptr) << i;
            }
        }
    }
    // fs of a subtraction cone is computed from both channels.
    TReadWorld sub;
    // A subtraction cone with the CF code must get an fs signal that uses calcm2.
    sub.Sounding.ConeInformation().ConeType = TConeType::ctSubtraction;
    sub.Sounding.ConeInformation().SetConeSignals(TTVXConeSignals::CF);
    FillSignalListFromConeInfo(sub.Sounding, sub.Settings);
    const TSignal* fs = sub.Sounding.getSignal(I::fs);
    ASSERT_NE(fs, nullptr);
    EXPECT_EQ(fs->CalcMethod, TCalcMethod::calcm2);
    // The dynamic_cast checks the concrete type of the calibration object, not just that one
    // exists.
    EXPECT_NE(dynamic_cast<TChanSubfsCal*>(fs->CalDataPoint()), nullptr);
}

TEST(TvxImport, BrokenFiles) {
    struct TCase {
        const char* Name;
        const char* Zero;
        const char* Data;
        bool Opens;
        std::size_t Samples;
    };
    // Samples is the expected length of the first signal's value list. It is checked only for
    // cases that open.
    const TCase cases[] = {
        {"refused when converted", "broken/converted.000", "cfp.100", false, 0},
        {"refused without Client", "broken/noclient.000", "cfp.100", false, 0},
        {"cut after line 5: zeros for the rest", "broken/cut5.000", "cfp.100", true, 6},
        {"a killed test's zero file opens", "broken/noend.000", "incl.100", true, 6},
        {"a start time that is no time", "broken/badtime.000", "cfp.100", true, 6},
        {"torn last data line skipped", "cfp.000", "broken/torn.100", true, 6},
        {"no zero file", "", "cfp.100", false, 0},
        {"no data file", "cfp.000", "", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TReadWorld w;
        const fs::path data = w.Pair(c.Zero, c.Data, w.Dir.Path());
        // ImportTVX reports success as a bool, and the case table expects false both for refused
        // headers and for a missing half.
        EXPECT_EQ(ImportTVX(w.Sounding, data, w.Settings), c.Opens);
        if (c.Opens) {
            // Asserting a non-empty list keeps Items(0) in range.
            ASSERT_FALSE(w.Sounding.SignalList().Empty());
            EXPECT_EQ(w.Sounding.SignalList().Items(0).ValueList().size(), c.Samples);
        }
    }
}

TEST(TvxImport, EmptyDataFileGivesOneSampleOfZeros) {
    TReadWorld w;
    const fs::path data = w.Pair("cfp.000", "", w.Dir.Path());
    // Pair left N.100 absent here, and WriteTextLines creates it with no lines at all.
    WriteTextLines(data, {});
    ASSERT_TRUE(ImportTVX(w.Sounding, data, w.Settings));
    // A data file with no lines still imports, and yields exactly one qc sample of 0.0.
    EXPECT_EQ(Values(w.Sounding, TSignalIdent::qc), std::vector<double>{0.0});
}

TEST(TvxImport, BadStartTimeLeavesItUnset) {
    TReadWorld w;
    ASSERT_TRUE(
        ImportTVX(w.Sounding, w.Pair("broken/badtime.000", "cfp.100", w.Dir.Path()), w.Settings));
    // A start time that cannot be parsed stays 0.0, while the other header fields, such as
    // Location, are still read.
    EXPECT_EQ(w.Sounding.StartTime, 0.0);
    EXPECT_EQ(w.Sounding.Location, "Quay 3  [DATA]");
}

TEST(TvxImport, OtherFilesAreNotLegacyAndNeverWalkTheTree) {
    TReadWorld w;
    // A zero file for a ".TVO" would be ".0VO": present in the tree, not taken.
    w.Pair("cfp.000", "", w.Dir.Path() / "Projects" / "P1");
    fs::copy_file(Legacy + "cfp.000", w.Dir.Path() / "Projects" / "P1" / "a.0VO");
    fs::copy_file(Fixtures + "/files/golden.TVO", w.Dir.Path() / "a.TVO");
    // A .TVO file is not a legacy data file, so ImportTVX refuses it even though zero files lie in
    // the tree, and the chain reads it as sfTvo instead.
    EXPECT_FALSE(ImportTVX(w.Sounding, w.Dir.Path() / "a.TVO", w.Settings));
    EXPECT_EQ(ReadSoundingFile(w.Sounding, w.Dir.Path() / "a.TVO", w.Settings),
              TSoundingFileKind::sfTvo);
}

TEST(TvxImport, ZeroFileFromTheTreeOnlyWhenItIsTheOnlyOne) {
    TReadWorld w;
    // The data file sits in a folder with no zero file, so its zero file can only come from the
    // project tree.
    const fs::path data = w.Pair("", "cfp.100", w.Dir.Path() / "usb");
    w.Pair("cfp.000", "", w.Dir.Path() / "Projects" / "A");
    // With exactly one zero file in the tree, that file is used.
    EXPECT_TRUE(ImportTVX(w.Sounding, data, w.Settings));
    w.Pair("incl.000", "", w.Dir.Path() / "Projects" / "B");
    TReadWorld again;
    // The copied settings point at the first world's project tree, which now holds two zero files,
    // so the import must refuse to choose between them.
    again.Settings = w.Settings;
    EXPECT_FALSE(ImportTVX(again.Sounding, data, again.Settings));
}

TEST(TvxImport, DissipationListOfTheZeroFile) {
    TReadWorld w;
    // A missing fixture gives empty text, and then the heading assertion fails.
    std::string text = ReadFileBytes(Legacy + "cfp.000").value_or("");
    const std::string heading = "-------[ Dissipation files ]------\r\n";
    ASSERT_NE(text.find(heading), std::string::npos);
    // The text is cut just after the heading, so the list holds only the lines added below.
    text.resize(text.find(heading) + heading.size());
    // Written on another machine, a name with a comma, names that are no
    // file, and lines that are not entries.
    text += "C:\\Data\\P1\\T01.D01,2,09:30:01\r\n"
            "a,b.D02,450,10:00:00\r\n"
            "..,3,10:00:00\r\n"
            "x.D03,deep,10:00:00\r\n"
            "no entry\r\n"
            "/x/,4,10:01:00";
    // Only N.000 is written. The list is then requested through the N.100 path, so the reader must
    // locate the zero file from the data file's name.
    ReplaceFileAtomically(w.Dir.Path() / "N.000", text);

    const std::vector<TTVXDissipationEntry> list =
        ReadTVXDissipationList(w.Dir.Path() / "N.100", w.Settings);
    // Two of the six lines yield no entry, and "no entry" is one of them. The last entry is the
    // "/x/" line.
    ASSERT_EQ(list.size(), 4u);
    // FileName keeps the text as written. File joins its last path component to the folder of the
    // zero file, so "C:\Data\P1\T01.D01" becomes <dir>/T01.D01.
    EXPECT_EQ(list[0].FileName, "C:\\Data\\P1\\T01.D01");
    EXPECT_EQ(list[0].File, w.Dir.Path() / "T01.D01");
    EXPECT_EQ(list[0].Depth_cm, 2);
    EXPECT_EQ(list[0].StartTime, "09:30:01");
    // The name keeps its comma and the depth still reads as 450, so the fields are not split at
    // the first comma.
    EXPECT_EQ(list[1].FileName, "a,b.D02");
    EXPECT_EQ(list[1].File, w.Dir.Path() / "a,b.D02");
    EXPECT_EQ(list[1].Depth_cm, 450);
    // Names that are no file leave File empty, but the entry is still listed, keeping its start
    // time.
    EXPECT_TRUE(list[2].File.empty());
    EXPECT_TRUE(list[3].File.empty());
    EXPECT_EQ(list[3].StartTime, "10:01:00");

    // A zero file without the list, and a file that is not legacy, list nothing.
    fs::copy_file(Legacy + "broken/noend.000", w.Dir.Path() / "M.000");
    // A zero file with no dissipation section gives an empty list rather than an error.
    EXPECT_TRUE(ReadTVXDissipationList(w.Dir.Path() / "M.000", w.Settings).empty());
    fs::copy_file(Fixtures + "/files/golden.TVO", w.Dir.Path() / "N.TVO");
    EXPECT_TRUE(ReadTVXDissipationList(w.Dir.Path() / "N.TVO", w.Settings).empty());
}

TEST(TvxImport, ConeTypeTexts) {
    struct TCase {
        const char* Text;
        const char* Type;
        const char* Serial;
        double TipArea;
        double SleeveArea;
        TTVXConeSignals Code;
    };
    // The text splits at its last dot into type and serial, so "P15-CFII-15.77" gives type
    // "P15-CFII-15" and serial "77". "XYZ" has no dot and no serial, and it gets the 15 and 225
    // areas and the C code.
    const TCase cases[] = {
        {"S10-CFIIP.1234", "S10-CFIIP", "1234", 10, 150, TTVXConeSignals::CFIIP},
        {"P15-CFII-15.77", "P15-CFII-15", "77", 15, 225, TTVXConeSignals::CFI},
        {"XYZ", "XYZ", "", 15, 225, TTVXConeSignals::C},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TProcessContext context;
        TCpt sounding(context);
        // ExtractConeAreas runs after the split, on the sounding the split filled in.
        SplitConeFilename(sounding, c.Text);
        ExtractConeAreas(sounding);
        const TConeInfoObject& cone = sounding.ConeInformation();
        EXPECT_EQ(cone.TVXConeTypeStr, c.Type);
        EXPECT_EQ(cone.ConeSerialnr, c.Serial);
        EXPECT_EQ(cone.Channel1Cal().Area, c.TipArea);
        EXPECT_EQ(cone.Channel2Cal().Area, c.SleeveArea);
        // The signal code is taken from the full text, serial included, and not from the sounding.
        EXPECT_EQ(ExtractTVXConeSignalsFromTVX(c.Text), c.Code);
    }
}

} // namespace
} // namespace terravox::test
