// The clan chat, open along the left: each request shows its text and its Donate button (a join
// request its deny and accept buttons); a tap on Donate opens the donate window for that request
// (event "donate"). The donate window ("donate" layer) shows the troops the army can give; a tap on
// one gives one to the request, a tap left of the window closes it (event "closed").
#include "tools/standin-emulator/game/LayerRegistry.h"

#include <opencv2/imgproc.hpp>

namespace Standin::Game {
namespace {

constexpr int kChatWidth = 300;
constexpr int kFirstTop = 80;
constexpr int kRequestPitch = 110;
// The states read a request's text around its button: from 75 left of the Donate button, and from 30
// left of a join request's deny button, whose accept button stands 100 to the right.
const cv::Rect kDonateButton(200, 0, 72, 28);
const cv::Rect kDenyButton(120, 0, 80, 28);
const cv::Rect kAcceptButton(222, 0, 76, 28);
const cv::Scalar kChatPaper(60, 48, 40);

int TopOf(std::size_t request)
{
    return kFirstTop + kRequestPitch * static_cast<int>(request);
}

cv::Rect Shifted(const cv::Rect& rect, int top)
{
    return {rect.x, top, rect.width, rect.height};
}

std::string TextKey(const GameModel& model, const ChatRequest& request, const std::string& topic)
{
    if (model.english)
        return "eng_" + topic;
    if (request.traditional && Datagen::FindSubScene("cht_" + topic))
        return "cht_" + topic;
    return "cn_" + topic;
}

class ChatLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        cv::Mat& canvas = screen.Canvas();
        canvas(cv::Rect(0, 0, kChatWidth, Datagen::kViewHeight)).setTo(kChatPaper);
        screen.Draw("chat_button_collap");
        for (std::size_t i = 0; i < model.chat.requests.size(); ++i) {
            const ChatRequest& request = model.chat.requests[i];
            const int top = TopOf(i);
            if (request.join) {
                cv::rectangle(canvas, Shifted(kAcceptButton, top), cv::Scalar(60, 170, 60), cv::FILLED);
                // A player may ask to join without a word.
                if (!request.topics.empty())
                    screen.DrawAt(TextKey(model, request, request.topics.front()), {100, top - 52});
                screen.DrawAt("join_clan_deny", {kDenyButton.x, top});
                continue;
            }
            for (std::size_t t = 0; t < request.topics.size(); ++t)
                screen.DrawAt(TextKey(model, request, request.topics[t]), {130, top - 50 + 20 * static_cast<int>(t)});
            screen.DrawAt("donate", {kDonateButton.x, top});
        }
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        for (std::size_t i = 0; i < model.chat.requests.size(); ++i) {
            const int top = TopOf(i);
            if (model.chat.requests[i].join) {
                if (Shifted(kDenyButton, top).contains(at) || Shifted(kAcceptButton, top).contains(at)) {
                    model.chat.Answer(i);
                    return {true, ""};
                }
            } else if (Shifted(kDonateButton, top).contains(at)) {
                model.donateWindow = {i, false};
                return {true, "donate"};
            }
        }
        return {};
    }

    std::vector<std::string> Events() const override { return {"donate"}; }
};

// The catalogue's icon of a troop in the donate window.
std::string ProvideKey(const std::string& troop)
{
    if (troop == "PEKKA")
        return "donate_provide_pekka";
    if (troop == "hogrider")
        return "donate_provide_hog";
    if (troop == "lavahound")
        return "donate_provide_hound";
    return "donate_provide_" + troop;
}

const cv::Rect kWindow(190, 90, 610, 300);
constexpr int kCloseRight = 120;

class DonateLayer final : public GameLayer {
public:
    void Draw(const GameModel& model, Datagen::Screen& screen) const override
    {
        screen.Canvas()(kWindow).setTo(cv::Scalar(200, 210, 220));
        screen.Draw("donate_panel");
        for (const auto& [troop, count] : model.army.troops) {
            if (count > 0 && Datagen::FindSubScene(ProvideKey(troop)))
                screen.Draw(ProvideKey(troop));
        }
    }

    TapResult Tap(GameModel& model, cv::Point at, std::int64_t) const override
    {
        if (at.x < kCloseRight)
            return {true, "closed"};
        for (const auto& [troop, count] : model.army.troops) {
            const Datagen::SubSceneDescription* icon = Datagen::FindSubScene(ProvideKey(troop));
            if (count == 0 || !icon || !icon->place.contains(at))
                continue;
            DonateWindow& window = model.donateWindow;
            const std::size_t before = model.chat.requests.size();
            const bool open = !window.filled && window.request < before && !model.chat.requests[window.request].join;
            // The army forgets a kind given away to the last, and the name with it.
            const int housing = HousingOf(troop);
            if (open && model.army.Take(troop)) {
                model.chat.Donate(window.request, housing);
                model.journal.Write(model.Now(), "donate", troop, housing);
                window.filled = model.chat.requests.size() < before;
            }
            return {true, ""};
        }
        return {};
    }

    std::vector<std::string> Events() const override { return {"closed"}; }
};

} // namespace

std::unique_ptr<GameLayer> MakeChatLayer()
{
    return std::make_unique<ChatLayer>();
}

std::unique_ptr<GameLayer> MakeDonateLayer()
{
    return std::make_unique<DonateLayer>();
}

} // namespace Standin::Game
