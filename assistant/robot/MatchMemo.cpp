#include "assistant/robot/MatchMemo.h"

SMatchOutcome MatchMemo::Recall(const std::shared_ptr<const GameScene>& screen,
                                const std::shared_ptr<const GameScene>& tmpl, const Ravelin::SSubSceneInfo& info,
                                const SRect& rect, SRectList& hits, const Search& search)
{
    if (m_screen != screen) {
        m_outcomes.clear();
        m_screen = screen;
    }
    const Key key{tmpl.get(), rect.left, rect.top, rect.right, rect.bottom, info.method, info.degree, info.count};
    if (const auto known = m_outcomes.find(key); known != m_outcomes.end()) {
        hits = known->second.hits;
        return known->second.outcome;
    }
    const SMatchOutcome outcome = search(hits);
    m_outcomes.emplace(key, SRemembered{tmpl, outcome, hits});
    return outcome;
}

void MatchMemo::Forget()
{
    m_outcomes.clear();
    m_screen.reset();
}
