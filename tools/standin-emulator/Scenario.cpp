#include "tools/standin-emulator/Scenario.h"

#include "tools/datagen/ScreenComposer.h"
#include "tools/standin-emulator/JsonReading.h"

#include <json/json.h>

#include <fstream>
#include <sstream>

namespace Standin {
namespace {

using Platform::WindowMessage;

const std::map<std::string, Datagen::Backdrop> kBackdrops = {
    {"village", Datagen::Backdrop::eVillage}, {"villageZoomedIn", Datagen::Backdrop::eVillageZoomedIn},
    {"desktop", Datagen::Backdrop::eDesktop}, {"tasklist", Datagen::Backdrop::eTaskList},
    {"result", Datagen::Backdrop::eResult},   {"white", Datagen::Backdrop::eWhite},
};

const std::map<std::string, std::uint64_t> kKeys = {
    {"Left", Platform::VK_LEFT}, {"Up", Platform::VK_UP}, {"Right", Platform::VK_RIGHT}, {"Down", Platform::VK_DOWN}};

using Checked::Bool;
using Checked::Int;
using Checked::Items;
using Checked::Member;
using Checked::Text;
using Checked::Texts;
using ParseError = Checked::JsonFault;

cv::Point PointOf(const Json::Value& value, const std::string& where)
{
    if (!value.isArray() || value.size() != 2)
        throw ParseError(where + " must be [x, y]");
    return {Int(value[0], where), Int(value[1], where)};
}

// A rectangle given as [x, y, width, height] or as the place of a catalogue template.
cv::Rect RectOf(const Json::Value& value, const std::string& where)
{
    if (value.isString()) {
        const Datagen::SubSceneDescription* desc = Datagen::FindSubScene(value.asString());
        if (!desc)
            throw ParseError(where + ": no template \"" + value.asString() + "\"");
        return desc->place;
    }
    if (!value.isArray() || value.size() != 4)
        throw ParseError(where + " must be a template or [x, y, width, height]");
    return {Int(value[0], where), Int(value[1], where), Int(value[2], where), Int(value[3], where)};
}

Transition TransitionOf(const Json::Value& value, const std::string& where)
{
    Checked::RequireObject(value, where);
    Transition t;
    if (value.isMember("click")) {
        t.kind = Transition::EKind::eClick;
        t.rect = RectOf(value["click"], where + ".click");
    } else if (value.isMember("longPress")) {
        t.kind = Transition::EKind::eLongPress;
        t.rect = RectOf(value["longPress"], where + ".longPress");
        t.ms = Int(Member(value, "ms", where), where + ".ms");
    } else if (value.isMember("key")) {
        t.kind = Transition::EKind::eKey;
        const Json::Value& key = value["key"];
        if (key.isString()) {
            const auto known = kKeys.find(key.asString());
            if (known == kKeys.end())
                throw ParseError(where + ": no key \"" + key.asString() + "\"");
            t.key = known->second;
        } else {
            t.key = static_cast<std::uint64_t>(Int(key, where + ".key"));
        }
        if (value.isMember("needsKeyMapping"))
            t.needsKeyMapping = Bool(value["needsKeyMapping"], where + ".needsKeyMapping");
    } else if (value.isMember("wheel")) {
        t.kind = Transition::EKind::eWheel;
        const std::string direction = Text(value["wheel"], where + ".wheel");
        if (direction != "out" && direction != "in")
            throw ParseError(where + ".wheel must be \"out\" or \"in\"");
        t.wheelSign = direction == "out" ? -1 : 1;
    } else if (value.isMember("after")) {
        t.kind = Transition::EKind::eAfter;
        t.ms = Int(value["after"], where + ".after");
    } else {
        throw ParseError(where + " needs click, longPress, key, wheel or after");
    }
    if (value.isMember("game")) {
        const std::string game = Text(value["game"], where + ".game");
        if (game != "start" && game != "stop")
            throw ParseError(where + ".game must be \"start\" or \"stop\"");
        t.game = game == "start" ? Transition::EGame::eStart : Transition::EGame::eStop;
    }
    t.to = Text(value["to"], where + ".to");
    return t;
}

ScreenDescription ScreenOf(const Json::Value& value, const std::string& where)
{
    Checked::RequireObject(value, where);
    ScreenDescription desc;
    desc.backdrop = Text(value["backdrop"], where + ".backdrop");
    if (!kBackdrops.contains(desc.backdrop))
        throw ParseError(where + ": no backdrop \"" + desc.backdrop + "\"");
    desc.screens = Texts(value["screens"], where + ".screens");
    desc.draw = Texts(value["draw"], where + ".draw");
    for (const Json::Value* item : Items(value["drawAt"], where + ".drawAt"))
        desc.drawAt.emplace_back(Text(Member(*item, "key", where + ".drawAt"), where + ".drawAt.key"),
                                 PointOf(Member(*item, "at", where + ".drawAt"), where + ".drawAt.at"));
    const Json::Value& numbers = value["numbers"];
    if (!numbers.isNull() && !numbers.isObject())
        throw ParseError(where + ".numbers must be an object");
    for (const std::string& area : numbers.getMemberNames())
        desc.numbers.emplace_back(area, Text(numbers[area], where + ".numbers." + area));
    for (const Json::Value* transition : Items(value["on"], where + ".on"))
        desc.on.push_back(TransitionOf(*transition, where + ".on"));
    return desc;
}

cv::Mat Compose(const ScreenDescription& desc)
{
    Datagen::Screen screen(kBackdrops.at(desc.backdrop));
    for (const std::string& name : desc.screens)
        screen.DrawScreen(name);
    for (const std::string& key : desc.draw)
        screen.Draw(key);
    for (const auto& [key, at] : desc.drawAt)
        screen.DrawAt(key, at);
    for (const auto& [area, text] : desc.numbers)
        screen.Number(area, text);
    return screen.Bgra();
}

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

std::optional<Scenario> Scenario::Parse(const std::string& json, std::string& error)
{
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::istringstream stream(json);
    if (!Json::parseFromStream(builder, stream, &root, &error))
        return std::nullopt;
    try {
        if (!root.isObject())
            throw ParseError("the scenario must be an object");
        Scenario scenario;
        scenario.package = Text(root["package"], "package");
        scenario.desktop = Text(root["desktop"], "desktop");
        scenario.game = Text(root["game"], "game");
        const Json::Value& screens = root["screens"];
        if (!screens.isObject())
            throw ParseError("screens must be an object");
        for (const std::string& name : screens.getMemberNames())
            scenario.screens[name] = ScreenOf(screens[name], "screens." + name);
        for (const std::string& start : {scenario.desktop, scenario.game}) {
            if (!scenario.screens.contains(start))
                throw ParseError("no screen \"" + start + "\"");
        }
        for (const auto& [name, desc] : scenario.screens) {
            for (const Transition& t : desc.on) {
                if (!scenario.screens.contains(t.to))
                    throw ParseError("screens." + name + ": no screen \"" + t.to + "\" to go to");
            }
            try {
                scenario.frames[name] = Compose(desc);
            } catch (const std::invalid_argument& fault) {
                throw ParseError("screens." + name + ": " + fault.what());
            }
        }
        return scenario;
    } catch (const ParseError& fault) {
        error = fault.what();
        return std::nullopt;
    }
}

std::optional<Scenario> Scenario::Load(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "can not read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return Parse(text.str(), error);
}

ScenarioPlayer::ScenarioPlayer(Scenario scenario, std::function<bool(const std::string&)> keyMappingExists)
    : m_scenario(std::move(scenario)), m_keyMappingExists(std::move(keyMappingExists)), m_current(m_scenario.desktop)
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
        const cv::Point up = PointOf(message);
        for (const Transition& t : on) {
            const bool press = t.kind == Transition::EKind::eClick ||
                               (t.kind == Transition::EKind::eLongPress && nowMs - since >= t.ms);
            if (press && t.rect.contains(down) && t.rect.contains(up))
                return _Take(t, nowMs);
        }
        return false;
    }
    for (const Transition& t : on) {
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

bool ScenarioPlayer::OnTime(std::int64_t nowMs)
{
    for (const Transition& t : m_scenario.screens.at(m_current).on) {
        if (t.kind == Transition::EKind::eAfter && nowMs - m_enteredMs >= t.ms)
            return _Take(t, nowMs);
    }
    return false;
}

bool ScenarioPlayer::_Take(const Transition& transition, std::int64_t nowMs)
{
    if (transition.game == Transition::EGame::eStart)
        m_package = m_scenario.package;
    else if (transition.game == Transition::EGame::eStop)
        m_package.clear();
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
