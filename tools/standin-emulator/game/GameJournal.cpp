#include "tools/standin-emulator/game/GameJournal.h"

namespace Standin::Game {

const char* CurrencyName(Currency currency)
{
    switch (currency) {
    case Currency::eGold: return "gold";
    case Currency::eElixir: return "elixir";
    case Currency::eDarkElixir: return "darkElixir";
    }
    return "gold";
}

} // namespace Standin::Game
