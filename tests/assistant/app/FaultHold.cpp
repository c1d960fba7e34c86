#include "tests/assistant/app/FaultHold.h"

using namespace std::chrono_literals;

namespace {

// Where the log has a whole line that is exactly `line`; none when it has none.
std::optional<std::size_t> LineAt(std::string_view log, std::string_view line)
{
    for (std::size_t at = log.find(line); at != std::string_view::npos; at = log.find(line, at + 1)) {
        const std::size_t end = at + line.size();
        if ((at == 0 || log[at - 1] == '\n') && end < log.size() && log[end] == '\n')
            return at;
    }
    return std::nullopt;
}

} // namespace

FaultHold::FaultHold(const FaultKind& kind, std::chrono::milliseconds phaseLimit)
    : m_kind(kind), m_phaseLimit(phaseLimit)
{
    if (!kind.showsInSearch && kind.shownAs.empty())
        m_came = 0ms;
}

bool FaultHold::StaysOn(std::chrono::milliseconds sinceOn, std::string_view logSince, bool turnedAway)
{
    if (!m_came) {
        _Look(sinceOn, logSince);
        if (!m_came) {
            if (sinceOn < m_phaseLimit)
                return true;
            const std::string moment = !m_kind.showsInSearch ? m_kind.shownWhen
                                       : m_began            ? "the end of its search's clouds"
                                                            : "a search";
            m_missed = moment + " never came within " +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_phaseLimit).count()) +
                       " s of the game's time";
            return false;
        }
    }
    // A search the robot plays through, or a screen the game shows once, is over once met: the robot
    // has nothing more to do that the fault must stay on for.
    const bool done = turnedAway || (m_kind.playedThrough && m_kind.showsInSearch) || !m_kind.shownAs.empty();
    return !done && sinceOn < *m_came + m_kind.hold;
}

void FaultHold::_Look(std::chrono::milliseconds sinceOn, std::string_view logSince)
{
    if (m_kind.showsInSearch) {
        const std::optional<std::size_t> clouds = LineAt(logSince, "screen clouds");
        if (!clouds)
            return;
        if (!m_began)
            m_began = sinceOn;
        // The clouds went once the game logged another screen after them.
        if (logSince.find("\nscreen ", *clouds) != std::string_view::npos)
            m_came = sinceOn;
    } else if (LineAt(logSince, m_kind.shownAs)) {
        m_began = m_came = sinceOn;
    }
}
