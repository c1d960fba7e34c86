#include "tools/standin-emulator/Scenario.h"

#include "tools/standin-emulator/game/GameLayers.h"

namespace Standin {
namespace {

using Platform::WindowMessage;

bool IsButtonDown(std::uint32_t message)
{
    return message == Platform::WM_LBUTTONDOWN || message == Platform::WM_RBUTTONDOWN;
}

bool IsButtonUp(std::uint32_t message)
{
    return message == Platform::WM_LBUTTONUP || message == Platform::WM_RBUTTONUP;
}

cv::Point PointOf(const WindowMessage& message)
{
    return {Platform::PointXOfLParam(message.lParam), Platform::PointYOfLParam(message.lParam)};
}

} // namespace

ScenarioPlayer::ScenarioPlayer(Scenario scenario, std::function<bool(const std::string&)> keyMappingExists,
                               std::uint32_t seed)
    : m_scenario(std::move(scenario)), m_keyMappingExists(std::move(keyMappingExists)), m_model(seed),
      m_current(m_scenario.desktop)
{
}

void ScenarioPlayer::ShowDesktop(std::int64_t nowMs)
{
    m_package.clear();
    _Enter(m_scenario.desktop, nowMs);
}

void ScenarioPlayer::StartGame(const std::string& package, std::int64_t nowMs)
{
    m_package = package;
    _Enter(m_scenario.game, nowMs);
}

bool ScenarioPlayer::OnMessage(const WindowMessage& message, std::int64_t nowMs)
{
    m_model.Advance(nowMs);
    if (IsButtonDown(message.message)) {
        m_pressed.emplace(PointOf(message), nowMs);
        return false;
    }
    const std::vector<Transition>& on = m_scenario.screens.at(m_current).on;
    if (IsButtonUp(message.message)) {
        if (!m_pressed)
            return false;
        const auto [down, since] = *m_pressed;
        m_pressed.reset();
        return _Tap(down, PointOf(message), nowMs - since, nowMs);
    }
    for (const Transition& t : on) {
        if (t.when && !t.when->Holds(m_model))
            continue;
        if (message.message == Platform::WM_KEYDOWN && t.kind == Transition::EKind::eKey && t.key == message.wParam) {
            if (t.needsKeyMapping && (m_package.empty() || !m_keyMappingExists(m_package)))
                continue;
            return _Take(t, nowMs);
        }
        if (message.message == Platform::WM_MOUSEWHEEL && t.kind == Transition::EKind::eWheel &&
            t.wheelSign * Platform::WheelDeltaOfWParam(message.wParam) > 0)
            return _Take(t, nowMs);
    }
    return false;
}

bool ScenarioPlayer::_Tap(cv::Point down, cv::Point up, std::int64_t heldMs, std::int64_t nowMs)
{
    const ScreenDescription& screen = m_scenario.screens.at(m_current);
    for (const Transition& t : screen.on) {
        const bool press = t.kind == Transition::EKind::eClick ||
                           (t.kind == Transition::EKind::eLongPress && heldMs >= t.ms);
        if (press && t.rect.contains(down) && t.rect.contains(up) && (!t.when || t.when->Holds(m_model)))
            return _Take(t, nowMs);
    }
    // The layers take taps where the button went down and came up at the same place.
    if (down != up)
        return false;
    for (auto layer = screen.layers.rbegin(); layer != screen.layers.rend(); ++layer) {
        const Game::TapResult result = Game::FindLayer(*layer)->Tap(m_model, up, heldMs);
        if (!result.taken)
            continue;
        m_model.Changed();
        for (const Transition& t : screen.on) {
            if (t.kind == Transition::EKind::eEvent && t.event == result.event && (!t.when || t.when->Holds(m_model)))
                return _Take(t, nowMs);
        }
        return false;
    }
    return false;
}

bool ScenarioPlayer::OnTime(std::int64_t nowMs)
{
    m_model.Advance(nowMs);
    for (const Transition& t : m_scenario.screens.at(m_current).on) {
        if (t.kind == Transition::EKind::eAfter && nowMs - m_enteredMs >= t.AfterMs(m_model) &&
            (!t.when || t.when->Holds(m_model)))
            return _Take(t, nowMs);
    }
    return false;
}

bool ScenarioPlayer::Raise(const std::string& event, std::int64_t nowMs)
{
    const auto found = m_scenario.events.find(event);
    return found != m_scenario.events.end() && Show(found->second, nowMs);
}

bool ScenarioPlayer::Show(const std::string& screen, std::int64_t nowMs)
{
    if (!m_scenario.screens.contains(screen))
        return false;
    m_model.Advance(nowMs);
    _Enter(screen, nowMs);
    return true;
}

const cv::Mat& ScenarioPlayer::Frame()
{
    if (m_frame.empty() || m_frameScreen != m_current || m_frameRevision != m_model.Revision()) {
        ComposeScreen(m_scenario.screens.at(m_current), m_model, m_canvas, m_frame);
        m_frameScreen = m_current;
        m_frameRevision = m_model.Revision();
    }
    return m_frame;
}

bool ScenarioPlayer::_Take(const Transition& transition, std::int64_t nowMs)
{
    if (transition.game == Transition::EGame::eStart)
        m_package = m_scenario.package;
    else if (transition.game == Transition::EGame::eStop)
        m_package.clear();
    for (const std::string& action : transition.actions)
        m_model.Act(action);
    _Enter(transition.to, nowMs);
    return true;
}

void ScenarioPlayer::_Enter(const std::string& screen, std::int64_t nowMs)
{
    m_current = screen;
    m_enteredMs = nowMs;
    m_pressed.reset();
}

} // namespace Standin
