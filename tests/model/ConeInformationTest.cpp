/*
 * Tests the channel calibration record, the cone information object and the calibration data
 * points through their getters, setters, copies and clones. A channel calibration holds fixed-size
 * lists that are reached by checked indices. The cone information holds eight channel
 * calibrations, and channel one may refer to a calibration that another object owns instead of
 * using its own. Data points hold calibrations in slots that either own or refer. The tests check
 * that Clone and AssignTo copy owned calibrations by value and pass references on unchanged. They
 * also check that a calibration is never freed by an object that only refers to it.
 */
#include "model/ConeInformation.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace terravox {
namespace {

// The size checks fix PolynomeCount at 10 and CalPointCount at 11, so the loops below, which run
// over those constants, reach every item. Each point starts with load 0 and output 1.
TEST(ChannelCal, NewCalibrationHasTenCoefficientsAndElevenPoints) {
    TChannelCal cal;
    ASSERT_EQ(cal.PolynomeValuesList().size(), 10u);
    ASSERT_EQ(cal.CalValuesList().size(), 11u);
    for (int i = 0; i < TChannelCal::CalPointCount; ++i) {
        EXPECT_EQ(cal.GetCalValuesLoad(i), 0.0);
        EXPECT_EQ(cal.GetCalValuesOutput(i), 1.0);
    }
    for (int i = 0; i < TChannelCal::PolynomeCount; ++i)
        EXPECT_EQ(cal.GetPolynomeValues(i), 0.0);
    EXPECT_EQ(cal.ChannelType, TChannelType::chVoid);
    EXPECT_FALSE(cal.Store);
    EXPECT_FALSE(cal.View);
    EXPECT_EQ(cal.GetCalValuesOutput(10), 1.0);
}

// Valid indices run from 0 to the list size minus one, for getters and setters alike. Both -1 and
// the size itself throw std::out_of_range, while 9 is still accepted as a polynome index.
TEST(ChannelCal, IndexOutsideAListThrows) {
    TChannelCal cal;
    EXPECT_THROW(cal.GetCalValuesOutput(11), std::out_of_range);
    EXPECT_THROW(cal.GetCalValuesLoad(-1), std::out_of_range);
    EXPECT_THROW(cal.SetCalValuesOutput(11, 2.0), std::out_of_range);
    EXPECT_THROW(cal.SetCalValuesLoad(11, 2.0), std::out_of_range);
    EXPECT_THROW(cal.GetPolynomeValues(10), std::out_of_range);
    EXPECT_THROW(cal.SetPolynomeValues(-1, 2.0), std::out_of_range);
    EXPECT_NO_THROW(cal.SetPolynomeValues(9, 2.0));
}

// The copy is taken after the first three sets and before the later ones. The copy keeps 30 and
// 0.5 while the original moves on to 31 and 0.7, so copying duplicates the list contents rather
// than sharing them.
TEST(ChannelCal, SettersReachTheirItemAndCopiesAreIndependent) {
    TChannelCal cal;
    cal.SetCalValuesLoad(3, 30.0);
    cal.SetCalValuesOutput(3, 300.0);
    cal.SetPolynomeValues(2, 0.5);
    TChannelCal copy = cal;
    cal.SetCalValuesLoad(3, 31.0);
    cal.SetPolynomeValues(2, 0.7);
    EXPECT_EQ(copy.GetCalValuesLoad(3), 30.0);
    EXPECT_EQ(copy.GetCalValuesOutput(3), 300.0);
    EXPECT_EQ(copy.GetPolynomeValues(2), 0.5);
    // Load point 2 was never set, so it stays at its default 0; this shows each setter reached
    // only index 3.
    EXPECT_EQ(copy.GetCalValuesLoad(2), 0.0);
    EXPECT_EQ(cal.GetCalValuesLoad(3), 31.0);
}

TEST(ConeInfoObject, ConstructionDefaults) {
    TConeInfoObject cone;
    EXPECT_EQ(cone.fs_offset_mm, 70);
    EXPECT_EQ(cone.CalDate, "");
    EXPECT_EQ(cone.ConeType, TConeType::ctCompression);
    EXPECT_EQ(cone.Channel3Type, TChannelType::chVoid);
    EXPECT_EQ(cone.Channel4Type, TChannelType::chInclination);
    EXPECT_EQ(cone.Channel5Type, TChannelType::chVoid);
    EXPECT_EQ(cone.ConeSignals(), TTVXConeSignals::NoSignals);
    EXPECT_EQ(cone.TotalMeters, 0);
    EXPECT_TRUE(cone.InputDevices.Contains(TInputDevice::idDigitiser));
    EXPECT_TRUE(cone.CommunicationTypes.Contains(TCommunicationType::ctRS232));
    EXPECT_FALSE(cone.Channel1CalIsReferred());
    // Channels are numbered 1 to 8, and ChannelCal rejects 0 and 9. Unlike a bare TChannelCal,
    // every channel here starts with Store and View set. Channels 1 to 3 start as ch1PCalValue and
    // the rest as chVoid.
    for (int ch = 1; ch <= 8; ++ch) {
        const TChannelCal& cal = cone.ChannelCal(ch);
        SCOPED_TRACE(ch);
        EXPECT_TRUE(cal.Store);
        EXPECT_TRUE(cal.View);
        EXPECT_EQ(cal.ChannelType, ch <= 3 ? TChannelType::ch1PCalValue : TChannelType::chVoid);
        EXPECT_EQ(cal.Load, 0.0);
        EXPECT_EQ(cal.CalValue, 0.0);
        EXPECT_EQ(cal.Slope25_or_Y20, 0.0);
    }
    // The numbered accessor and the named accessor return the same object, not a copy.
    EXPECT_EQ(&cone.ChannelCal(5), &cone.Channel5Cal());
    EXPECT_THROW(cone.ChannelCal(0), std::out_of_range);
    EXPECT_THROW(cone.ChannelCal(9), std::out_of_range);
}

TEST(ConeInfoObject, SetConeSignalsSetsTheLegacyChannelRoles) {
    using S = TTVXConeSignals;
    using C = TChannelType;
    struct Case {
        S Code;
        C Ch3, Ch4, Ch5;
    };
    // Start from roles that no code sets, so "unchanged" is visible.
    const C u = C::chGeneralUse;
    // Each code sets only some of the three role fields. For example, CFIPT sets them to chPP,
    // chInclination and chTemperature, while CF, CFIIP_MAG and NoSignals set none of them.
    const Case cases[] = {
        {S::CFI, u, C::chInclination, u},
        {S::CFIP, C::chPP, C::chInclination, u},
        {S::CFIPE, C::chPP, C::chInclination, C::chConductivity},
        {S::CFIPT, C::chPP, C::chInclination, C::chTemperature},
        {S::CFP, C::chPP, u, u},
        {S::CFIIP, C::chPP, C::chInclination, C::chInclination},
        {S::CFIIPT, C::chPP, C::chInclination, C::chInclination},
        {S::CFII, u, C::chInclination, C::chInclination},
        {S::CFIIT, u, C::chInclination, C::chInclination},
        {S::CF, u, u, u},
        {S::CFIIP_MAG, u, u, u},
        {S::NoSignals, u, u, u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Ord(c.Code));
        TConeInfoObject cone;
        // All three roles are set to u before the call, so any field the code does not touch still
        // reads u afterwards.
        cone.Channel3Type = cone.Channel4Type = cone.Channel5Type = u;
        cone.SetConeSignals(c.Code);
        EXPECT_EQ(cone.ConeSignals(), c.Code);
        EXPECT_EQ(cone.Channel3Type, c.Ch3);
        EXPECT_EQ(cone.Channel4Type, c.Ch4);
        EXPECT_EQ(cone.Channel5Type, c.Ch5);
    }
}

// SetConeSignals never clears a role. CF sets none, so the stored code becomes CF while the three
// roles that CFIPT set remain.
TEST(ConeInfoObject, ALaterCodeWithoutRolesKeepsThePreviousOnes) {
    TConeInfoObject cone;
    cone.SetConeSignals(TTVXConeSignals::CFIPT);
    cone.SetConeSignals(TTVXConeSignals::CF);
    EXPECT_EQ(cone.ConeSignals(), TTVXConeSignals::CF);
    EXPECT_EQ(cone.Channel3Type, TChannelType::chPP);
    EXPECT_EQ(cone.Channel4Type, TChannelType::chInclination);
    EXPECT_EQ(cone.Channel5Type, TChannelType::chTemperature);
}

TEST(ConeInfoObject, ConeTypeChar) {
    const char expected[] = {'S', 'C', 'M', 'D', 'A', 'T', 'F', 'C', 'C', 'C'};
    // The expected table is indexed in enum order. The static_assert stops the build if a
    // TConeType value is added or removed without a matching entry here.
    static_assert(std::size(expected) == EnumCount<TConeType>);
    TConeInfoObject cone;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        cone.ConeType = static_cast<TConeType>(i);
        EXPECT_EQ(cone.GetConeTypeChar(), expected[i]) << i;
    }
}

TEST(ConeInfoObject, AssignToCopiesFieldsAndChannelsOneToFiveByValue) {
    TConeInfoObject src;
    src.ConeFile = "cone.cal";
    src.Modulefile = "module.cal";
    src.CalDate = "01-02-2020";
    src.ModuleCalDate = "03-04-2021";
    src.ConeType = TConeType::ctSubtraction;
    src.TotalMeters = 1234;
    src.TVXConeTypeStr = "S10";
    src.ConeSerialnr = "55001";
    src.ModuleSerialnr = "77";
    src.fs_offset_mm = 80;
    // The roles follow the code in the copy, whatever the source's fields say.
    src.SetConeSignals(TTVXConeSignals::CFIP);
    src.Channel3Type = TChannelType::chTemperature;
    // Each channel gets distinct values, load 10 × n and last output 100 × n; for example, channel
    // 6 gets load 60. The checks can then show that only channels 1 to 5 arrive, while channels 6
    // to 8 keep their default load of 0.
    for (int ch = 1; ch <= 8; ++ch) {
        src.ChannelCal(ch).Load = 10.0 * ch;
        src.ChannelCal(ch).SetCalValuesOutput(10, 100.0 * ch);
    }

    TConeInfoObject dest;
    src.AssignTo(dest);
    EXPECT_EQ(dest.ConeFile, "cone.cal");
    EXPECT_EQ(dest.Modulefile, "module.cal");
    EXPECT_EQ(dest.CalDate, "01-02-2020");
    EXPECT_EQ(dest.ModuleCalDate, "03-04-2021");
    EXPECT_EQ(dest.ConeType, TConeType::ctSubtraction);
    EXPECT_EQ(dest.TotalMeters, 1234);
    EXPECT_EQ(dest.TVXConeTypeStr, "S10");
    EXPECT_EQ(dest.ConeSerialnr, "55001");
    EXPECT_EQ(dest.ModuleSerialnr, "77");
    EXPECT_EQ(dest.fs_offset_mm, 80);
    EXPECT_EQ(dest.ConeSignals(), TTVXConeSignals::CFIP);
    // The destination reads chPP even though the source's Channel3Type was overwritten after
    // SetConeSignals.
    EXPECT_EQ(dest.Channel3Type, TChannelType::chPP);
    for (int ch = 1; ch <= 5; ++ch) {
        EXPECT_EQ(dest.ChannelCal(ch).Load, 10.0 * ch);
        EXPECT_EQ(dest.ChannelCal(ch).GetCalValuesOutput(10), 100.0 * ch);
        // The addresses differ, so the values were copied into the destination's own channel
        // objects and are not shared.
        EXPECT_NE(&dest.ChannelCal(ch), &src.ChannelCal(ch));
    }
    for (int ch = 6; ch <= 8; ++ch)
        EXPECT_EQ(dest.ChannelCal(ch).Load, 0.0);
}

// Both cones refer to outside calibrations. After AssignTo, the destination stops referring and
// holds the source's referred values in its own channel one (Area 15). The destination's former
// target keeps 10, and the source's own channel one stays at 0 because the source was reading
// through its reference.
TEST(ConeInfoObject, AssignToCopiesTheReferredTipCalibrationAndDropsTheDestinationsReference) {
    TChannelCal srcTip;
    srcTip.Area = 15.0;
    TChannelCal destTip;
    destTip.Area = 10.0;

    TConeInfoObject src;
    src.ReferChannel1Cal(&srcTip);
    TConeInfoObject dest;
    dest.ReferChannel1Cal(&destTip);
    src.AssignTo(dest);

    EXPECT_FALSE(dest.Channel1CalIsReferred());
    EXPECT_EQ(dest.Channel1Cal().Area, 15.0);
    EXPECT_EQ(destTip.Area, 10.0);
    EXPECT_EQ(src.OwnChannel1Cal().Area, 0.0);
}

TEST(ConeInfoObject, ChannelOneFollowsItsReferenceAndFallsBackToItsOwn) {
    TConeInfoObject cone;
    // Nothing is referred yet, so this write goes to the cone's own channel one.
    cone.Channel1Cal().Area = 10.0;
    {
        auto tip = std::make_unique<TChanCal>();
        tip->ChannelCal.Get()->Area = 15.0;
        // Once a reference is set, both Channel1Cal() and ChannelCal(1) return the referred object
        // itself.
        cone.ReferChannel1Cal(tip->ChannelCal.Get());
        EXPECT_EQ(&cone.Channel1Cal(), tip->ChannelCal.Get());
        EXPECT_EQ(&cone.ChannelCal(1), tip->ChannelCal.Get());
        EXPECT_EQ(cone.Channel1Cal().Area, 15.0);
        // The sounding drops the reference before its signals go.
        cone.ReferChannel1Cal(nullptr);
    }
    // Referring to nullptr brings back the cone's own calibration, which still holds the 10
    // written before the reference was set.
    EXPECT_EQ(cone.Channel1Cal().Area, 10.0);

    // The data point outliving the cone information keeps its calibration.
    auto tip = std::make_unique<TChanCal>();
    {
        // Destroying a cone that refers to the data point's calibration must leave that
        // calibration alive. The write and read afterwards use it.
        TConeInfoObject shortLived;
        shortLived.ReferChannel1Cal(tip->ChannelCal.Get());
    }
    tip->ChannelCal.Get()->Area = 20.0;
    EXPECT_EQ(tip->ChannelCal.Get()->Area, 20.0);
}

// The source slot owns its calibration, so the clone's slot also owns one, held in a separate
// object with the same values. Changing the source to 50 or destroying it leaves the clone at 100.
TEST(CalDataPoint, OwnedCalibrationIsCopiedByValue) {
    auto src = std::make_unique<TChanCal>();
    src->ChannelCal.Get()->Load = 100.0;
    std::unique_ptr<TCalDataPoint> copy = src->Clone();
    auto* c = dynamic_cast<TChanCal*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ChannelCal.Owns());
    EXPECT_NE(c->ChannelCal.Get(), src->ChannelCal.Get());
    EXPECT_EQ(c->ChannelCal.Get()->Load, 100.0);

    src->ChannelCal.Get()->Load = 50.0;
    EXPECT_EQ(c->ChannelCal.Get()->Load, 100.0);
    src.reset();
    EXPECT_EQ(c->ChannelCal.Get()->Load, 100.0);
}

// Slots filled with Refer stay references in the clones. Each clone points at the cone's own
// calibration objects and owns none of them. A TChanCal built from a calibration also refers to
// it. TChanRfCal carries its ConeType into the clone.
TEST(CalDataPoint, ReferredCalibrationsStayReferencesAndOutliveEveryCopy) {
    auto cone = std::make_unique<TConeInfoObject>();
    cone->Channel1Cal().Area = 10.0;
    cone->Channel2Cal().Area = 150.0;

    auto subfs = std::make_unique<TChanSubfsCal>();
    subfs->Channel1Cal.Refer(&cone->Channel1Cal());
    subfs->Channel2Cal.Refer(&cone->Channel2Cal());
    auto rf = std::make_unique<TChanRfCal>();
    rf->Channel1Cal.Refer(&cone->Channel1Cal());
    rf->Channel2Cal.Refer(&cone->Channel2Cal());
    rf->ConeType = TConeType::ctCompression;
    TChanCal single(cone->Channel3Cal());

    std::unique_ptr<TCalDataPoint> subfsCopy = subfs->Clone();
    std::unique_ptr<TCalDataPoint> rfCopy = rf->Clone();
    std::unique_ptr<TCalDataPoint> singleCopy = single.Clone();
    auto* s = dynamic_cast<TChanSubfsCal*>(subfsCopy.get());
    auto* r = dynamic_cast<TChanRfCal*>(rfCopy.get());
    auto* c = dynamic_cast<TChanCal*>(singleCopy.get());
    ASSERT_TRUE(s != nullptr && r != nullptr && c != nullptr);
    EXPECT_FALSE(s->Channel1Cal.Owns());
    EXPECT_EQ(s->Channel1Cal.Get(), &cone->Channel1Cal());
    EXPECT_EQ(s->Channel2Cal.Get(), &cone->Channel2Cal());
    EXPECT_EQ(r->Channel2Cal.Get(), &cone->Channel2Cal());
    EXPECT_EQ(r->ConeType, TConeType::ctCompression);
    EXPECT_EQ(c->ChannelCal.Get(), &cone->Channel3Cal());

    // Data points going first free nothing of the cone's.
    subfs.reset();
    rf.reset();
    // The originals are gone, yet the copy still reads 150 through the cone's calibration.
    // Destroying a referring data point leaves its target in place.
    EXPECT_EQ(s->Channel2Cal.Get()->Area, 150.0);
    subfsCopy.reset();
    EXPECT_EQ(cone->Channel2Cal().Area, 150.0);
    // The cone going first frees each calibration once; the remaining data
    // points are only destroyed, never read, afterwards.
    cone.reset();
    rfCopy.reset();
    singleCopy.reset();
}

// Clone keeps the dynamic class. AssignTo between unrelated classes changes nothing: the
// single-channel point keeps 5, rf's slot stays empty, and qt keeps 10.
TEST(CalDataPoint, CloneKeepsTheClassAndAssignToIgnoresAnotherClass) {
    TChanQtCal qt;
    qt.Channel1Cal.Own(std::make_unique<TChannelCal>());
    qt.Channel1Cal.Get()->Area = 10.0;
    std::unique_ptr<TCalDataPoint> copy = qt.Clone();
    auto* q = dynamic_cast<TChanQtCal*>(copy.get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Channel1Cal.Get()->Area, 10.0);
    // Channel2Cal was never filled in qt, so the clone's slot also tests false.
    EXPECT_FALSE(q->Channel2Cal);

    TChanCal single;
    single.ChannelCal.Get()->Area = 5.0;
    qt.AssignTo(single);
    EXPECT_EQ(single.ChannelCal.Get()->Area, 5.0);
    TChanRfCal rf;
    single.AssignTo(rf);
    EXPECT_FALSE(rf.Channel1Cal);
    rf.ConeType = TConeType::ctCompression;
    rf.AssignTo(qt);
    EXPECT_EQ(qt.Channel1Cal.Get()->Area, 10.0);

    // A subtraction data point fills a total-force one: they share their fields.
    TChanSubfsCal subfs;
    subfs.Channel2Cal.Own(std::make_unique<TChannelCal>());
    subfs.Channel2Cal.Get()->Area = 150.0;
    // A subtraction data point fills a qt data point field by field. The empty channel one in the
    // source empties qt's channel one, which had held 10, and channel two arrives with 150.
    subfs.AssignTo(qt);
    EXPECT_FALSE(qt.Channel1Cal);
    EXPECT_EQ(qt.Channel2Cal.Get()->Area, 150.0);
}

// The cone information refers to the tip data point's calibration: filling
// that data point from another must copy into the same calibration object
// rather than free it under the reference.
TEST(CalDataPoint, AssignToAnOwningDestinationKeepsItsCalibrationObject) {
    TChanCal tip;
    tip.ChannelCal.Get()->Area = 10.0;
    TConeInfoObject cone;
    cone.ReferChannel1Cal(tip.ChannelCal.Get());
    TChanCal other;
    other.ChannelCal.Get()->Area = 15.0;
    // The other point's value is copied into tip's existing object. The cone's reference, taken
    // earlier, therefore sees 15 without being redirected.
    other.AssignTo(tip);
    ASSERT_EQ(&cone.Channel1Cal(), tip.ChannelCal.Get());
    EXPECT_TRUE(tip.ChannelCal.Owns());
    EXPECT_NE(tip.ChannelCal.Get(), other.ChannelCal.Get());
    EXPECT_EQ(cone.Channel1Cal().Area, 15.0);

    // Two-channel slots alike; a referred source still hands over the reference.
    TChannelCal coneSleeve;
    // Slot by slot: an owned source channel is copied into the calibration the destination already
    // owns (kept, now load 5). A referred source channel leaves the destination referring to the
    // same object, without owning a copy.
    TChanSubfsCal src;
    src.Channel1Cal.Own(std::make_unique<TChannelCal>());
    src.Channel1Cal.Get()->Load = 5.0;
    src.Channel2Cal.Refer(&coneSleeve);
    TChanSubfsCal dest;
    dest.Channel1Cal.Own(std::make_unique<TChannelCal>());
    const TChannelCal* kept = dest.Channel1Cal.Get();
    src.AssignTo(dest);
    ASSERT_EQ(dest.Channel1Cal.Get(), kept);
    EXPECT_EQ(kept->Load, 5.0);
    EXPECT_EQ(dest.Channel2Cal.Get(), &coneSleeve);
    EXPECT_FALSE(dest.Channel2Cal.Owns());
}

// AssignTo on itself must keep the owned calibration and its load of 7, and must not leave the
// slot empty.
TEST(CalDataPoint, AssignToItselfKeepsTheCalibration) {
    TChanCal single;
    single.ChannelCal.Get()->Load = 7.0;
    single.AssignTo(single);
    ASSERT_TRUE(single.ChannelCal);
    EXPECT_EQ(single.ChannelCal.Get()->Load, 7.0);
}

} // namespace
} // namespace terravox
