// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace talvo {

inline constexpr int32_t kSensorGradeStart = 0;
inline constexpr int32_t kSensorGradeLimit = 3;
inline constexpr int32_t kSupplyGradeStart = 6; // fuel and shield
inline constexpr int32_t kSupplyGradeLimit = 3;

// The state of a game between flights. The briefing screen shows these five values as decimal
// text (campaignText); the model keeps them as numbers and writes every change through.
struct CampaignRecord
{
    int32_t level = 0;
    int32_t sensorGrade = kSensorGradeStart;
    int32_t fuelGrade = kSupplyGradeStart;
    int32_t shieldGrade = kSupplyGradeStart;
    // The hit marker: "1" (true) means no upgrade is due; "0" that the latest flight did not fail.
    bool hitMarker = true;

    friend bool operator==(const CampaignRecord &, const CampaignRecord &) = default;
};

enum class CampaignField { Level, SensorGrade, FuelGrade, ShieldGrade, HitMarker };

// The decimal text the record's label shows for a field.
std::string campaignText(const CampaignRecord &record, CampaignField field);

enum class Upgrade { None, Sensor, Fuel, Shield };

enum class ContinueResult {
    StartFlight,
    UpgradeMissing, // an upgrade is due but none was chosen: nothing changed
};

// Continue: applies the chosen upgrade when one is due, then begins the flight of the recorded
// level. `applied` tells which upgrade took effect (None when the marker said none was due).
ContinueResult campaignContinue(CampaignRecord &record, Upgrade checked,
                                Upgrade *applied = nullptr);
void campaignLevelLost(CampaignRecord &record);
void campaignGameCompleted(CampaignRecord &record);
// Level won, after the briefing screen has been shown: the next level becomes the recorded one.
void campaignAdvanceLevel(CampaignRecord &record, int32_t newLevel);
void campaignRestart(CampaignRecord &record);

// How the briefing screen offers the upgrades on every showing but the first.
struct UpgradeOptions
{
    bool sensorEnabled = false;
    bool fuelEnabled = false;
    bool shieldEnabled = false;
    Upgrade checked = Upgrade::None;

    friend bool operator==(const UpgradeOptions &, const UpgradeOptions &) = default;
};
UpgradeOptions upgradeOptions(const CampaignRecord &record);

// Status squares, numbered 1..9 as on both screens: 1..3 sensor, 4..6 fuel, 7..9 shield, each
// row filling from the left. The square that the record's grade of `kind` lights, if any.
std::optional<int> statusSquare(const CampaignRecord &record, Upgrade kind);

} // namespace talvo
