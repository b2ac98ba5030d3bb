// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/campaign.h"

#include <gtest/gtest.h>

namespace talvo {
namespace {

CampaignRecord record(int32_t level, int32_t sensor, int32_t fuel, int32_t shield, bool hit)
{
    return CampaignRecord{level, sensor, fuel, shield, hit};
}

TEST(Campaign, StartsAtLevelZeroWithNoUpgradeDue)
{
    const CampaignRecord start;
    EXPECT_EQ(start, record(0, 0, 6, 6, true));
    const std::pair<CampaignField, const char *> texts[] = {
        {CampaignField::Level, "0"},     {CampaignField::SensorGrade, "0"},
        {CampaignField::FuelGrade, "6"}, {CampaignField::ShieldGrade, "6"},
        {CampaignField::HitMarker, "1"},
    };
    for (auto [field, text] : texts)
        EXPECT_EQ(campaignText(start, field), text);
    EXPECT_EQ(campaignText(record(9, 3, 3, 4, false), CampaignField::Level), "9");
    EXPECT_EQ(campaignText(record(9, 3, 3, 4, false), CampaignField::ShieldGrade), "4");
    EXPECT_EQ(campaignText(record(9, 3, 3, 4, false), CampaignField::HitMarker), "0");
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
    const Case cases[] = {
        {"intro", record(0, 0, 6, 6, true), Upgrade::None, ContinueResult::StartFlight,
         record(0, 0, 6, 6, false), Upgrade::None},
        {"retryIgnoresOption", record(4, 1, 5, 6, true), Upgrade::Shield,
         ContinueResult::StartFlight, record(4, 1, 5, 6, false), Upgrade::None},
        {"sensor", record(1, 0, 6, 6, false), Upgrade::Sensor, ContinueResult::StartFlight,
         record(1, 1, 6, 6, false), Upgrade::Sensor},
        {"fuel", record(4, 0, 6, 6, false), Upgrade::Fuel, ContinueResult::StartFlight,
         record(4, 0, 5, 6, false), Upgrade::Fuel},
        {"shield", record(1, 0, 6, 6, false), Upgrade::Shield, ContinueResult::StartFlight,
         record(1, 0, 6, 5, false), Upgrade::Shield},
        {"noneChosen", record(2, 0, 6, 5, false), Upgrade::None, ContinueResult::UpgradeMissing,
         record(2, 0, 6, 5, false), Upgrade::None},
    };
    for (const Case &c : cases) {
        CampaignRecord r = c.before;
        Upgrade applied = Upgrade::Sensor;
        EXPECT_EQ(campaignContinue(r, c.checked, &applied), c.result) << c.name;
        EXPECT_EQ(r, c.after) << c.name;
        EXPECT_EQ(applied, c.applied) << c.name;
    }
}

TEST(Campaign, OutcomesAndRestart)
{
    CampaignRecord r = record(5, 2, 4, 3, false);
    campaignLevelLost(r);
    EXPECT_EQ(r, record(5, 2, 4, 3, true));

    r = record(9, 3, 3, 3, false);
    campaignGameCompleted(r);
    EXPECT_EQ(r, record(9, 3, 3, 3, true));

    r = record(3, 0, 6, 5, false);
    campaignAdvanceLevel(r, 4);
    EXPECT_EQ(r, record(4, 0, 6, 5, false));

    for (CampaignRecord any :
         {record(9, 3, 3, 3, true), record(4, 1, 5, 4, false), CampaignRecord{}}) {
        campaignRestart(any);
        EXPECT_EQ(any, record(0, 0, 6, 6, false)) << "restart leaves the marker at 0, not 1";
    }
}

TEST(Campaign, UpgradeOptionsOnShowing)
{
    struct Case
    {
        CampaignRecord r;
        UpgradeOptions options;
    };
    const Case cases[] = {
        {record(1, 0, 6, 6, false), {true, true, true, Upgrade::Shield}},
        {record(4, 0, 6, 3, false), {true, true, false, Upgrade::Fuel}},
        {record(7, 1, 3, 3, false), {true, false, false, Upgrade::Sensor}},
        {record(8, 3, 4, 3, false), {false, true, false, Upgrade::Fuel}},
        {record(8, 3, 3, 5, false), {false, false, true, Upgrade::Shield}},
        {record(9, 3, 3, 3, false), {false, false, false, Upgrade::None}},
        // No upgrade due: everything greyed, the default still checked.
        {record(2, 0, 6, 6, true), {false, false, false, Upgrade::Shield}},
        {record(9, 2, 3, 3, true), {false, false, false, Upgrade::Sensor}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(upgradeOptions(c.r), c.options)
            << c.r.sensorGrade << c.r.fuelGrade << c.r.shieldGrade << c.r.hitMarker;
}

TEST(Campaign, StatusSquares)
{
    struct Case
    {
        Upgrade kind;
        int32_t grade;
        std::optional<int> square;
    };
    const std::optional<int> none;
    const Case cases[] = {
        {Upgrade::Sensor, 0, none}, {Upgrade::Sensor, 1, 1},    {Upgrade::Sensor, 2, 2},
        {Upgrade::Sensor, 3, 3},    {Upgrade::Sensor, 4, none}, {Upgrade::Fuel, 6, none},
        {Upgrade::Fuel, 5, 4},      {Upgrade::Fuel, 4, 5},      {Upgrade::Fuel, 3, 6},
        {Upgrade::Fuel, 2, none},   {Upgrade::Shield, 6, none}, {Upgrade::Shield, 5, 7},
        {Upgrade::Shield, 4, 8},    {Upgrade::Shield, 3, 9},    {Upgrade::Shield, 7, none},
        {Upgrade::None, 3, none},
    };
    for (const Case &c : cases) {
        // Every grade of the record holds the case's grade: only the kind picks which is read.
        const CampaignRecord r{0, c.grade, c.grade, c.grade, false};
        EXPECT_EQ(statusSquare(r, c.kind), c.square) << int(c.kind) << " grade " << c.grade;
    }
}

} // namespace
} // namespace talvo
