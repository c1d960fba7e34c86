#include "tests/assistant/app/SoakFaults.h"

#include <algorithm>

namespace {

using namespace std::chrono_literals;

// A fault of the game the emulator shows: one of its scenario's events, called up once.
FaultKind GameEvent(const char* event, std::vector<SWayBack> waysBack, bool asksForPause = false)
{
    return {std::string("dialog ") + event,
            EFaultTarget::eEmulator,
            {EFaultPhase::eVillage, EFaultPhase::eSearching},
            {std::string("fault ") + event + " on"},
            {},
            0ms,
            asksForPause,
            false,
            std::move(waysBack)};
}

// A dialog one tap clears: the game reloads itself, and the robot waits for it, having named the dialog.
std::vector<SWayBack> ReloadAfter(const char* robotsWords)
{
    return {{ERestart::eGameReload, {}, robotsWords}};
}

// A dialog that asks for a pause: the robot taps it once the pause is over and waits for the game.
std::vector<SWayBack> ReloadAfterPause()
{
    return {{ERestart::eGameReload, "eTryStartLater", {}}};
}

// The emulator gone, or blind: the robot restarts it, having named what it saw.
std::vector<SWayBack> EmulatorRestart(std::initializer_list<const char*> robotsWords)
{
    std::vector<SWayBack> ways;
    for (const char* words : robotsWords)
        ways.push_back({ERestart::eEmulator, {}, words});
    return ways;
}

FaultKind WithWaysBack(FaultKind kind, std::vector<SWayBack> waysBack)
{
    kind.waysBack = std::move(waysBack);
    return kind;
}

FaultKind ShowsInSearch(FaultKind kind)
{
    kind.showsInSearch = true;
    return kind;
}

FaultKind ShownAs(FaultKind kind, std::string logLine, std::string when)
{
    kind.shownAs = std::move(logLine);
    kind.shownWhen = std::move(when);
    return kind;
}

// A fault of the emulator that lasts until it is switched off (or the emulator is restarted).
FaultKind LastingEmulatorFault(const char* name, std::vector<EFaultPhase> phases, std::chrono::milliseconds hold)
{
    return {name,
            EFaultTarget::eEmulator,
            std::move(phases),
            {std::string("fault ") + name + " on"},
            {std::string("fault ") + name + " off"},
            hold};
}

FaultKind PlayedThrough(FaultKind kind)
{
    kind.playedThrough = true;
    return kind;
}

// The game goes on through a fault of the server's: the robot asks the server only once an attack
// has begun.
FaultKind ServerFault(const char* name, std::vector<std::string> on, std::vector<std::string> off,
                      std::chrono::milliseconds hold)
{
    return PlayedThrough({name, EFaultTarget::eServer, {EFaultPhase::eVillage, EFaultPhase::eSearching},
                          std::move(on), std::move(off), hold});
}

const std::vector<FaultKind>& Kinds()
{
    const std::vector<EFaultPhase> anyPhase{EFaultPhase::eVillage, EFaultPhase::eSearching};
    // The emulator started again may not take the hook in time on a loaded machine: the robot starts it
    // once more.
    const std::vector<SWayBack> emulatorGone = EmulatorRestart(
        {"BlueStacks has gone", "Screenshot failed", "Heart Beat timeout", "Hook BlueStacks failed"});
    static const std::vector<FaultKind> kinds{
        WithWaysBack({"emulator crash", EFaultTarget::eEmulator, anyPhase, {"fault crash on"}, {}, 0ms}, emulatorGone),
        WithWaysBack({"hook disconnect", EFaultTarget::eEmulator, anyPhase, {"fault disconnect on"}, {}, 0ms},
                     emulatorGone),
        WithWaysBack(LastingEmulatorFault("wrong-frame-size", anyPhase, 10min), EmulatorRestart({"Screenshot failed"})),
        // While screenshots arrive a silent heartbeat is tolerated: the hold spans two of the
        // robot's 120 s heartbeat requests, so that at least one meets the silence.
        PlayedThrough(LastingEmulatorFault("no-heartbeat", anyPhase, 4min)),
        // The clouds between two searched bases never clear: only a search shows it, which gives up
        // waiting for a base and has the game's task removed.
        ShowsInSearch(WithWaysBack(LastingEmulatorFault("white-screen", {EFaultPhase::eVillage}, 10min),
                                   {{ERestart::eGameTask, {}, "No response during matching"}})),
        // Every frame comes late: the robot plays on through it, judging each screen on a frame
        // taken after its own tap, so the fault lasts its hold.
        PlayedThrough(LastingEmulatorFault("lagging-frames", anyPhase, 1min)),
        // The game takes 20 s to find each opponent, and its clouds show the result screen's buttons:
        // the robot plays on through both, reading every base once. Each comes in the village and ends
        // once a search's clouds came and went under it.
        ShowsInSearch(PlayedThrough(LastingEmulatorFault("slow-search", {EFaultPhase::eVillage}, 2min))),
        ShowsInSearch(PlayedThrough(LastingEmulatorFault("buttons-on-clouds", {EFaultPhase::eVillage}, 2min))),
        // A dialog comes once over the base being attacked, once the game showed the base for 2 s, and
        // sends the game home, ending the search. Switched off once it showed, it waits for no later
        // search.
        ShownAs(LastingEmulatorFault("dialog-over-base", {EFaultPhase::eSearching}, 0ms), "screen dialogoverbase",
                "a base shown for its 2 s"),
        GameEvent("need-rest", ReloadAfterPause(), true),
        GameEvent("disconnected", ReloadAfter("Network disconnected")),
        GameEvent("not-active", ReloadAfter("Not active")),
        GameEvent("connect-failed", ReloadAfter("Connect failed")),
        GameEvent("login-failed", ReloadAfter("Login failed")),
        GameEvent("out-of-sync", ReloadAfter("Out of synchronize")),
        // The box goes with a tap, and the game plays on.
        GameEvent("rating", {}),
        GameEvent("another-device", ReloadAfterPause(), true),
        GameEvent("maintenance", ReloadAfterPause()),
        // The game ends with the tap: the robot starts it again from the emulator's launcher.
        GameEvent("game-stopped", {{ERestart::eGameTask, {}, "COC has stooped"}}),
        {"village attacked", EFaultTarget::eEmulator, anyPhase, {"fault attack on"}, {}, 0ms},
        ServerFault("server close", {"close"}, {}, 0ms),
        ServerFault("server stall", {"stall on"}, {"stall off"}, 60s),
        // The key changes for new encrypted links: the link is closed so that the next one meets it.
        ServerFault("server wrong key", {"wrong-key on", "close"}, {"wrong-key off"}, 60s),
        ServerFault("server malformed frame", {"truncated"}, {}, 0ms),
    };
    return kinds;
}

} // namespace

std::span<const FaultKind> AllFaultKinds()
{
    return Kinds();
}

std::chrono::milliseconds RecoveryLimit(const FaultKind& kind, const Ravelin::SSetting_System& sys)
{
    constexpr std::chrono::milliseconds kFiring = 2s;
    const std::chrono::milliseconds unknownScreen = 60 * kFiring;
    const std::chrono::milliseconds gameStart = std::max(sys.delayTimeEnterGame / 2, 30) * kFiring;
    const std::chrono::milliseconds emulatorStart = std::chrono::seconds(sys.delayTimeHook + sys.delayTimeEnterGame);
    const std::chrono::milliseconds returnHome = 45 * kFiring;
    const std::chrono::milliseconds raid = 45 * 5s;
    const std::chrono::milliseconds pause =
        kind.asksForPause ? std::chrono::minutes(std::clamp(sys.anotherDeviceDelayTime, 2, 1440)) : 0ms;
    return unknownScreen + 3 * gameStart + emulatorStart + returnHome + raid + pause + kind.hold;
}

FaultSchedule::FaultSchedule(std::uint32_t seed, bool eachKindOnce)
    : m_seed(seed), m_eachKindOnce(eachKindOnce), m_random(seed)
{
    for (const FaultKind& kind : Kinds())
        m_round.push_back(&kind);
    _Shuffle();
}

ScheduledFault FaultSchedule::Next(std::size_t attacksEnded, std::size_t cycles)
{
    if (m_next == m_round.size()) {
        if (m_eachKindOnce)
            return {};
        _Shuffle();
    }
    if (!m_eachKindOnce && attacksEnded >= cycles)
        return {};
    const FaultKind* kind = m_round[m_next++];
    const EFaultPhase phase = kind->phases[std::uniform_int_distribution<std::size_t>(0, kind->phases.size() - 1)(m_random)];
    return {kind, phase};
}

std::chrono::milliseconds FaultSchedule::DelayBeforeFault(EFaultPhase phase)
{
    // The robot stays in its village for minutes, while a search that attacks its first base
    // lasts about seven seconds: a later moment would mostly find it in the battle and cost the
    // fault a whole cycle.
    const std::int64_t longest = phase == EFaultPhase::eSearching ? 3000 : 20000;
    return std::chrono::milliseconds(std::uniform_int_distribution<std::int64_t>(0, longest)(m_random));
}

void FaultSchedule::_Shuffle()
{
    std::shuffle(m_round.begin(), m_round.end(), m_random);
    m_next = 0;
}
