#include "tools/standin-emulator/game/Chat.h"

#include <iterator>

namespace Standin::Game {
namespace {

// The requests a member may write; each topic has a text image in both game languages.
const std::vector<std::vector<std::string>> kRequests = {
    {"donate_archer"},  {"donate_barbarian"}, {"donate_giant"},   {"donate_wizard"},
    {"donate_anything"}, {"donate_air"},       {"donate_dragon"},  {"donate_minion"},
    {"donate_hog"},     {"donate_defense"},   {"donate_farming"}, {"donate_archer", "donate_star"},
    {"donate_longRange"}, {"donate_no_clanwar"}, {"donate_balloon"}, {"join_clan_quillfern"},
};

} // namespace

Chat Chat::Starting()
{
    Chat chat;
    chat.requests.push_back({{"donate_archer"}, false, false, 5, 0});
    chat.unseen = true;
    return chat;
}

void Chat::Advance(std::int64_t fromMs, std::int64_t toMs, GameRandom& dice)
{
    (void)fromMs;
    while (toMs >= m_nextMs) {
        m_nextMs += dice.Between(kMeanGapMs / 2, kMeanGapMs * 3 / 2);
        if (requests.size() >= kMostShown)
            continue;
        const auto& topics = kRequests[static_cast<std::size_t>(dice.Between(0, std::ssize(kRequests) - 1))];
        ChatRequest request;
        request.topics = topics;
        request.join = topics.front() == "join_clan_quillfern";
        request.capacity = static_cast<int>(dice.Between(1, 3)) * 5;
        request.traditional = dice.OneIn(3);
        requests.push_back(request);
        unseen = true;
    }
}

bool Chat::Donate(std::size_t request, int housing)
{
    if (request >= requests.size() || requests[request].join)
        return false;
    ChatRequest& r = requests[request];
    r.filled += housing;
    if (r.filled >= r.capacity)
        requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(request));
    return true;
}

bool Chat::Answer(std::size_t request)
{
    if (request >= requests.size() || !requests[request].join)
        return false;
    requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(request));
    return true;
}

} // namespace Standin::Game
