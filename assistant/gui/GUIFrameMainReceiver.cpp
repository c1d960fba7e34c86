#include "assistant/gui/GUIFrameMain.h"

// The messages of the UI protocol whose effect on the window is not written yet: the window takes
// them from its queue and shows nothing for them. The log lines are shown (GUIFrameMainPresent.cpp).

void GUIFrameMain::On_RobotRunningChanged(bool) {}
void GUIFrameMain::On_BSVisibleChanged(bool) {}
void GUIFrameMain::On_RobotPausedChanged(bool) {}
void GUIFrameMain::On_StatsUpdated(const UIStatsRecord&) {}
void GUIFrameMain::On_OperationResult(std::int32_t, bool, const Tamsel::String&) {}
void GUIFrameMain::On_AccountInfoChanged() {}
void GUIFrameMain::On_ResponseOperationHistory(Tamsel::Packet&) {}
void GUIFrameMain::On_ClearPickedBuilding(std::int32_t) {}
void GUIFrameMain::On_BulletinMsg(const Tamsel::String&, std::int32_t) {}
void GUIFrameMain::On_MarketListsChanged(std::int32_t, std::int32_t) {}
void GUIFrameMain::On_InventoryOperationResult(std::int32_t, std::int32_t) {}
void GUIFrameMain::On_InventoryDataDownloaded(Tamsel::Packet&) {}
