#pragma once

#include "records/SettingsRecords.h"

#include <opencv2/core/types.hpp>

#include <array>
#include <cstdint>
#include <span>

// The troops a clan member can be given, what a request for them looks like in the chat, and the
// player's rules that decide which troop answers a request.

// One troop of the donate window, by its number in the donation rules.
struct SDonateTroop {
    const char* name;
    // The images of the chat texts that ask for it, tried in order; empty slots are null.
    std::array<const char*, 5> requestTexts;
    // Its icon as the donate window shows it while the army has some.
    const char* availableKey;
    // Where its icon lies from the centre of the donate window's title.
    cv::Point iconOffset;
    // Clicks that give the housing a request usually asks for.
    std::int32_t clicks;

    static std::uint16_t Bit(std::size_t troop) { return static_cast<std::uint16_t>(1u << troop); }
};

// Indexed by the rules' troop number.
std::span<const SDonateTroop, Ravelin::kTroopTypeCount> DonateTroops();

// What one request in the chat asks for, as its text was read.
struct SDonateRequest {
    std::uint16_t troops = 0;
    bool anything = false;
    bool clan = false;
    bool defense = false;
    bool skipStar = false;
    bool longRange = false;
    bool airForce = false;
    bool farming = false;
    // No text image was found at all.
    bool notRecognised = true;
};

// The troops the player's rules offer: the set of every troop some rule provides, and per troop
// whether the last rule naming it provides it (which decides whether its icon is looked for).
struct SProvidedTroops {
    std::uint16_t set = 0;
    std::array<bool, Ravelin::kTroopTypeCount> lastRuleProvides{};
};

SProvidedTroops ProvidedTroops(const Ravelin::DonateInfoList& rules);

// The first rule, in the player's order, that serves the request with a troop at hand
// (`available`: the troops whose icons the donate window shows); none when no rule fits.
const Ravelin::SDonateInfo* ChooseDonateRule(const Ravelin::DonateInfoList& rules, const SDonateRequest& request,
                                             std::uint16_t available, std::uint16_t provided);
