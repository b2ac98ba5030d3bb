// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/campaign.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

// Pins the rules that carry a campaign from flight to flight, as tables of a record before, an
// input and the record expected after. Continuing spends a due upgrade or, with none due, marks
// one due and starts the flight; the outcome then moves the level on or clears the mark, so a
// retry after a loss brings no upgrade. The sensor grade climbs from 0 to 3 while fuel and shield
// grades fall from 6 to 3, so an upgrade can be a step either way. Arguments run level, sensor,
// fuel, shield, upgrade due.
CampaignRecord record(int32_t level, int32_t sensor, int32_t fuel, int32_t shield, bool upgradeDue)
{
    return CampaignRecord{level, sensor, fuel, shield, upgradeDue};
}

TEST(Campaign, StartsAtLevelZeroWithNoUpgradeDue)
{
    EXPECT_EQ(CampaignRecord{}, record(0, 0, 6, 6, false));
}

TEST(Campaign, Continue)
{
    struct Case
    {
        const char *name;
        CampaignRecord before;
        Upgrade checked;
        ContinueResult result;
        CampaignRecord after;
        Upgrade applied;
    };
    // The flag before the call picks the branch. While it is false the checked option is ignored
    // and the flag turns true; while it is true one grade moves a step, as fuel 6 to 5, and the
    // flag stays. With nothing checked the record must come back unchanged.
    const Case cases[] = {
        {"intro", record(0, 0, 6, 6, false), Upgrade::None, ContinueResult::StartFlight,
         record(0, 0, 6, 6, true), Upgrade::None},
        {"retryIgnoresOption", record(4, 1, 5, 6, false), Upgrade::Shield,
         ContinueResult::StartFlight, record(4, 1, 5, 6, true), Upgrade::None},
        {"sensor", record(1, 0, 6, 6, true), Upgrade::Sensor, ContinueResult::StartFlight,
         record(1, 1, 6, 6, true), Upgrade::Sensor},
        {"fuel", record(4, 0, 6, 6, true), Upgrade::Fuel, ContinueResult::StartFlight,
         record(4, 0, 5, 6, true), Upgrade::Fuel},
        {"shield", record(1, 0, 6, 6, true), Upgrade::Shield, ContinueResult::StartFlight,
         record(1, 0, 6, 5, true), Upgrade::Shield},
        {"noneChosen", record(2, 0, 6, 5, true), Upgrade::None, ContinueResult::UpgradeMissing,
         record(2, 0, 6, 5, true), Upgrade::None},
    };
    for (const Case &c : cases) {
        CampaignRecord r = c.before;
        // Starts as a value that most cases don't expect, so a call that fails to write None here
        // is caught.
        Upgrade applied = Upgrade::Sensor;
        EXPECT_EQ(campaignContinue(r, c.checked, &applied), c.result) << c.name;
        EXPECT_EQ(r, c.after) << c.name;
        EXPECT_EQ(applied, c.applied) << c.name;
    }
}

TEST(Campaign, OutcomesAndRestart)
{
    struct Case
    {
        CampaignRecord before;
        Outcome outcome;
        CampaignRecord after;
    };
    // Lost and Completed clear only the flag, Won adds a level up to 9, and None changes nothing.
    const Case cases[] = {
        {record(5, 2, 4, 3, true), Outcome::Lost, record(5, 2, 4, 3, false)},
        {record(9, 3, 3, 3, true), Outcome::Completed, record(9, 3, 3, 3, false)},
        {record(3, 0, 6, 5, true), Outcome::Won, record(4, 0, 6, 5, true)},
        {record(8, 1, 4, 5, true), Outcome::Won, record(9, 1, 4, 5, true)},
        // The tick reports Completed on level 9; a Won there still goes no further.
        {record(9, 2, 3, 4, true), Outcome::Won, record(9, 2, 3, 4, true)},
        {record(3, 0, 6, 5, true), Outcome::None, record(3, 0, 6, 5, true)},
    };
    for (const Case &c : cases) {
        CampaignRecord r = c.before;
        concludeLevel(r, c.outcome);
        EXPECT_EQ(r, c.after) << int(c.outcome) << " at level " << c.before.level;
    }

    for (CampaignRecord any :
         {record(9, 3, 3, 3, false), record(4, 1, 5, 4, true), CampaignRecord{}}) {
        // Grades and level return to their starting values, but the flag ends true, unlike in a
        // default record.
        campaignRestart(any);
        EXPECT_EQ(any, record(0, 0, 6, 6, true)) << "restart leaves the marker at 0, not 1";
    }
}

TEST(Campaign, UpgradeOptionsOnShowing)
{
    struct Case
    {
        CampaignRecord r;
        UpgradeOptions options;
    };
    // The three flags are sensor, fuel and shield, each off once its grade reaches 3. The default
    // is the first with grades left in the order shield, fuel, sensor: with shield at 3 and fuel
    // at 6 it is Fuel.
    const Case cases[] = {
        {record(1, 0, 6, 6, true), {true, true, true, Upgrade::Shield}},
        {record(4, 0, 6, 3, true), {true, true, false, Upgrade::Fuel}},
        {record(7, 1, 3, 3, true), {true, false, false, Upgrade::Sensor}},
        {record(8, 3, 4, 3, true), {false, true, false, Upgrade::Fuel}},
        {record(8, 3, 3, 5, true), {false, false, true, Upgrade::Shield}},
        {record(9, 3, 3, 3, true), {false, false, false, Upgrade::None}},
        // No upgrade due: everything greyed, the default still checked.
        {record(2, 0, 6, 6, false), {false, false, false, Upgrade::Shield}},
        {record(9, 2, 3, 3, false), {false, false, false, Upgrade::Sensor}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(upgradeOptions(c.r), c.options)
            << c.r.sensorGrade << c.r.fuelGrade << c.r.shieldGrade << c.r.upgradeDue;
}

TEST(Campaign, UpgradesTakenOfEachKind)
{
    struct Case
    {
        Upgrade kind;
        int32_t grade;
        int32_t taken;
    };
    // Sensor counts up from 0 and the others down from 6, held within 0 to 3: fuel 2 would give 4
    // but counts 3, and shield 7 would give -1 but counts 0.
    const Case cases[] = {
        {Upgrade::Sensor, 0, 0}, {Upgrade::Sensor, 1, 1}, {Upgrade::Sensor, 3, 3},
        {Upgrade::Sensor, 4, 3}, {Upgrade::Fuel, 6, 0},   {Upgrade::Fuel, 5, 1},
        {Upgrade::Fuel, 3, 3},   {Upgrade::Fuel, 2, 3},   {Upgrade::Shield, 6, 0},
        {Upgrade::Shield, 4, 2}, {Upgrade::Shield, 7, 0}, {Upgrade::None, 3, 0},
    };
    for (const Case &c : cases) {
        // Every grade holds the case's grade: only the kind picks which is read.
        EXPECT_EQ(upgradesTaken(Grades{c.grade, c.grade, c.grade}, c.kind), c.taken)
            << int(c.kind) << " grade " << c.grade;
    }
}

} // namespace
} // namespace talvo
