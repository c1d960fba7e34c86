#include "assistant/gui/FrameMain.h"

FrameMainSettingRows::SettingHandlers FrameMain::SettingsPageHandlers()
{
    return {wxCommandEventHandler(FrameMain::OnCheckSettingChanged),
            wxCommandEventHandler(FrameMain::OnChoiceSettingChanged),
            wxCommandEventHandler(FrameMain::OnTextSettingChanged)};
}
