// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace talvo {

inline constexpr int32_t kSensorGradeStart = 0;
inline constexpr int32_t kSensorGradeLimit = 3;
inline constexpr int32_t kSupplyGradeStart = 6; // fuel and shield
inline constexpr int32_t kSupplyGradeLimit = 3;
// Each kind of upgrade can be taken this often.
inline constexpr int32_t kUpgradesPerKind = 3;

// The grades a flight is equipped with: a sensor upgrade raises the sensor grade, a fuel or
// shield upgrade lowers its grade (6 is none, 3 the best).
struct Grades
{
    int32_t sensor = kSensorGradeStart;
    int32_t fuel = kSupplyGradeStart;
    int32_t shield = kSupplyGradeStart;

    friend bool operator==(const Grades &, const Grades &) = default;
};

// The state of a game between flights: the level to fly, the grades, and whether the briefing
// has an upgrade to offer.
struct CampaignRecord
{
    int32_t level = 0;
    int32_t sensorGrade = kSensorGradeStart;
    int32_t fuelGrade = kSupplyGradeStart;
    int32_t shieldGrade = kSupplyGradeStart;
    // Whether the briefing offers an upgrade: true once a level is won, false at the start, after
    // a loss, after the last level, and after a level file that could not be read.
    bool upgradeDue = false;

    Grades grades() const { return {sensorGrade, fuelGrade, shieldGrade}; }

    friend bool operator==(const CampaignRecord &, const CampaignRecord &) = default;
};

enum class Upgrade { None, Sensor, Fuel, Shield };

enum class ContinueResult {
    StartFlight,
    UpgradeMissing, // an upgrade is due but none was chosen: nothing changed
};

// Continue: applies the chosen upgrade when one is due, then begins the flight of the recorded
// level. `applied` tells which upgrade took effect (None when none was due).
ContinueResult campaignContinue(CampaignRecord &record, Upgrade checked,
                                Upgrade *applied = nullptr);
void campaignRestart(CampaignRecord &record);

// How a flight ended.
enum class Outcome { None, Lost, Won, Completed };

// What a level's end does to the record: a win moves on to the next level with an upgrade due; a
// loss or the last level won offers none.
void concludeLevel(CampaignRecord &record, Outcome outcome);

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

// How many upgrades of `kind` the grades hold, 0..kUpgradesPerKind.
int32_t upgradesTaken(const Grades &grades, Upgrade kind);

} // namespace talvo
