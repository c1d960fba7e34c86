// The training panel, drawn around its identifying mark "train_ui_identify" at (x, y) = (140, 482):
// page 0 shows the army, the next pages one training building each (its first unit's icon at slot
// 1 tells which kind). The close button stands at (x + 535, y - 405), the next-page arrow at
// (x + 570, y - 215), unit slot k at (x + 65 + 100 (k - 1), y - 200) and, from k = 6, 100 lower.
// The queue runs from (462, 166) leftwards, 70 pixels a place, each with its red mark and (unless
// the game has none) its cancel button. A click on a slot queues one unit, a press one more every
// 100 ms held; a click on a cancel button or a press of a queue place cancels it. The close button,
// or a tap beside the panel, raises "close".
#include "tools/standin-emulator/game/LayerRegistry.h"

#include <opencv2/imgproc.hpp>

namespace Standin::Game {
namespace {

const cv::Point kMark(140, 482);
const cv::Point kClose = kMark + cv::Point(535, -405);
const cv::Point kArrow = kMark + cv::Point(570, -215);
// The panel's paper; a tap beside it (on the blank point (700, 470), say) closes it.
const cv::Rect kPanel(100, 60, 640, 400);
const cv::Rect kSendReinforcement(445, 195, 80, 40); // the request dialog's send button, around (485, 215)
constexpr int kQueueRow = 166;
constexpr int kQueueFirst = 462;
constexpr int kQueuePitch = 70;
constexpr std::int64_t kMsPerQueuedUnit = 100;
const cv::Scalar kQueueRed(20, 20, 230);
// The row of building icons along the top of the panel.
constexpr int kIconRowLeft = 184;
constexpr int kIconRowRight = 624;
constexpr int kIconRowTop = 66;
constexpr int kIconPitch = 48;

cv::Point SlotPoint(int slot)
{
    return slot <= 5 ? kMark + cv::Point(65 + 100 * (slot - 1), -200) : kMark + cv::Point(65 + 100 * (slot - 6), -100);
}

cv::Rect SlotRect(int slot)
{
    return Around(SlotPoint(slot), {56, 56});
}

int QueueX(std::size_t place)
{
    return kQueueFirst - kQueuePitch * static_cast<int>(place);
}

cv::Rect QueuePlace(std::size_t place)
{
    return {QueueX(place) - 25, 146, 60, 40};
}

cv::Rect CancelButton(std::size_t place)
{
    return {QueueX(place) + 12, 146, 24, 24};
}

// The page's building; none on the army's page.
const TrainingBuilding* PageBuilding(const GameModel& model)
{
    const std::size_t page = model.training.page;
    return page >= 1 && page <= model.army.buildings.size() ? &model.army.buildings[page - 1] : nullptr;
}

const char* PageMark(const TrainingBuilding& building)
{
    switch (building.kind) {
    case TrainingKind::eBarracks: return building.available ? "train_barbarian" : "train_barbarian_gray";
    case TrainingKind::eDarkBarracks: return building.available ? "train_minion" : "train_minion_gray";
    case TrainingKind::eSpellFactory: return "train_lightning";
    case TrainingKind::eDarkSpellFactory: return "train_poison";
    }
    return "train_barbarian";
}

class TrainingLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        cv::Mat& canvas = screen.Canvas();
        canvas(kPanel).setTo(cv::Scalar(150, 170, 190));
        cv::rectangle(canvas, Around(kClose, {36, 36}), cv::Scalar(40, 40, 200), cv::FILLED);
        cv::fillConvexPoly(canvas, std::vector<cv::Point>{kArrow + cv::Point(-14, -18), kArrow + cv::Point(16, 0),
                                                          kArrow + cv::Point(-14, 18)},
                           cv::Scalar(60, 200, 240));
        screen.Draw("train_ui_identify");
        // One icon per training building in the row at the top, then a mark for each one that cannot
        // train now, as many as the row has room for.
        int x = kIconRowLeft;
        for (const TrainingBuilding& b : model.army.buildings) {
            const bool spell = b.kind == TrainingKind::eSpellFactory || b.kind == TrainingKind::eDarkSpellFactory;
            screen.DrawAt(spell ? "train_unit_spell" : "train_unit_barracks", {x, kIconRowTop});
            x += kIconPitch;
        }
        for (const TrainingBuilding& b : model.army.buildings) {
            if (!b.available && x + kIconPitch <= kIconRowRight) {
                screen.DrawAt("train_uint_unavaliable", {x, kIconRowTop});
                x += kIconPitch;
            }
        }
        if (model.army.castle.empty() && model.army.castleFillsAtMs < 0)
            screen.Draw("require_reinforce");
        const TrainingBuilding* building = PageBuilding(model);
        if (!building) {
            if (model.army.CampFull())
                screen.Draw("camp_full_troop");
        } else {
            if (model.army.CampFull())
                screen.Draw("camp_full");
            screen.DrawAt(PageMark(*building), SlotRect(1).tl());
            for (int slot = 2; slot <= 10 && UnitOf(building->kind, slot); ++slot)
                cv::rectangle(canvas, Around(SlotPoint(slot), {48, 48}), cv::Scalar(90 + 12 * slot, 120, 160), cv::FILLED);
            for (std::size_t place = 0; place < building->queue.size(); ++place) {
                canvas(QueuePlace(place)).setTo(cv::Scalar(110, 120, 130));
                canvas(cv::Rect(QueueX(place), kQueueRow - 1, 10, 3)).setTo(kQueueRed);
                if (model.training.cancelButtons)
                    screen.DrawAt("train_cancel", CancelButton(place).tl());
            }
        }
        if (model.training.reinforceDialog) {
            canvas(cv::Rect(300, 150, 370, 120)).setTo(cv::Scalar(220, 230, 240));
            cv::rectangle(canvas, kSendReinforcement, cv::Scalar(60, 170, 60), cv::FILLED);
        }
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t heldMs) const override
    {
        TrainingPanel& panel = model.training;
        if (panel.reinforceDialog) {
            panel.reinforceDialog = false;
            if (kSendReinforcement.contains(at)) {
                model.army.AskReinforcement(model.Now());
                model.journal.Write(model.Now(), "request");
            }
            return {true, ""};
        }
        if (Around(kClose, {40, 40}).contains(at))
            return {true, "close"};
        if (Around(kArrow, {40, 40}).contains(at)) {
            panel.page = (panel.page + 1) % (model.army.buildings.size() + 1);
            return {true, ""};
        }
        if (Datagen::FindSubScene("require_reinforce")->place.contains(at)) {
            panel.reinforceDialog = model.army.castle.empty() && model.army.castleFillsAtMs < 0;
            return {true, ""};
        }
        if (!kPanel.contains(at))
            return {true, "close"};
        const std::size_t building = panel.page - 1;
        if (!PageBuilding(model))
            return {};
        for (std::size_t place = model.army.buildings[building].queue.size(); place-- > 0;) {
            const bool cancel = model.training.cancelButtons && CancelButton(place).contains(at);
            if (cancel || (QueuePlace(place).contains(at) && heldMs >= 500)) {
                model.army.Cancel(building, place, model.village.stores);
                return {true, ""};
            }
        }
        for (int slot = 1; slot <= 10; ++slot) {
            if (SlotRect(slot).contains(at)) {
                const int queued =
                    model.army.Queue(building, slot, 1 + static_cast<int>(heldMs / kMsPerQueuedUnit), model.village.stores);
                if (queued > 0) {
                    const UnitKind& unit = *UnitOf(model.army.buildings[building].kind, slot);
                    model.journal.Write(model.Now(), "train", unit.name, queued, CurrencyName(unit.currency),
                                        queued * unit.cost);
                }
                return {true, ""};
            }
        }
        return {};
    }

    std::vector<std::string> Events() const override { return {"close"}; }
};

} // namespace

std::unique_ptr<GameLayer> MakeTrainingLayer()
{
    return std::make_unique<TrainingLayer>();
}

} // namespace Standin::Game
