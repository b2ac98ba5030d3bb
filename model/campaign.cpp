// SPDX-License-Identifier: GPL-3.0-or-later
#include "campaign.h"

#include "geometry.h"

#include <algorithm>

namespace talvo {

// Carries a campaign from one flight to the next by changing the CampaignRecord it is given.
// upgradeOptions says what may be chosen, campaignContinue applies the choice, and concludeLevel
// records how the flight ended. They share upgradeDue: it is set when a flight begins and cleared
// by a loss or by completion, so a win simply leaves it set.
ContinueResult campaignContinue(CampaignRecord &record, Upgrade checked, Upgrade *applied)
{
    if (applied)
        *applied = Upgrade::None;
    if (record.upgradeDue) {
        // No limit is tested here: the caller must pass a kind that upgradeOptions enables.
        switch (checked) {
        case Upgrade::Sensor:
            ++record.sensorGrade;
            break;
        case Upgrade::Shield:
            --record.shieldGrade;
            break;
        case Upgrade::Fuel:
            --record.fuelGrade;
            break;
        case Upgrade::None:
            // Leaves before upgradeDue is written, so the record stays as it was.
            return ContinueResult::UpgradeMissing;
        }
        if (applied)
            *applied = checked;
    }
    record.upgradeDue = true;
    return ContinueResult::StartFlight;
}

void campaignRestart(CampaignRecord &record)
{
    record = CampaignRecord{};
    // Matches what campaignContinue leaves behind; without it a win in the first flight would
    // offer no upgrade.
    record.upgradeDue = true;
}

void concludeLevel(CampaignRecord &record, Outcome outcome)
{
    switch (outcome) {
    case Outcome::Lost:
    case Outcome::Completed:
        record.upgradeDue = false;
        break;
    case Outcome::Won:
        if (record.level < kLastLevel)
            ++record.level;
        break;
    case Outcome::None:
        break;
    }
}

UpgradeOptions upgradeOptions(const CampaignRecord &record)
{
    UpgradeOptions options;
    options.sensorEnabled = record.sensorGrade < kSensorGradeLimit;
    options.fuelEnabled = record.fuelGrade > kSupplyGradeLimit;
    options.shieldEnabled = record.shieldGrade > kSupplyGradeLimit;
    // Each check unchecks the others, so the last enabled option in this order wins.
    if (options.sensorEnabled)
        options.checked = Upgrade::Sensor;
    if (options.fuelEnabled)
        options.checked = Upgrade::Fuel;
    if (options.shieldEnabled)
        options.checked = Upgrade::Shield;
    // Comes after the choice above, so checked keeps its value even when nothing is enabled.
    if (!record.upgradeDue)
        options.sensorEnabled = options.fuelEnabled = options.shieldEnabled = false;
    return options;
}

int32_t upgradesTaken(const Grades &grades, Upgrade kind)
{
    int32_t taken = 0;
    switch (kind) {
    case Upgrade::Sensor:
        taken = grades.sensor - kSensorGradeStart;
        break;
    case Upgrade::Fuel:
        taken = kSupplyGradeStart - grades.fuel;
        break;
    case Upgrade::Shield:
        taken = kSupplyGradeStart - grades.shield;
        break;
    case Upgrade::None:
        break;
    }
    // Fuel grade 4 gives 6 - 4 = 2 taken; a grade of 7 would give -1 and counts as 0.
    return std::clamp(taken, 0, kUpgradesPerKind);
}

} // namespace talvo
