#pragma once

#include "tools/standin-emulator/game/Village.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The player's army: the troops in the camps, the spells, the heroes and the clan castle, and the
// training buildings whose queues fill them over time.
namespace Standin::Game {

// What a training building makes, by the slot of its page (1 to 10).
enum class TrainingKind { eBarracks = 0, eDarkBarracks = 1, eSpellFactory = 2, eDarkSpellFactory = 3 };

struct UnitKind {
    const char* name; // the troop name of the battle's troop bar ("barbarian", "PEKKA", "rage" ...)
    int housing;      // camp or spell room one unit takes
    Currency currency;
    std::int64_t cost;
};

// The unit of a slot; null for a slot that holds none.
const UnitKind* UnitOf(TrainingKind kind, int slot);
// The housing of a troop or spell by name; 1 for one the table does not know.
int HousingOf(const std::string& name);

struct QueueEntry {
    int slot = 0;
    int count = 0;

    bool operator==(const QueueEntry&) const = default;
};

struct TrainingBuilding {
    TrainingKind kind = TrainingKind::eBarracks;
    bool available = true;
    std::deque<QueueEntry> queue; // the front trains first
    std::int64_t progressMs = 0;  // spent on the front unit
    static constexpr std::size_t kQueueSlots = 5;
    static constexpr int kQueueHousing = 75;

    int QueuedHousing() const;
};

class Army {
public:
    int campCapacity = 200;
    int spellCapacity = 11;
    std::map<std::string, int> troops;  // by troop name, in the camps
    std::map<std::string, int> spells;
    std::map<std::string, int> castle;  // the reinforcement in the clan castle
    int castleCapacity = 25;
    bool kingReady = true;
    bool queenReady = true;
    std::int64_t castleFillsAtMs = -1;  // a requested reinforcement arrives then; -1 none asked
    // Cards of the troop bar that show the clan castle's icon on a card of another colour (its band
    // not light blue); they drop nothing.
    int castleLookalikes = 0;
    // The minions' card shows the larger of the game's two minion icons.
    bool bigMinionIcon = false;
    std::vector<TrainingBuilding> buildings;

    // The army the game starts with: full camps, a few spells, four barracks, two dark barracks
    // and the two spell factories.
    static Army Starting();

    int Housing() const;
    int SpellHousing() const;
    bool CampFull() const { return Housing() >= campCapacity; }

    // Queues units of the slot in the building, paying for each: as many as the queue takes and
    // the stores pay; the number queued.
    int Queue(std::size_t building, int slot, int count, Stores& stores);
    // Cancels the queue entry with the refund of its units; false when there is none.
    bool Cancel(std::size_t building, std::size_t entry, Stores& stores);
    // Trains what the queues hold while room is left; a boosted building trains four times faster.
    void Advance(std::int64_t fromMs, std::int64_t toMs, const std::vector<bool>& boosted);
    // Asks the clan for a reinforcement, which arrives a while later.
    void AskReinforcement(std::int64_t nowMs);
    // A troop taken from the camps (a donation); false when there is none.
    bool Take(const std::string& troop);

    static constexpr std::int64_t kTrainMsPerHousing = 6000;
    static constexpr std::int64_t kReinforcementMs = 30000;
};

} // namespace Standin::Game
