// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/campaign.h"

#include <QString>

namespace talvo {

// The caption both screens take from the record: the flight screen at every level start, the
// briefing screen on every showing but the first. The number is the record's own decimal text.
inline QString levelCaption(const CampaignRecord &record)
{
    return QStringLiteral("Talvo - level ") +
           QString::fromStdString(campaignText(record, CampaignField::Level));
}

} // namespace talvo
