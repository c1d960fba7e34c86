#pragma once

#include "tools/standin-emulator/game/Village.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

// The game's own record of what the player did and what it paid, for runs that check the assistant
// from the outside. The emulator writes it to "journal.log" in its home, one line per event:
//
//   <game ms> <event> <field> <field> ...
//
// fields separated by one space, names without spaces, amounts as plain whole numbers, currencies
// written "gold", "elixir" or "darkElixir". The events:
//
//   collect CURRENCY AMOUNT                  a collector emptied; AMOUNT is what found room
//   train UNIT COUNT CURRENCY COST           units queued and paid (COST for all of them)
//   upgrade building INDEX LEVEL CURRENCY COST   a building's upgrade started; LEVEL is the new one
//   upgrade wall INDEX LEVEL CURRENCY COST   a wall raised to LEVEL
//   request                                  the clan asked for a reinforcement of the castle
//   donate TROOP HOUSING                     a troop given to a request in the chat
//   search GOLD ELIXIR DARKELIXIR COST       the search's next base shown with the loot it offers,
//                                            for COST gold
//   drop KIND X Y                            a troop, hero, castle or spell put on the field at X, Y
//   result STARS GOLD ELIXIR DARKELIXIR BONUSGOLD BONUSDARKELIXIR TROPHIES
//                                            a battle ended and its loot came home: the loot taken
//                                            and the bonus as the end screen shows them (the elixir
//                                            bonus equals the gold one), the trophies won (< 0: lost)
//   attacked GOLD ELIXIR DARKELIXIR          the village raided while the player was away
//
// The game clock is the engine's, so it runs QUILLFERN_TIME_SCALE times faster than real time.
namespace Standin::Game {

const char* CurrencyName(Currency currency);

class GameJournal {
public:
    using Sink = std::function<void(const std::string& line)>;

    // Where the lines go; none: the journal is not kept.
    void SetSink(Sink sink) { m_sink = std::move(sink); }

    // Fields are numbers or names (written as they stand).
    template <class... Fields>
    void Write(std::int64_t nowMs, std::string_view event, const Fields&... fields) const
    {
        if (!m_sink)
            return;
        std::ostringstream line;
        line << nowMs << ' ' << event;
        ((line << ' ' << fields), ...);
        m_sink(line.str());
    }

private:
    Sink m_sink;
};

} // namespace Standin::Game
