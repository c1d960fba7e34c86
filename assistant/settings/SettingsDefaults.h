#pragma once

#include "records/SettingsRecords.h"

namespace Ravelin {

// The 16 standard donation rules: troop types 1 to 15 (only the Archer rule gives its troop, for
// defence, long-range and farming requests), then the Barbarian rule for unrecognised, unrequired
// and "anything" requests.
DonateInfoList DefaultDonationRules();

// Puts the table-like parts of a record back to their standard contents: training rows 0 to 10,
// otherTroops 0 to 15 of the three drop settings, the donation rules when there are none, the three
// town-hall-outside batches and the tune table. Entries under other keys, a non-empty donation list
// and every other field keep their values. The caller holds whatever lock guards the record.
void ResetSettings(SCOCSettings& settings);

// Replaces the tune table with the 16 standard rows; with `barbarianArcherOrder` the Barbarian row
// comes before the Wall Breaker row.
void ResetTuneParams(SCOCSettings& settings, bool barbarianArcherOrder);

} // namespace Ravelin
