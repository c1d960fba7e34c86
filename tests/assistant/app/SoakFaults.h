#pragma once

#include "tests/assistant/app/SearchesRead.h"

#include "records/SettingsRecords.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

// Who takes the fault's commands: `standin-emulator send` or the stand-in server's input.
enum class EFaultTarget { eEmulator, eServer };
// Where the robot is when the fault comes: in the village, or searching for a target.
enum class EFaultPhase { eVillage, eSearching };

// One kind of fault the unattended run injects.
struct FaultKind {
    std::string name;
    EFaultTarget target;
    // The phases it may come in; the schedule picks one.
    std::vector<EFaultPhase> phases;
    // What starts it, and for a lasting fault what ends it: after the robot turned away from
    // playing, or after `hold` of game time when it never does (the server's faults). A fault meant
    // for a moment of the game (a search, the screen it is shown on) is first held until that moment.
    std::vector<std::string> on;
    std::vector<std::string> off;
    std::chrono::milliseconds hold{0};
    // The pause the game asks for before it may be started again (need rest, another device).
    bool asksForPause = false;
    // Whether the robot is meant to play on through it: then no search it is in ends for it, and each
    // base shown while it lasts must be read.
    bool playedThrough = false;
    // The restarts it calls for: any other the robot chooses while it lasts counts against the robot.
    std::vector<SWayBack> waysBack{};
    // Whether only a search shows it: then it comes before a search begins, and lasts until the clouds
    // of a search came and went under it.
    bool showsInSearch = false;
    // The emulator's log line that says the game showed it (a screen of its own), for a fault the game
    // shows only at some later moment: it lasts until that line came. That moment in words.
    std::string shownAs{};
    std::string shownWhen{};
};

// Every kind: the emulator crashing, the hook disconnecting, a wrong frame size, no heartbeat, the
// abnormal dialogs, the white screen, lagging frames, a slow search, buttons on the clouds, a dialog
// over the base being attacked, an attack on the village, and the server closing, stalling, handing a
// wrong key and sending a malformed frame.
std::span<const FaultKind> AllFaultKinds();

// The longest way back the recovery states allow after this fault, in game time: the unknown
// screen's 60 firings, the game's restarts (three before the emulator is restarted) each with its
// wait for the village, a return home and the wait for a raid to end, and the pause the game
// asked for.
std::chrono::milliseconds RecoveryLimit(const FaultKind& kind, const Ravelin::SSetting_System& sys);

struct ScheduledFault {
    const FaultKind* kind = nullptr;
    EFaultPhase phase = EFaultPhase::eVillage;
};

// The faults in the order one seed gives: every kind once in a shuffled round, round after round.
class FaultSchedule {
public:
    // With `eachKindOnce` the schedule ends after one round.
    FaultSchedule(std::uint32_t seed, bool eachKindOnce);

    // The next fault; none when the round is over (each kind once) or the cycles asked for are
    // played.
    ScheduledFault Next(std::size_t attacksEnded, std::size_t cycles);
    // How long to let the robot play in the phase before the fault comes (game time): a moment
    // within the phase's usual length, so that the robot is still in it when the fault comes.
    std::chrono::milliseconds DelayBeforeFault(EFaultPhase phase);
    std::uint32_t Seed() const { return m_seed; }

private:
    void _Shuffle();

    const std::uint32_t m_seed;
    const bool m_eachKindOnce;
    std::mt19937 m_random;
    std::vector<const FaultKind*> m_round;
    std::size_t m_next = 0;
};
