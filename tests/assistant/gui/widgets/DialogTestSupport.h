#pragma once

// What the dialogs and secondary windows reach as process-wide instances: the application's
// services, with the standard settings and nothing modified, and a robot that never runs.

#include "assistant/robot/Robot.h"
#include "assistant/settings/ApplicationServices.h"

#include <cstdint>
#include <vector>

// The harness answers every modal run itself, so a test shows the dialog modelessly in its place:
// the dialog believes it runs modally, and ending the run records the result and hides it, as
// the end of a modal loop would.
template <class Dialog>
class ModalRun : public Dialog {
public:
    using Dialog::Dialog;

    void StartRun()
    {
        m_running = true;
        this->Show();
    }
    bool IsModal() const override { return m_running; }
    void EndModal(int code) override
    {
        m_running = false;
        this->SetReturnCode(code);
        this->Hide();
    }

private:
    bool m_running = false;
};

struct DialogTestWorld {
    DialogTestWorld()
    {
        app.ResetSettings();
        app.settingsModified = false;
    }

    // The ids of the messages posted to the robot since the last call.
    std::vector<std::uint32_t> TakePostedMessageIds()
    {
        std::vector<std::uint32_t> ids;
        for (Tamsel::PacketPtr packet; robot.uiQueue.Pop(packet);)
            ids.push_back(packet->GetMessageId());
        return ids;
    }

    ApplicationServices app;
    Robot robot;
};
