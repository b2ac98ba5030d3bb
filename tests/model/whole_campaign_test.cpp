// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game without a window: scripted flights win, lose and retry levels, take every
// upgrade, complete the game and restart, with the record and the parameters checked throughout.
#include "model/levelparams.h"
#include "model/replay.h"
#include "support/havenmap.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>
#include <vector>

namespace talvo {
namespace {

const std::vector<KeyPress> kToTheGoal = {{0, kRecordedRight}};
const std::vector<KeyPress> kIntoTheWall = {{0, kRecordedLeft}};

// A flight's parameters as the tables give them for its grades, written out by hand.
struct Expected
{
    int32_t near, far, lastBot, fuel, shield;
    bool turbo;
};

class WholeCampaign : public ::testing::Test
{
protected:
    // Continue (with an option when one is due), then the level start and a flight.
    Outcome fly(Upgrade option, const std::vector<KeyPress> &presses, const Expected &e)
    {
        EXPECT_EQ(game.continueWith(option), ContinueResult::StartFlight);
        EXPECT_TRUE(game.record().upgradeDue);
        return flyCurrent(presses, e);
    }

    Outcome flyCurrent(const std::vector<KeyPress> &presses, const Expected &e)
    {
        game.startLevelOnMap(test::havenMap(), ++seed);
        const Flight &flight = game.flight();
        EXPECT_EQ(flight.level, record.level);
        EXPECT_EQ(flight.nearRange, e.near) << "level " << record.level;
        EXPECT_EQ(flight.farRange, e.far) << "level " << record.level;
        EXPECT_EQ(flight.lastBot, e.lastBot) << "level " << record.level;
        EXPECT_EQ(flight.fuel, e.fuel) << "level " << record.level;
        EXPECT_EQ(flight.shield, e.shield) << "level " << record.level;
        EXPECT_EQ(turboOn(flight.fuelGrade), e.turbo) << "level " << record.level;
        EXPECT_EQ(flight.vessel.x, 129);
        EXPECT_EQ(flight.vessel.y, 129);
        EXPECT_EQ(flight.vessel.dx, 0) << "every flight begins at rest";
        EXPECT_EQ(flight.vessel.dy, 0);

        const FlightRun run = flyFlight(game, presses, 2000);
        EXPECT_EQ(flight.vessel.dx, 0) << "every flight ends at rest";
        EXPECT_EQ(flight.vessel.dy, 0);
        return run.outcome;
    }

    Game game;
    const CampaignRecord &record = game.record();
    uint64_t seed = 1000;
};

TEST_F(WholeCampaign, FromTheIntroToTheEndAndAgain)
{
    ASSERT_EQ(record, (CampaignRecord{0, 0, 6, 6, false}));

    // Flight by flight: the option taken at the briefing before it, the options the briefing
    // offered (after the first win), the parameters it flew with and the record it left.
    struct Step
    {
        Upgrade option;
        bool intoTheWall;
        UpgradeOptions offered;
        Expected params;
        CampaignRecord after;
    };
    const auto all = [](Upgrade checked) {
        return UpgradeOptions{true, true, true, checked};
    };
    const Step steps[] = {
        {Upgrade::None, false, {}, {50, 100, 15, 150, 150, false}, {1, 0, 6, 6, true}},
        {Upgrade::Shield,
         false,
         all(Upgrade::Shield),
         {50, 100, 19, 150, 300, false},
         {2, 0, 6, 5, true}},
        {Upgrade::Fuel,
         false,
         all(Upgrade::Shield),
         {50, 100, 23, 300, 300, false},
         {3, 0, 5, 5, true}},
        {Upgrade::Sensor,
         false,
         all(Upgrade::Shield),
         {65, 130, 27, 300, 300, false},
         {4, 1, 5, 5, true}},
        // Level 4 is lost against the wall (the upgrade was taken before it), then retried with
        // no upgrade offered.
        {Upgrade::Fuel,
         true,
         all(Upgrade::Shield),
         {65, 130, 31, 450, 300, true},
         {4, 1, 4, 5, false}},
        {Upgrade::Shield,
         false,
         {false, false, false, Upgrade::Shield},
         {65, 130, 31, 450, 300, true},
         {5, 1, 4, 5, true}},
        {Upgrade::Shield,
         false,
         all(Upgrade::Shield),
         {65, 130, 35, 450, 450, true},
         {6, 1, 4, 4, true}},
        {Upgrade::Sensor,
         false,
         all(Upgrade::Shield),
         {80, 160, 39, 450, 450, true},
         {7, 2, 4, 4, true}},
        {Upgrade::Fuel,
         false,
         all(Upgrade::Shield),
         {80, 160, 30, 600, 450, true},
         {8, 2, 3, 4, true}},
        {Upgrade::Shield,
         false,
         {true, false, true, Upgrade::Shield},
         {80, 160, 30, 600, 600, true},
         {9, 2, 3, 3, true}},
    };
    for (const Step &step : steps) {
        const int32_t level = record.level;
        if (level > 0) {
            EXPECT_EQ(upgradeOptions(record), step.offered) << "level " << level;
        }
        const Outcome outcome =
            fly(step.option, step.intoTheWall ? kIntoTheWall : kToTheGoal, step.params);
        EXPECT_EQ(outcome, step.intoTheWall ? Outcome::Lost : Outcome::Won) << "level " << level;
        EXPECT_EQ(record, step.after) << "level " << level;
        EXPECT_EQ(game.flight().frame,
                  step.intoTheWall ? VesselFrame::Destroyed : VesselFrame::Goal);
    }

    // The ninth upgrade brings every grade to its limit; level 9 completes the game.
    const Expected everyUpgrade{95, 190, 30, 600, 600, true};
    EXPECT_EQ(upgradeOptions(record), (UpgradeOptions{true, false, false, Upgrade::Sensor}));
    ASSERT_EQ(fly(Upgrade::Sensor, kToTheGoal, everyUpgrade), Outcome::Completed);
    EXPECT_EQ(record, (CampaignRecord{9, 3, 3, 3, false}));

    // Continue replays level 9 without an upgrade, and completes the game again.
    ASSERT_EQ(fly(Upgrade::Sensor, kToTheGoal, everyUpgrade), Outcome::Completed);
    EXPECT_EQ(record, (CampaignRecord{9, 3, 3, 3, false}));

    // Restart: level 0 at once with everything reset, and a win makes an upgrade due.
    game.restart();
    EXPECT_EQ(record, (CampaignRecord{0, 0, 6, 6, true}));
    ASSERT_EQ(flyCurrent(kToTheGoal, {50, 100, 15, 150, 150, false}), Outcome::Won);
    EXPECT_EQ(record, (CampaignRecord{1, 0, 6, 6, true}));
    EXPECT_EQ(upgradeOptions(record).checked, Upgrade::Shield);
}

// A level file that ends inside the record sends the game back to the briefing with the
// upgrade taken before it kept and none offered: Continue then flies without another.
TEST_F(WholeCampaign, ALevelAbandonedAfterAnUpgradeOffersNoOther)
{
    ASSERT_EQ(fly(Upgrade::None, kToTheGoal, {50, 100, 15, 150, 150, false}), Outcome::Won);
    ASSERT_EQ(game.continueWith(Upgrade::Shield), ContinueResult::StartFlight);
    EXPECT_EQ(record, (CampaignRecord{1, 0, 6, 5, true}));

    test::TempDir dir;
    const auto path = dir.write(kLevelFileName, std::vector<unsigned char>(100, kTileFloor));
    ASSERT_EQ(game.startLevel(path, 1).kind, LevelReadResult::Kind::IoError);
    game.abandonLevel();
    EXPECT_EQ(record, (CampaignRecord{1, 0, 6, 5, false}));
    EXPECT_EQ(upgradeOptions(record), (UpgradeOptions{false, false, false, Upgrade::Shield}));

    Upgrade applied = Upgrade::Sensor;
    EXPECT_EQ(game.continueWith(Upgrade::Shield, &applied), ContinueResult::StartFlight);
    EXPECT_EQ(applied, Upgrade::None);
    EXPECT_EQ(record, (CampaignRecord{1, 0, 6, 5, true}));
}

TEST_F(WholeCampaign, NoChosenUpgradeChangesNothing)
{
    ASSERT_EQ(fly(Upgrade::None, kToTheGoal, {50, 100, 15, 150, 150, false}), Outcome::Won);
    const CampaignRecord before = record;
    EXPECT_EQ(game.continueWith(Upgrade::None), ContinueResult::UpgradeMissing);
    EXPECT_EQ(record, before);
}

} // namespace
} // namespace talvo
