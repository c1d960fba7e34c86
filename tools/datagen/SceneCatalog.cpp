#include "tools/datagen/SceneCatalog.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

namespace Datagen {
namespace {

const cv::Rect kFrame(0, 0, kFrameWidth, kFrameHeight);
const cv::Rect kView(0, 0, kFrameWidth, kViewHeight);
constexpr int kMargin = 8;
// The donate window's title; the troop icons are placed from its centre.
const cv::Rect kDonatePanel(200, 96, 240, 32);
constexpr int kProvideIcon = 48;

cv::Rect Around(const cv::Rect& place, int margin)
{
    return cv::Rect(place.x - margin, place.y - margin, place.width + 2 * margin, place.height + 2 * margin) & kFrame;
}

// A template searched for around its own place.
SubSceneDescription At(std::string key, std::string screen, Art art, cv::Rect place, int margin = kMargin)
{
    SubSceneDescription desc;
    desc.key = std::move(key);
    desc.screen = std::move(screen);
    desc.art = art;
    desc.place = place;
    desc.searchArea = Around(place, margin);
    return desc;
}

// A template searched for in a larger area, where it may show several times.
SubSceneDescription In(std::string key, std::string screen, Art art, cv::Rect place, cv::Rect area, int count)
{
    SubSceneDescription desc = At(std::move(key), std::move(screen), art, place);
    desc.searchArea = area | place;
    desc.count = count;
    return desc;
}

SubSceneDescription Localised(SubSceneDescription desc)
{
    desc.locale = true;
    return desc;
}

SubSceneDescription Christmas(SubSceneDescription desc)
{
    desc.xmas = true;
    return desc;
}

void Add(std::vector<SubSceneDescription>& descriptions, std::initializer_list<SubSceneDescription> more)
{
    descriptions.insert(descriptions.end(), more.begin(), more.end());
}

// The emulator's own screens and bar, the village and its dialogs.
void AddEmulatorAndVillage(std::vector<SubSceneDescription>& s)
{
    Add(s, {
        At("show_bs_desktop", "bar", Art::eIcon, {376, 613, 48, 40}),
        At("show_bs_task_list", "bar", Art::eIcon, {476, 613, 48, 40}),
        Christmas(At("COCLogo", "desktop", Art::eIcon, {120, 120, 64, 64})),
        At("COCLogo_kpzs", "desktop", Art::eIcon, {224, 120, 64, 64}),
        At("coc_logo_bs0931", "desktop", Art::eIcon, {328, 120, 64, 64}),
        At("coc_logo_task", "tasklist", Art::eButton, {240, 180, 160, 48}),
        At("task_remove_cn", "tasklist", Art::eButton, {360, 400, 96, 36}),
        At("task_remove_eng", "tasklist", Art::eButton, {360, 400, 96, 36}),

        Christmas(At("start_match", "village", Art::eButton, {24, 500, 96, 64})),
        At("attack_label", "village", Art::eLabel, {32, 568, 80, 20}, 8),
        Christmas(At("train_ui_button", "village", Art::eButton, {136, 508, 64, 56})),
        Christmas(Localised(At("shop_label", "village", Art::eLabel, {708, 568, 80, 20}, 8))),
        At("chat_button", "village", Art::eIcon, {8, 240, 32, 72}, 8),
        At("chat_button_collap", "chat", Art::eIcon, {296, 240, 24, 72}, 4),
        At("under_attack_confirm", "attackreport", Art::eButton, {320, 440, 160, 48}),
        At("require_reinforce", "training", Art::eButton, {560, 470, 120, 32}),
        At("shield_is_active", "dialog", Art::eDialog, {300, 260, 200, 48}),
        At("goto_shop", "dialog", Art::eButton, {340, 380, 120, 40}),
        At("use_gem_confirm", "dialog", Art::eButton, {340, 380, 120, 40}),
        At("generic_dialog_confirm", "dialog", Art::eButton, {340, 440, 120, 40}),
        At("upgrade_building_confirm_gold", "dialog", Art::eButton, {440, 440, 120, 40}),
        At("upgrade_building_confirm_elixir", "dialog", Art::eButton, {440, 440, 120, 40}),
        At("upgrade_building_confirm_darkelixir", "dialog", Art::eButton, {440, 440, 120, 40}),
    });

    // The dialogs of the abnormal screens, all in the middle; their button lies below the text.
    for (const char* key : {"abnormal_needrest", "abnormal_disconnected", "abnormal_not_active",
                            "abnormal_connect_failed", "abnormal_login_failed", "abnormal_synchronize",
                            "abnormal_score", "abnormal_anotherdevice", "abnormal_maintenance",
                            "abnormal_coc_stopped"})
        s.push_back(Localised(At(key, "dialog", Art::eDialog, {280, 232, 240, 56})));

    // Pop-ups of the market builds.
    Add(s, {
        At("GuoPanAds_Close", "ads", Art::eIcon, {700, 60, 32, 32}),
        At("Lenovo_Close", "ads", Art::eIcon, {720, 40, 32, 32}),
        At("Anzhi_Adv", "ads", Art::eLabel, {20, 300, 96, 32}),
        At("Baidu_Adv", "ads", Art::eButton, {200, 500, 120, 40}),
        At("Baidu_Login", "ads", Art::eDialog, {320, 200, 160, 40}),
    });

    Add(s, {
        Localised(At("under_attack", "attacked", Art::eDialog, {280, 160, 240, 56})),
        At("under_attack_backhome", "attacked", Art::eButton, {300, 480, 200, 48}),
        At("under_attack_end_woman", "attacked", Art::eIcon, {360, 360, 80, 80}),
    });

    // The menu of a selected building, along the bottom.
    const cv::Rect menu(160, 500, 620, 100);
    const auto slot = [](int i) { return cv::Rect(176 + 80 * i, 520, 64, 64); };
    Add(s, {
        In("building_info", "menu", Art::eIcon, slot(0), menu, 1),
        In("upgrade_building", "menu", Art::eIcon, slot(1), menu, 1),
        In("boost", "menu", Art::eIcon, slot(2), menu, 1),
        In("boost_same", "menu", Art::eIcon, slot(3), menu, 1),
        In("reload_traps", "menu", Art::eIcon, slot(4), menu, 1),
        In("reload_xbow", "menu", Art::eIcon, slot(5), menu, 1),
        In("reload_infeno", "menu", Art::eIcon, slot(6), menu, 1),
    });
    for (int level = 6; level <= 10; ++level)
        s.push_back(In("upgrade_wall_gold_" + std::to_string(level), "menu", Art::eIcon, slot(1), menu, 1));
    for (int level = 8; level <= 10; ++level)
        s.push_back(In("upgrade_wall_elixir_" + std::to_string(level), "menu", Art::eIcon, slot(2), menu, 1));
}

// The attack: the search, the battle, its troop bar and its result.
void AddAttack(std::vector<SubSceneDescription>& s)
{
    Add(s, {
        At("find_a_match", "attackpanel", Art::eButton, {100, 380, 160, 64}),
        At("match_next", "matching", Art::eButton, {664, 470, 120, 56}),
        At("available_loot_de", "matching", Art::eIcon, {16, 134, 20, 20}, 6),
        // The loot panel's gold line has its icon on every base, with or without dark elixir.
        At("available_loot_gold_icon", "matching", Art::eIcon, {16, 62, 20, 20}, 6),
        // Above the troop bar's counts, which start at row 529.
        At("combat_abort", "combat", Art::eButton, {24, 470, 96, 40}),
        At("combat_give_up", "combat", Art::eButton, {24, 470, 96, 40}),
        At("combat_one_star", "combat", Art::eLabel, {680, 470, 80, 28}),
        At("combat_end", "result", Art::eButton, {330, 520, 140, 48}),
        Localised(At("combat_result_success", "result", Art::eDialog, {300, 40, 200, 48})),
        At("combat_result_darkelixir", "result", Art::eIcon, {280, 242, 28, 28}, 8),
    });

    // The troop bar: cards in the bottom rows, their counts in rows 529 to 548 above them. A card is
    // as wide as the count "x200" drawn above it.
    const cv::Rect bar(0, 548, kFrameWidth, 52);
    const char* cards[] = {"barbarian", "archer",   "giant",     "goblin", "wallbreaker", "balloon", "wizard",
                           "healer",    "dragon",   "PEKKA",     "minion", "minion_big",  "hogrider", "valkyrie",
                           "golem",     "witch",    "lavahound", "bk",     "aq",          "bk_large", "aq_large",
                           "castle",    "lightning", "rage",     "healing"};
    int index = 0;
    for (const char* card : cards) {
        const std::string name(card);
        const cv::Rect place(4 + kCardPitch * (index++ % 14), kCardTop, kCardWidth, 44);
        // The castle's icon also shows on a card of another colour, which the bar tells apart by
        // its light-blue band.
        const bool castle = name == "castle";
        s.push_back(In("combat_icon_" + name, "combat", castle ? Art::eCastleCard : Art::eIcon, place, bar, castle ? 2 : 1));
    }
}

// The training panel, the clan chat and the donate window.
void AddPanels(std::vector<SubSceneDescription>& s)
{
    // The panel's points follow from the centre of "train_ui_identify", (140, 482): unit slot 1 at
    // (205, 282), the queue from (462, 166) leftwards 70 pixels a place with a cancel button beside
    // each, the building icons in a row along the top.
    const cv::Rect firstSlot(177, 254, 56, 56);
    const cv::Rect buildings(180, 60, 440, 52);
    Add(s, {
        At("train_ui_identify", "training", Art::eLabel, {100, 470, 80, 24}),
        At("train_barbarian", "training", Art::eIcon, firstSlot),
        At("train_barbarian_gray", "training", Art::eIcon, firstSlot),
        At("train_minion", "training", Art::eIcon, firstSlot),
        At("train_minion_gray", "training", Art::eIcon, firstSlot),
        At("train_lightning", "training", Art::eIcon, firstSlot),
        At("train_poison", "training", Art::eIcon, firstSlot),
        In("train_cancel", "training", Art::eIcon, {474, 146, 24, 24}, {180, 140, 330, 50}, 5),
        In("train_unit_barracks", "training", Art::eIcon, {200, 66, 40, 40}, buildings, 6),
        In("train_unit_spell", "training", Art::eIcon, {248, 66, 40, 40}, buildings, 2),
        In("train_uint_unavaliable", "training", Art::eIcon, {296, 66, 40, 40}, buildings, 6),
        At("camp_full", "training", Art::eLabel, {300, 200, 200, 32}),
        At("camp_full_troop", "training", Art::eLabel, {300, 200, 200, 32}),
    });

    const cv::Rect chat(0, 0, 300, kViewHeight);
    Add(s, {
        In("donate", "chat", Art::eButton, {200, 80, 72, 28}, chat, 8),
        In("join_clan_deny", "chat", Art::eButton, {200, 300, 80, 28}, chat, 4),
        At("donate_panel", "donate", Art::eLabel, kDonatePanel),
    });
    const char* requests[] = {
        "cn_donate_air",        "cn_donate_anything",  "cn_donate_anything_2", "cn_donate_anything_3",
        "cn_donate_anything_4", "cn_donate_archer",    "cn_donate_archer_mm",  "cn_donate_archer_mm_2",
        "cn_donate_balloon",    "cn_donate_barbarian", "cn_donate_barbarian_2", "cn_donate_defense",
        "cn_donate_dragon",     "cn_donate_farming",   "cn_donate_giant",      "cn_donate_giant_2",
        "cn_donate_goblin",     "cn_donate_golem",     "cn_donate_healer",     "cn_donate_hog",
        "cn_donate_hound",      "cn_donate_longRange", "cn_donate_minion",     "cn_donate_minion_2",
        "cn_donate_no_allbut",  "cn_donate_no_clanwa_2", "cn_donate_no_clanwar", "cn_donate_no_clanwar_2",
        "cn_donate_pekka",      "cn_donate_star",      "cn_donate_valkyrie",   "cn_donate_wallbreaker",
        "cn_donate_witch",      "cn_donate_wizard",    "cht_donate_air",       "cht_donate_balloon",
        "cht_donate_barbarian", "cht_donate_dragon",   "cht_donate_farming",   "cht_donate_golem",
        "cht_donate_hog",       "cht_donate_longRange", "cht_donate_minion",   "cht_donate_minion_2",
        "cht_donate_wallbreaker", "eng_donate_air",    "eng_donate_anything",  "eng_donate_anything_2",
        "eng_donate_anything_3", "eng_donate_archer",  "eng_donate_balloon",   "eng_donate_barbarian",
        "eng_donate_defense",   "eng_donate_dragon",   "eng_donate_farming",   "eng_donate_giant",
        "eng_donate_goblin",    "eng_donate_golem",    "eng_donate_healer",    "eng_donate_hog",
        "eng_donate_hound",     "eng_donate_longRange", "eng_donate_minion",   "eng_donate_no_allbut",
        "eng_donate_no_clanwar", "eng_donate_pekka",   "eng_donate_star",      "eng_donate_valkyrie",
        "eng_donate_wallbreaker", "eng_donate_witch",  "eng_donate_wizard",    "cn_join_clan_quillfern",
        "cn_join_clan_quillfern_2", "eng_join_clan_quillfern"};
    for (const char* key : requests)
        s.push_back(In(key, "chat", Art::eLabel, {16, 84, 160, 16}, chat, 8));

    // The troop icons lie at the donate states' offsets from the window's centre (the centre of
    // "donate_panel"): seven to a row, 75 pixels apart, rows 90 pixels apart from 50 below it.
    const char* provided[] = {"barbarian", "archer", "giant", "goblin", "wallbreaker", "balloon", "wizard", "healer",
                              "dragon",    "pekka",  "minion", "hog",   "valkyrie",    "golem",   "witch",  "hound"};
    const cv::Point centre = (kDonatePanel.tl() + kDonatePanel.br()) / 2;
    const cv::Rect window(centre.x - 40, centre.y + 16, kFrameWidth - (centre.x - 40), 268);
    int index = 0;
    for (const char* troop : provided) {
        const cv::Point at = centre + cv::Point(75 * (index % 7), 50 + 90 * (index / 7));
        ++index;
        const cv::Rect place(at.x - kProvideIcon / 2, at.y - kProvideIcon / 2, kProvideIcon, kProvideIcon);
        s.push_back(In(std::string("donate_provide_") + troop, "donate", Art::eIcon, place, window, 1));
    }
}

// A base's walls: the search takes a level for the base's walls only past 100 pieces of one image.
constexpr int kMostWallPieces = 250;

// Buildings, walls and decorations, searched for on the whole view. Their default places lay them
// out side by side, a gallery in which each can be found.
void AddBase(std::vector<SubSceneDescription>& s)
{
    struct Kind {
        std::vector<std::string> keys;
        int side;
        int count;
    };
    const auto numbered = [](const std::string& prefix, int first, int last, const std::string& suffix = "") {
        std::vector<std::string> keys;
        for (int n = first; n <= last; ++n)
            keys.push_back(prefix + std::to_string(n) + suffix);
        return keys;
    };
    const auto join = [](std::initializer_list<std::vector<std::string>> lists) {
        std::vector<std::string> keys;
        for (const auto& list : lists)
            keys.insert(keys.end(), list.begin(), list.end());
        return keys;
    };
    std::vector<std::string> xbows;
    for (int n = 1; n <= 4; ++n) {
        for (const char* side : {"_ground", "_left", "_right"})
            xbows.push_back("xbow_" + std::to_string(n) + side);
    }
    const std::vector<Kind> kinds = {
        {{"th_10", "th_10_bottom", "th_9", "th_9_2", "th_9_bottom", "th_8", "th_8_bottom", "th_7", "th_4_5_6"}, 44, 1},
        {{"camp_6", "camp_7", "camp_8"}, 44, 4},
        {join({numbered("mine_gold_", 8, 12), numbered("mine_elixir_", 8, 12), {"mine_e_11", "mine_e_12", "mine_e_12_2"}}),
         36, 10},
        {numbered("mine_darkelixir_", 1, 3), 36, 3},
        {join({{"storage_gold", "storage_elixir", "storage_elixir_empty"}, numbered("storage_darkelixir_", 1, 6)}), 40, 6},
        {join({numbered("wizard_", 6, 8), numbered("mortar_", 6, 8), numbered("inferno_", 1, 3), xbows}), 36, 6},
        {{"wall_6_l",  "wall_6_r",  "wall_7",    "wall_7_l",  "wall_7_r",    "wall_8",      "wall_8_l",  "wall_8_r",
          "wall_9_c",  "wall_9_l",  "wall_9_r",  "wall_10_c", "wall_10_l",   "wall_10_r",   "wall_11_c", "wall_11_l",
          "wall_11_r", "wall_11_l_2", "wall_11_r_2", "wall_12_c", "wall_12_l", "wall_12_r"},
         16, kMostWallPieces},
        {{"deco_bush", "deco_mushroom", "deco_stone", "deco_stone2", "deco_stone3", "deco_stone4", "deco_tree1",
          "deco_tree2", "deco_tree3", "deco_trunk", "deco_trunk2", "deco_tomb", "combat_dead_fish"},
         24, 20},
        {{"gather_gold", "gather_gold_1", "gather_elixir", "gather_elixir_1", "gather_darkelixir"}, 28, 30},
    };
    // The search tells wizard towers of levels 6 and 7 by the mean colour down their middle.
    const std::map<std::string, cv::Scalar> spines = {{"wizard_6", cv::Scalar(105, 48, 125)},
                                                      {"wizard_7", cv::Scalar(95, 35, 56)}};
    constexpr int kGap = 10;
    int x = kGap;
    int y = 56;
    int rowHeight = 0;
    for (const Kind& kind : kinds) {
        for (const std::string& key : kind.keys) {
            if (x + kind.side + kGap > kFrameWidth) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            s.push_back(In(key, "base", Art::eBuilding, {x, y, kind.side, kind.side}, kView, kind.count));
            if (const auto spine = spines.find(key); spine != spines.end())
                s.back().spine = spine->second;
            x += kind.side + kGap;
            rowHeight = std::max(rowHeight, kind.side);
        }
    }
}

std::vector<SubSceneDescription> BuildSubScenes()
{
    std::vector<SubSceneDescription> descriptions;
    AddEmulatorAndVillage(descriptions);
    AddAttack(descriptions);
    AddPanels(descriptions);
    AddBase(descriptions);
    return descriptions;
}

// Village numbers: white on the dark bars of the top corners.
const cv::Scalar kWhite(255, 255, 255);
const cv::Scalar kBar(48, 40, 36);
const GlyphStyle kVillageStyle{cv::FONT_HERSHEY_SIMPLEX, 0.7, 2};
const GlyphStyle kSmallStyle{cv::FONT_HERSHEY_SIMPLEX, 0.5, 1};
const GlyphStyle kLargeStyle{cv::FONT_HERSHEY_DUPLEX, 0.7, 2};
const GlyphStyle kForceStyle{cv::FONT_HERSHEY_DUPLEX, 0.7, 2};

NumberAreaDescription Area(std::string key, std::string screen, cv::Rect area, Preparation preparation,
                           GlyphStyle style, cv::Scalar ink = kWhite, cv::Scalar paper = kBar)
{
    return {std::move(key), std::move(screen), area, preparation, style, ink, paper, false};
}

NumberAreaDescription Force(NumberAreaDescription desc)
{
    desc.force = true;
    return desc;
}

std::vector<NumberAreaDescription> BuildNumberAreas()
{
    // The preparations differ on purpose, so that every step of the reader's preparation is used.
    const Preparation standard{2.0, 1.0, 220, 10, false};
    const Preparation unscaled{1.0, 1.0, 150, 10, false};
    const Preparation contrasted{2.0, 1.5, 200, 10, false};
    const Preparation noiseKept{2.0, 1.0, 180, 0, false};
    const Preparation inverted{2.0, 1.0, 150, 10, true};
    // Thin strokes stay grey after scaling: a lower threshold keeps them.
    const Preparation thin{2.0, 1.0, 120, 10, false};
    // Bold digits set tight keep their grey edges, so that no gap inside a number reads as a blank.
    const Preparation bold{2.0, 1.0, 100, 10, false};
    // The result screen writes dark digits on its light scroll; inverted they read as the others.
    const cv::Scalar darkInk(40, 30, 20);
    const cv::Scalar scroll(200, 226, 236);
    return {
        Area("my_gold", "village", {620, 20, 160, 28}, standard, kVillageStyle),
        Area("my_elixr", "village", {620, 60, 160, 28}, standard, kVillageStyle),
        Area("my_darkelixr", "village", {620, 100, 160, 28}, standard, kVillageStyle),
        Area("my_gems", "village", {660, 140, 120, 28}, standard, kVillageStyle),
        Area("my_trophy_20150415", "village", {60, 20, 100, 28}, contrasted, kVillageStyle),
        Area("free_worker_count", "village", {400, 16, 90, 28}, unscaled, kLargeStyle),
        Area("my_gold_combat", "combat", {610, 24, 170, 28}, noiseKept, kVillageStyle),
        Area("my_elixir_combat", "combat", {610, 60, 170, 28}, noiseKept, kVillageStyle),
        Area("my_darkelixir_combat", "combat", {610, 96, 170, 28}, noiseKept, kVillageStyle),
        Area("loot_gold", "result", {310, 170, 190, 28}, inverted, kVillageStyle, darkInk, scroll),
        Area("loot_elixir", "result", {310, 206, 190, 28}, inverted, kVillageStyle, darkInk, scroll),
        Area("loot_darkelixir", "result", {310, 242, 190, 28}, inverted, kVillageStyle, darkInk, scroll),
        Area("loot_cups", "result", {310, 278, 190, 28}, inverted, kVillageStyle, darkInk, scroll),
        Area("bonus_gold", "result", {520, 170, 140, 28}, inverted, kVillageStyle, darkInk, scroll),
        Area("bonus_darkelixir", "result", {520, 242, 140, 28}, inverted, kVillageStyle, darkInk, scroll),
        Area("available_loot_gold", "matching", {40, 60, 160, 28}, unscaled, kLargeStyle),
        Area("available_loot_elixir", "matching", {40, 96, 160, 28}, unscaled, kLargeStyle),
        Area("available_loot_darkelixir", "matching", {40, 132, 160, 28}, unscaled, kLargeStyle),
        Area("available_loot_cups", "matching", {40, 168, 90, 28}, unscaled, kLargeStyle),
        Area("available_loot_cups_no_de", "matching", {40, 132, 90, 28}, unscaled, kLargeStyle),
        Area("one_match_cost", "attackpanel", {120, 448, 120, 24}, thin, kSmallStyle),
        // The camp count "160 / 200": the bold reader takes only glyphs taller than three quarters of
        // the area, so the area is hardly taller than the digits.
        Force(Area("training_troop_count", "training", {300, 108, 190, 22}, bold, kForceStyle)),
        Force(Area("training_troop_count_eng", "training", {300, 108, 190, 22}, bold, kForceStyle)),
        // Wide enough for the costs of the highest walls, "4 000 000".
        Area("upgrade_building_gold_elixir_confirm", "dialog", {430, 400, 190, 28}, standard, kVillageStyle),
        Area("upgrade_building_darkelixir_confirm", "dialog", {430, 400, 190, 28}, standard, kVillageStyle),
        Area("combat_icon_troop_count", "combat", {0, kCountTop, kFrameWidth, kCountHeight}, thin, kSmallStyle),
    };
}

std::vector<SoundDescription> BuildSounds()
{
    return {
        {"find_darkelixir", false, 660},
        {"find_opponent", true, 880},
        {"find_sheep", false, 990},
        {"find_town_hall", false, 1100},
        {"find_town_hall_outside", false, 1320},
    };
}

template <class Description>
const Description* FindByKey(const std::vector<Description>& descriptions, std::string_view key)
{
    const auto found = std::find_if(descriptions.begin(), descriptions.end(),
                                    [key](const Description& desc) { return desc.key == key; });
    return found == descriptions.end() ? nullptr : &*found;
}

} // namespace

const std::vector<SubSceneDescription>& SubScenes()
{
    static const std::vector<SubSceneDescription> descriptions = BuildSubScenes();
    return descriptions;
}

const std::vector<NumberAreaDescription>& NumberAreas()
{
    static const std::vector<NumberAreaDescription> descriptions = BuildNumberAreas();
    return descriptions;
}

const std::vector<SoundDescription>& Sounds()
{
    static const std::vector<SoundDescription> descriptions = BuildSounds();
    return descriptions;
}

const SubSceneDescription* FindSubScene(std::string_view key)
{
    return FindByKey(SubScenes(), key);
}

const NumberAreaDescription* FindNumberArea(std::string_view key)
{
    return FindByKey(NumberAreas(), key);
}

} // namespace Datagen
