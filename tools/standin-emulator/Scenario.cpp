#include "tools/standin-emulator/Scenario.h"

#include "tools/datagen/ScreenComposer.h"
#include "tools/standin-emulator/JsonReading.h"
#include "tools/standin-emulator/game/GameLayers.h"

#include <json/json.h>

#include <fstream>
#include <set>
#include <sstream>

namespace Standin {
namespace {

using Checked::Bool;
using Checked::Int;
using Checked::Items;
using Checked::Member;
using Checked::Text;
using Checked::Texts;
using ParseError = Checked::JsonFault;

const std::map<std::string, Datagen::Backdrop> kBackdrops = {
    {"village", Datagen::Backdrop::eVillage},   {"villageZoomedIn", Datagen::Backdrop::eVillageZoomedIn},
    {"desktop", Datagen::Backdrop::eDesktop},   {"tasklist", Datagen::Backdrop::eTaskList},
    {"result", Datagen::Backdrop::eResult},     {"white", Datagen::Backdrop::eWhite},
    {"battlefield", Datagen::Backdrop::eBattlefield}, {"clouds", Datagen::Backdrop::eClouds},
};

const std::map<std::string, std::uint64_t> kKeys = {
    {"Left", Platform::VK_LEFT}, {"Up", Platform::VK_UP}, {"Right", Platform::VK_RIGHT}, {"Down", Platform::VK_DOWN}};

const std::map<std::string, Condition::EOp> kOperators = {
    {"<", Condition::EOp::eLess},    {"<=", Condition::EOp::eLessOrEqual},    {"==", Condition::EOp::eEqual},
    {"!=", Condition::EOp::eNotEqual}, {">=", Condition::EOp::eGreaterOrEqual}, {">", Condition::EOp::eGreater},
};

std::string KnownValue(const std::string& name, const std::string& where)
{
    if (!Game::GameModel::KnowsValue(name))
        throw ParseError(where + ": no value \"" + name + "\"");
    return name;
}

Condition ConditionOf(const Json::Value& value, const std::string& where)
{
    std::istringstream words(Text(value, where));
    std::vector<std::string> parts;
    for (std::string word; words >> word;)
        parts.push_back(word);
    Condition condition;
    if (parts.size() == 1) {
        const bool negated = parts[0].starts_with('!');
        condition.op = negated ? Condition::EOp::eFalse : Condition::EOp::eTrue;
        condition.value = KnownValue(negated ? parts[0].substr(1) : parts[0], where);
        return condition;
    }
    const auto op = parts.size() == 3 ? kOperators.find(parts[1]) : kOperators.end();
    if (op == kOperators.end())
        throw ParseError(where + " must be \"name\", \"!name\" or \"name op value\"");
    condition.value = KnownValue(parts[0], where);
    condition.op = op->second;
    try {
        std::size_t used = 0;
        condition.number = std::stoll(parts[2], &used);
        if (used != parts[2].size())
            throw ParseError(where + ": \"" + parts[2] + "\" is no number");
    } catch (const std::logic_error&) {
        condition.otherValue = KnownValue(parts[2], where);
    }
    return condition;
}

std::optional<Condition> OptionalCondition(const Json::Value& object, const std::string& where)
{
    const Json::Value& value = Member(object, "if", where);
    if (value.isNull())
        return std::nullopt;
    return ConditionOf(value, where + ".if");
}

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

void ReadTrigger(const Json::Value& value, const std::string& where, Transition& t)
{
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
        if (value["after"].isString())
            t.msValue = KnownValue(value["after"].asString(), where + ".after");
        else
            t.ms = Int(value["after"], where + ".after");
    } else if (value.isMember("event")) {
        t.kind = Transition::EKind::eEvent;
        t.event = Text(value["event"], where + ".event");
    } else {
        throw ParseError(where + " needs click, longPress, key, wheel, after or event");
    }
}

Transition TransitionOf(const Json::Value& value, const std::string& where)
{
    Checked::RequireObject(value, where);
    Transition t;
    ReadTrigger(value, where, t);
    if (value.isMember("game")) {
        const std::string game = Text(value["game"], where + ".game");
        if (game != "start" && game != "stop")
            throw ParseError(where + ".game must be \"start\" or \"stop\"");
        t.game = game == "start" ? Transition::EGame::eStart : Transition::EGame::eStop;
    }
    t.when = OptionalCondition(value, where);
    for (const std::string& action : Texts(value["do"], where + ".do")) {
        if (!Game::GameModel::KnowsAction(action))
            throw ParseError(where + ".do: no action \"" + action + "\"");
        t.actions.push_back(action);
    }
    t.to = Text(value["to"], where + ".to");
    return t;
}

std::string KnownTemplate(const std::string& key, const std::string& where)
{
    if (!Datagen::FindSubScene(key))
        throw ParseError(where + ": no template \"" + key + "\"");
    return key;
}

Drawing DrawingOf(const Json::Value& value, const std::string& where)
{
    if (value.isString())
        return {KnownTemplate(value.asString(), where), std::nullopt, std::nullopt};
    Drawing drawing;
    drawing.key = KnownTemplate(Text(Member(value, "key", where), where + ".key"), where);
    if (value.isMember("at"))
        drawing.at = PointOf(value["at"], where + ".at");
    drawing.when = OptionalCondition(value, where);
    return drawing;
}

ScreenDescription ScreenOf(const Json::Value& value, const std::string& where)
{
    Checked::RequireObject(value, where);
    ScreenDescription desc;
    desc.backdrop = Text(value["backdrop"], where + ".backdrop");
    if (!kBackdrops.contains(desc.backdrop))
        throw ParseError(where + ": no backdrop \"" + desc.backdrop + "\"");
    desc.screens = Texts(value["screens"], where + ".screens");
    desc.layers = Texts(value["layers"], where + ".layers");
    for (const std::string& layer : desc.layers) {
        if (!Game::FindLayer(layer))
            throw ParseError(where + ": no layer \"" + layer + "\"");
    }
    for (const Json::Value* item : Items(value["draw"], where + ".draw"))
        desc.draw.push_back(DrawingOf(*item, where + ".draw"));
    for (const Json::Value* item : Items(value["drawAt"], where + ".drawAt")) {
        Checked::RequireObject(*item, where + ".drawAt");
        desc.draw.push_back(DrawingOf(*item, where + ".drawAt"));
    }
    const Json::Value& numbers = value["numbers"];
    if (!numbers.isNull() && !numbers.isObject())
        throw ParseError(where + ".numbers must be an object");
    for (const std::string& area : numbers.getMemberNames()) {
        const std::string place = where + ".numbers." + area;
        if (!Datagen::FindNumberArea(area))
            throw ParseError(place + ": no number area \"" + area + "\"");
        // A text, a text with a condition, or a list of those (the first that holds is shown).
        const Json::Value& number = numbers[area];
        std::vector<const Json::Value*> choices = {&number};
        if (number.isArray())
            choices = Items(number, place);
        for (const Json::Value* choice : choices) {
            const std::string text = Text(choice->isObject() ? Member(*choice, "text", place) : *choice, place);
            const bool fromGame = text.starts_with('$');
            desc.numbers.push_back({area, fromGame ? KnownValue(text.substr(1), place) : text, fromGame,
                                    choice->isObject() ? OptionalCondition(*choice, place) : std::nullopt});
        }
    }
    for (const Json::Value* transition : Items(value["on"], where + ".on"))
        desc.on.push_back(TransitionOf(*transition, where + ".on"));
    return desc;
}

// Every event a transition of the screen answers must be one that its layers raise.
void CheckEvents(const std::string& name, const ScreenDescription& desc)
{
    std::set<std::string> raised;
    for (const std::string& layer : desc.layers) {
        for (const std::string& event : Game::FindLayer(layer)->Events())
            raised.insert(event);
    }
    for (const Transition& t : desc.on) {
        if (t.kind == Transition::EKind::eEvent && !raised.contains(t.event))
            throw ParseError("screens." + name + ": no layer raises \"" + t.event + "\"");
    }
}

} // namespace

bool Condition::Holds(const Game::GameModel& model) const
{
    const std::int64_t left = model.Number(value).value_or(0);
    const std::int64_t right = otherValue ? model.Number(*otherValue).value_or(0) : number;
    switch (op) {
    case EOp::eTrue: return left != 0;
    case EOp::eFalse: return left == 0;
    case EOp::eLess: return left < right;
    case EOp::eLessOrEqual: return left <= right;
    case EOp::eEqual: return left == right;
    case EOp::eNotEqual: return left != right;
    case EOp::eGreaterOrEqual: return left >= right;
    case EOp::eGreater: return left > right;
    }
    return false;
}

std::int64_t Transition::AfterMs(const Game::GameModel& model) const
{
    return msValue.empty() ? ms : model.Number(msValue).value_or(0);
}

cv::Mat ComposeScreen(const ScreenDescription& desc, const Game::GameModel& model)
{
    cv::Mat canvas;
    cv::Mat frame;
    ComposeScreen(desc, model, canvas, frame);
    return frame;
}

void ComposeScreen(const ScreenDescription& desc, const Game::GameModel& model, cv::Mat& canvas, cv::Mat& frame)
{
    Datagen::Screen screen(kBackdrops.at(desc.backdrop), {model.english, model.christmas}, canvas);
    for (const std::string& name : desc.screens)
        screen.DrawScreen(name);
    for (const std::string& layer : desc.layers)
        Game::FindLayer(layer)->Draw(model, screen);
    for (const Drawing& drawing : desc.draw) {
        if (drawing.when && !drawing.when->Holds(model))
            continue;
        if (drawing.at)
            screen.DrawAt(drawing.key, *drawing.at);
        else
            screen.Draw(drawing.key);
    }
    std::set<std::string> numbered;
    for (const NumberDrawing& number : desc.numbers) {
        if (numbered.contains(number.area) || (number.when && !number.when->Holds(model)))
            continue;
        numbered.insert(number.area);
        if (!number.fromGame) {
            screen.Number(number.area, number.text);
            continue;
        }
        // A value of the game too wide for its area shows as an empty area, as a reader would see
        // a number it cannot make out; the frame is still handed over.
        try {
            screen.Number(number.area, model.Text(number.text).value_or(""));
        } catch (const std::invalid_argument&) {
            screen.Number(number.area, "");
        }
    }
    screen.Bgra(frame);
}

std::optional<Scenario> Scenario::Parse(const std::string& json, std::string& error)
{
    Json::Value root;
    std::istringstream stream(json);
    if (!Checked::ParseJson(stream, root, error))
        return std::nullopt;
    try {
        if (!root.isObject())
            throw ParseError("the scenario must be an object");
        Scenario scenario;
        scenario.package = Text(root["package"], "package");
        scenario.desktop = Text(root["desktop"], "desktop");
        scenario.game = Text(root["game"], "game");
        const Json::Value& events = root["events"];
        if (!events.isNull() && !events.isObject())
            throw ParseError("events must be an object");
        for (const std::string& event : events.getMemberNames())
            scenario.events[event] = Text(events[event], "events." + event);
        const Json::Value& screens = root["screens"];
        if (!screens.isObject())
            throw ParseError("screens must be an object");
        for (const std::string& name : screens.getMemberNames())
            scenario.screens[name] = ScreenOf(screens[name], "screens." + name);
        for (const std::string& start : {scenario.desktop, scenario.game}) {
            if (!scenario.screens.contains(start))
                throw ParseError("no screen \"" + start + "\"");
        }
        for (const auto& [event, screen] : scenario.events) {
            if (!scenario.screens.contains(screen))
                throw ParseError("events." + event + ": no screen \"" + screen + "\"");
        }
        for (const auto& [name, desc] : scenario.screens) {
            for (const Transition& t : desc.on) {
                if (!scenario.screens.contains(t.to))
                    throw ParseError("screens." + name + ": no screen \"" + t.to + "\" to go to");
            }
            CheckEvents(name, desc);
            // The numbers written as they stand must fit their areas; the game's values are
            // checked as they are drawn.
            for (const NumberDrawing& number : desc.numbers) {
                if (number.fromGame)
                    continue;
                try {
                    Datagen::CheckNumberFits(*Datagen::FindNumberArea(number.area), number.text);
                } catch (const std::invalid_argument& fault) {
                    throw ParseError("screens." + name + ": " + fault.what());
                }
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

} // namespace Standin
