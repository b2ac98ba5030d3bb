// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game without a window: scripted flights win, lose and retry levels, take every
// upgrade, complete the game and restart, with the record and the parameters checked throughout.
#include "model/level.h"
#include "model/levelparams.h"
#include "model/replay.h"
#include "model/thrust.h"
#include "parametertables.h"
#include "support/havenmap.h"

#include <gtest/gtest.h>
#include <vector>

namespace talvo {
namespace {

const std::vector<KeyPress> kToTheGoal = {{0, kVkRight}};
const std::vector<KeyPress> kIntoTheWall = {{0, kVkLeft}};

struct Expected
{
    int32_t near, far, lastBot, fuel, shield;
    bool turbo;
};

// The parameters read off the tables, independently of the derivation.
Expected expectedFor(const CampaignRecord &r)
{
    using namespace talvo::test;
    return {kRingsBySensorGrade[size_t(r.sensorGrade)].near,
            kRingsBySensorGrade[size_t(r.sensorGrade)].far,
            kLastBotByLevel[size_t(r.level)],
            supplyOf(r.fuelGrade).points,
            supplyOf(r.shieldGrade).points,
            supplyOf(r.fuelGrade).turbo};
}

class WholeCampaign : public ::testing::Test
{
protected:
    // Continue (with an option when one is due), then the level start and a flight.
    Outcome fly(Upgrade option, const std::vector<KeyPress> &presses)
    {
        EXPECT_EQ(campaignContinue(record, option), ContinueResult::StartFlight);
        EXPECT_FALSE(record.hitMarker);
        return flyCurrent(presses);
    }

    Outcome flyCurrent(const std::vector<KeyPress> &presses)
    {
        startLevelOnMap(game, record, test::havenMap(), ++seed);
        const Expected e = expectedFor(record);
        EXPECT_EQ(game.iLEVEL, record.level);
        EXPECT_EQ(game.iNEAR, e.near);
        EXPECT_EQ(game.iFAR, e.far);
        EXPECT_EQ(game.iLASTBOT, e.lastBot);
        EXPECT_EQ(game.iFUEL, e.fuel);
        EXPECT_EQ(game.iSHIELD, e.shield);
        EXPECT_EQ(turboOn(game.iFUELGRADE), e.turbo);
        EXPECT_EQ(game.iX, 129);
        EXPECT_EQ(game.iY, 129);
        EXPECT_EQ(game.iDX, 0) << "every flight begins at rest";
        EXPECT_EQ(game.iDY, 0);

        const FlightRun run = flyFlight(game, record, presses, 2000);
        EXPECT_EQ(game.iDX, 0) << "every flight ends at rest";
        EXPECT_EQ(game.iDY, 0);
        levelEndBeforeSwap(record, run.outcome);
        levelEndAfterSwap(game, record, run.outcome);
        return run.outcome;
    }

    Game game;
    CampaignRecord record;
    uint64_t seed = 1000;
};

TEST_F(WholeCampaign, FromTheIntroToTheEndAndAgain)
{
    ASSERT_EQ(record, (CampaignRecord{0, 0, 6, 6, true}));

    // Level by level: the option taken at the briefing after the win of the level before.
    const Upgrade taken[] = {Upgrade::None,   Upgrade::Shield, Upgrade::Fuel,   Upgrade::Sensor,
                             Upgrade::Fuel,   Upgrade::Shield, Upgrade::Sensor, Upgrade::Fuel,
                             Upgrade::Shield, Upgrade::Sensor};
    int32_t sensor = 0, fuel = 6, shield = 6;
    for (int32_t level = 0; level <= 8; ++level) {
        if (level == 4) {
            // Lose level 4 against the wall, find no upgrade offered, and retry it.
            ASSERT_EQ(fly(taken[level], kIntoTheWall), Outcome::Lost);
            fuel -= 1; // the upgrade was taken before the lost flight
            EXPECT_EQ(record, (CampaignRecord{4, sensor, fuel, shield, true}));
            EXPECT_EQ(game.frame, VesselFrame::Destroyed);
            const UpgradeOptions options = upgradeOptions(record);
            EXPECT_FALSE(options.sensorEnabled || options.fuelEnabled || options.shieldEnabled);
            ASSERT_EQ(fly(Upgrade::Shield, kToTheGoal), Outcome::Won) << "retry takes no upgrade";
        } else {
            const UpgradeOptions options = upgradeOptions(record);
            if (level > 0) {
                EXPECT_EQ(options.sensorEnabled, sensor < 3);
                EXPECT_EQ(options.fuelEnabled, fuel > 3);
                EXPECT_EQ(options.shieldEnabled, shield > 3);
            }
            ASSERT_EQ(fly(taken[level], kToTheGoal), Outcome::Won) << "level " << level;
            sensor += taken[level] == Upgrade::Sensor;
            fuel -= taken[level] == Upgrade::Fuel;
            shield -= taken[level] == Upgrade::Shield;
        }
        EXPECT_EQ(record, (CampaignRecord{level + 1, sensor, fuel, shield, false}));
        EXPECT_EQ(game.frame, VesselFrame::Goal);
    }

    // The ninth upgrade brings every grade to its limit; level 9 completes the game.
    EXPECT_EQ(upgradeOptions(record), (UpgradeOptions{true, false, false, Upgrade::Sensor}));
    ASSERT_EQ(fly(taken[9], kToTheGoal), Outcome::Completed);
    EXPECT_EQ(record, (CampaignRecord{9, 3, 3, 3, true}));

    // Continue replays level 9 without an upgrade, and completes the game again.
    ASSERT_EQ(fly(Upgrade::Sensor, kToTheGoal), Outcome::Completed);
    EXPECT_EQ(record, (CampaignRecord{9, 3, 3, 3, true}));

    // Restart: level 0 at once with everything reset, and a win makes an upgrade due.
    campaignRestart(record);
    EXPECT_EQ(record, (CampaignRecord{0, 0, 6, 6, false}));
    ASSERT_EQ(flyCurrent(kToTheGoal), Outcome::Won);
    EXPECT_EQ(record, (CampaignRecord{1, 0, 6, 6, false}));
    EXPECT_EQ(upgradeOptions(record).checked, Upgrade::Shield);
}

TEST_F(WholeCampaign, NoChosenUpgradeChangesNothing)
{
    ASSERT_EQ(fly(Upgrade::None, kToTheGoal), Outcome::Won);
    const CampaignRecord before = record;
    EXPECT_EQ(campaignContinue(record, Upgrade::None), ContinueResult::UpgradeMissing);
    EXPECT_EQ(record, before);
}

} // namespace
} // namespace talvo
