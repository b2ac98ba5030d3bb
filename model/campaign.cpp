// SPDX-License-Identifier: GPL-3.0-or-later
#include "campaign.h"

namespace talvo {

std::string campaignText(const CampaignRecord &record, CampaignField field)
{
    switch (field) {
    case CampaignField::Level:
        return std::to_string(record.level);
    case CampaignField::SensorGrade:
        return std::to_string(record.sensorGrade);
    case CampaignField::FuelGrade:
        return std::to_string(record.fuelGrade);
    case CampaignField::ShieldGrade:
        return std::to_string(record.shieldGrade);
    case CampaignField::HitMarker:
        return record.hitMarker ? "1" : "0";
    }
    return {};
}

ContinueResult campaignContinue(CampaignRecord &record, Upgrade checked, Upgrade *applied)
{
    if (applied)
        *applied = Upgrade::None;
    if (!record.hitMarker) {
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
            return ContinueResult::UpgradeMissing;
        }
        if (applied)
            *applied = checked;
    }
    record.hitMarker = false;
    return ContinueResult::StartFlight;
}

void campaignLevelLost(CampaignRecord &record)
{
    record.hitMarker = true;
}

void campaignGameCompleted(CampaignRecord &record)
{
    record.hitMarker = true;
}

void campaignAdvanceLevel(CampaignRecord &record, int32_t newLevel)
{
    record.level = newLevel;
}

void campaignRestart(CampaignRecord &record)
{
    record = CampaignRecord{};
    record.hitMarker = false;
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
    if (record.hitMarker)
        options.sensorEnabled = options.fuelEnabled = options.shieldEnabled = false;
    return options;
}

std::optional<int> statusSquare(const CampaignRecord &record, Upgrade kind)
{
    switch (kind) {
    case Upgrade::Sensor:
        if (record.sensorGrade >= 1 && record.sensorGrade <= kSensorGradeLimit)
            return record.sensorGrade;
        break;
    case Upgrade::Fuel:
        if (record.fuelGrade >= kSupplyGradeLimit && record.fuelGrade < kSupplyGradeStart)
            return 4 + (kSupplyGradeStart - 1 - record.fuelGrade);
        break;
    case Upgrade::Shield:
        if (record.shieldGrade >= kSupplyGradeLimit && record.shieldGrade < kSupplyGradeStart)
            return 7 + (kSupplyGradeStart - 1 - record.shieldGrade);
        break;
    case Upgrade::None:
        break;
    }
    return std::nullopt;
}

} // namespace talvo
