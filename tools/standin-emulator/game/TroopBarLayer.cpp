// The troop bar along the bottom of a battle: one card per kind the army brought, troops and spells
// with their count "x12" above the card, a hero on the field with its health bar in row 527 (green
// over 40 pixels when full), a spent kind's card blank grey. A tap on a card selects its kind for the
// next drops.
#include "tools/standin-emulator/game/LayerRegistry.h"

#include "tools/datagen/SceneCatalog.h"

namespace Standin::Game {
namespace {

constexpr int kHealthRow = 527;
constexpr int kFullHealthPixels = 40;
const cv::Scalar kHealthGreen(0, 220, 40);
// The castle card's light-blue band as the catalogue draws it, and the band of a lookalike card:
// close enough for the icon to match, outside the colours the robot takes for the castle's.
const cv::Vec3b kCastleBand(227, 185, 129);
const cv::Vec3b kLookalikeBand(227, 185, 160);

std::string IconOf(const std::string& card, const Army& army)
{
    if (card == kCastleLookalike)
        return "combat_icon_castle";
    if (card == "minion" && army.bigMinionIcon)
        return "combat_icon_minion_big";
    return "combat_icon_" + card;
}

void RecolourBand(cv::Mat& canvas, const cv::Rect& card)
{
    for (int y = card.y; y < card.br().y; ++y) {
        for (int x = card.x; x < card.br().x; ++x) {
            cv::Vec3b& pixel = canvas.at<cv::Vec3b>(y, x);
            if (pixel == kCastleBand)
                pixel = kLookalikeBand;
        }
    }
}

// A kind whose last unit is down keeps an empty grey card: nothing on it shows as the kind's icon.
const cv::Scalar kSpentCard(128, 128, 128);

cv::Rect CardRect(std::size_t index)
{
    return {4 + Datagen::kCardPitch * static_cast<int>(index), Datagen::kCardTop, Datagen::kCardWidth, 44};
}

class TroopBarLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        const auto cards = TroopBar(model.army, model.battle);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const auto& [name, count] = cards[i];
            const cv::Rect card = CardRect(i);
            const bool lookalike = name == kCastleLookalike;
            screen.DrawAt(IconOf(name, model.army), card.tl());
            if (lookalike)
                RecolourBand(screen.Canvas(), card);
            if (count == 0)
                screen.Canvas()(card).setTo(kSpentCard);
            if (count >= 0)
                screen.NumberIn("combat_icon_troop_count", {card.x, Datagen::kCountTop, card.width, Datagen::kCountHeight},
                                "x" + std::to_string(count));
            if (name == "bk_large" || name == "aq_large") {
                const int green = kFullHealthPixels * model.battle.HeroHealth(name.substr(0, 2), model.Now()) / 100;
                if (green > 0)
                    screen.Canvas()(cv::Rect(card.x, kHealthRow - 1, green, 3)).setTo(kHealthGreen);
            }
        }
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        const auto cards = TroopBar(model.army, model.battle);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (CardRect(i).contains(at)) {
                model.battle.selected = cards[i].first;
                return {true, ""};
            }
        }
        return {};
    }

    std::vector<std::string> Events() const override { return {}; }
};

} // namespace

std::unique_ptr<GameLayer> MakeTroopBarLayer()
{
    return std::make_unique<TroopBarLayer>();
}

} // namespace Standin::Game
