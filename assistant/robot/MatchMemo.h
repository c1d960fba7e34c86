#pragma once

#include "assistant/recognition/GameScene.h"
#include "assistant/robot/DataTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>

// What a search of a whole template found, and whether that counts as a match.
struct SMatchOutcome {
    bool found = false; // hits, no more than the count
    std::int32_t number = 0;
    bool merged = false;
};

// The outcomes of the searches of one screenshot, by template and rectangle. The search for a
// target looks for the same buildings in the same places more than once on one base (the mines
// for the owner's activity and again for the combat map, the town hall for each condition), and a
// search of the whole view is the dearest thing done with a screenshot.
class MatchMemo {
public:
    using Search = std::function<SMatchOutcome(SRectList& hits)>;

    // The outcome and hits of the template's search in the rectangle: the search's own when this
    // screen has not been searched so, else what it found then. A screen other than the last one
    // forgets every outcome.
    SMatchOutcome Recall(const std::shared_ptr<const GameScene>& screen, const std::shared_ptr<const GameScene>& tmpl,
                         const Ravelin::SSubSceneInfo& info, const SRect& rect, SRectList& hits, const Search& search);

    // Forgets the screen and its outcomes: its scene is about to be drawn over.
    void Forget();

private:
    // The template by its image, and what of its entry the search depends on: a table reloaded
    // or changed meanwhile is searched anew.
    using Key = std::tuple<const GameScene*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           float, std::int32_t>;
    struct SRemembered {
        // Kept so that no other template takes its image's address while this outcome is kept.
        std::shared_ptr<const GameScene> tmpl;
        SMatchOutcome outcome;
        SRectList hits;
    };

    std::shared_ptr<const GameScene> m_screen;
    std::map<Key, SRemembered> m_outcomes;
};
