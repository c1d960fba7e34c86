#pragma once

#include "tests/assistant/states/StateTestSupport.h"

#include "assistant/states/StateGameMain.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// The village state, real, over the stand-in game. Training is off unless a test switches it on:
// a full camp would otherwise send the village to the search at its first tick.
class VillageTest : public StateTest {
protected:
    VillageTest()
    {
        real = {eGameMain};
        Settings().trainningTroops = false;
    }

    StateGameMain& Village() { return static_cast<StateGameMain&>(*robot->states.at(eGameMain)); }

    // The training step's decisions logged so far, without their "Training step " prefix.
    std::vector<std::string> TrainingSteps() const
    {
        std::vector<std::string> steps;
        for (const std::string& line : LogLines("Logic", Tamsel::LOG_LEVEL_DEBUG)) {
            if (line.starts_with("Training step "))
                steps.push_back(line.substr(14));
        }
        return steps;
    }
    // Runs one tick in which every timer of the village that is due fires.
    void TickAfter(std::chrono::milliseconds span)
    {
        clock.Advance(span);
        Pass();
    }
};

// Where a click lands on nothing of the village.
inline const cv::Point kBlankPoint(700, 470);
// The stand-in game's village lists its town hall first, then four barracks and a dark barracks,
// then the defences, the first paid for with gold.
constexpr std::size_t kTownHall = 0;
constexpr std::size_t kFirstBarracks = 1;
constexpr std::size_t kGoldDefence = 6;

// A clan member asks in the chat for archers, which the army has.
inline void ArcherRequest(GameModel& m)
{
    Standin::Game::ChatRequest request;
    request.topics = {"donate_archer"};
    m.chat.requests = {request};
    m.chat.unseen = true;
    m.army.troops = {{"archer", 80}};
}

// An army that fills half its camp, with nothing queued.
inline void HalfArmy(GameModel& m)
{
    m.army.troops = {{"barbarian", 100}};
}
