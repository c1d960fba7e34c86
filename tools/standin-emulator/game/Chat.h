#pragma once

#include "tools/standin-emulator/game/GameRandom.h"

#include <cstdint>
#include <string>
#include <vector>

// The clan chat: members ask for reinforcements and players ask to join; a donation fills a
// request, and a request filled leaves the chat.
namespace Standin::Game {

struct ChatRequest {
    // What the request's text says, as the names of the text images without their language prefix
    // ("donate_archer", "donate_star", "join_clan_quillfern" ...); one or two.
    std::vector<std::string> topics;
    bool join = false;
    bool traditional = false; // written in traditional characters, where the Chinese game has those
    int capacity = 5; // housing it takes
    int filled = 0;
};

class Chat {
public:
    std::vector<ChatRequest> requests; // the newest last
    bool unseen = false;               // requests came since the chat was last open

    // The chat the game starts with: one request for archers.
    static Chat Starting();

    // A member asks now and then (the seeded dice choose what and when); at most kMostShown wait.
    void Advance(std::int64_t fromMs, std::int64_t toMs, GameRandom& dice);
    // One troop of the housing given to the request; it leaves once full. False for a request that
    // is not there or a join request.
    bool Donate(std::size_t request, int housing);
    // A join request accepted or denied leaves the chat.
    bool Answer(std::size_t request);

    static constexpr std::size_t kMostShown = 4;
    static constexpr std::int64_t kMeanGapMs = 90000;

private:
    std::int64_t m_nextMs = kMeanGapMs;
};

} // namespace Standin::Game
