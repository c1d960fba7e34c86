#include "tests/assistant/gui/harness/GuiTest.h"
#include "tests/assistant/gui/pages/ProbeFrame.h"

#include <gtest/gtest.h>

using GuiTest::WindowPtr;

namespace {

struct BoolBinding {
    wxCheckBox* control;
    bool* member;
};

struct IndexBinding {
    wxChoice* control;
    int* member;
};

std::vector<BoolBinding> CheckBindings(ProbeFrame& f)
{
    auto& o = f.Overview();
    auto& d = f.Donate();
    return {
        {o.m_checkAutoGather, &o.m_autoGather},
        {o.m_checkAutoDonate, &o.m_autoDonate},
        {o.m_checkAutoRequireReinforcement, &o.m_autoRequireReinforce},
        {o.m_checkTrainingTroops, &o.m_trainningTroops},
        {o.m_checkSoundAlert, &o.m_soundAlert},
        {o.m_checkPlaySoundBeforeCombat, &o.m_playSoundBeforeCombat},
        {d.m_checkAlwaysOpenChatPanel, &d.m_donateAlwaysCheck},
        {d.m_checkSkipRequestWithClan, &d.m_donateNoForClan},
        {d.m_checkSkipRequestWithNo, &d.m_donateNoForAllBut},
        {d.m_checkHandleJoinClanRequest, &d.m_handleJoinClanRequest},
    };
}

std::vector<IndexBinding> ChoiceBindings(ProbeFrame& f)
{
    auto& o = f.Overview();
    return {
        {f.Header().m_choiceCOCClient, &f.Header().m_cocClient},
        {o.m_choiceLevel, &o.m_specialistLevel},
        {o.m_choiceStage, &o.m_specialistStage},
        {o.m_choicePrefer, &o.m_specialistPrefer},
        {f.Donate().m_choiceHandleType, &f.Donate().m_handleType},
    };
}

} // namespace

// One transfer on the frame reaches every bound member of every page, both ways.
TEST(FrameMainTransfer, OneTransferReachesEveryBoundMember)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    const auto checks = CheckBindings(*frame);
    const auto choices = ChoiceBindings(*frame);

    for (size_t i = 0; i < checks.size(); ++i)
        *checks[i].member = i % 2 == 0;
    for (size_t i = 0; i < choices.size(); ++i)
        *choices[i].member = static_cast<int>((i + 1) % choices[i].control->GetCount());
    frame->Overview().m_startTime = "2015-11-28 10:00:00";
    ASSERT_TRUE(frame->TransferDataToWindow());

    for (size_t i = 0; i < checks.size(); ++i)
        EXPECT_EQ(checks[i].control->GetValue(), i % 2 == 0) << checks[i].control->GetLabel();
    for (const auto& c : choices)
        EXPECT_EQ(c.control->GetSelection(), *c.member) << c.control->GetString(0);
    EXPECT_EQ(frame->Overview().m_textStartTime->GetValue(), "2015-11-28 10:00:00");

    for (const auto& c : checks)
        c.control->SetValue(!c.control->GetValue());
    for (const auto& c : choices)
        c.control->SetSelection((c.control->GetSelection() + 1) % c.control->GetCount());
    frame->Overview().m_textStartTime->ChangeValue("later");
    ASSERT_TRUE(frame->TransferDataFromWindow());

    for (size_t i = 0; i < checks.size(); ++i)
        EXPECT_EQ(*checks[i].member, i % 2 != 0) << checks[i].control->GetLabel();
    for (size_t i = 0; i < choices.size(); ++i)
        EXPECT_EQ(*choices[i].member,
                  static_cast<int>((i + 2) % choices[i].control->GetCount()))
            << choices[i].control->GetString(0);
    EXPECT_EQ(frame->Overview().m_startTime, "later");
}

// The three match modes form one group: selecting one clears the others, in the window and in
// the members after a transfer.
TEST(FrameMainTransfer, MatchModesAreExclusive)
{
    WindowPtr<ProbeFrame> frame(new ProbeFrame);
    auto& o = frame->Overview();
    const struct {
        wxRadioButton* radio;
        bool* member;
    } modes[] = {{o.m_radioDontMatch, &o.m_noMatch},
                 {o.m_radioMatchOnly, &o.m_matchOnly},
                 {o.m_radioMatchAndCombat, &o.m_matchCombat}};

    for (const auto& chosen : modes) {
        chosen.radio->SetValue(true);
        ASSERT_TRUE(frame->TransferDataFromWindow());
        for (const auto& mode : modes) {
            EXPECT_EQ(mode.radio->GetValue(), &mode == &chosen) << mode.radio->GetLabel();
            EXPECT_EQ(*mode.member, &mode == &chosen) << mode.radio->GetLabel();
        }
    }

    o.m_noMatch = false;
    o.m_matchOnly = true;
    o.m_matchCombat = false;
    ASSERT_TRUE(frame->TransferDataToWindow());
    EXPECT_TRUE(o.m_radioMatchOnly->GetValue());
    EXPECT_FALSE(o.m_radioDontMatch->GetValue());
    EXPECT_FALSE(o.m_radioMatchAndCombat->GetValue());
}
