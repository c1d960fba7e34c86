// The handlers of the settings market's messages. The lists are shared with the market window,
// so every change is made under the robot's market lock, and nothing else (no log line, no post)
// happens while it is held.

#include "assistant/robot/Robot.h"
#include "assistant/session/SessionGame_Client.h"
#include "engine/log/Logging.h"
#include "protocol/server/OperationCodes.h"
#include "protocol/server/UIRelays.h"

namespace {

enum EMarketList : std::int32_t { eMarketList = 0, eInventoryList = 1, eBillboardList = 2 };

template <class Change>
void ChangeMarket(Robot& robot, Change&& change)
{
    Tamsel::ScopedLock lock(robot.marketLock);
    change();
}

void PostListsChanged(Robot& robot, std::int32_t list, std::int32_t value)
{
    robot.present.Post([&] { return ProtocolGameServer::Relay_MarketListsChanged(list, value); });
}

} // namespace

void SessionGame_Client::On_MarketItemsList(const Ravelin::UploadedSettingInfoList& items)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, items.size());
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    ChangeMarket(*robot, [&] {
        robot->marketList.clear();
        for (const Ravelin::SUploadedSettingInfo& item : items)
            robot->marketList[item.id] = item;
    });
    PostListsChanged(*robot, eMarketList, 0);
}

void SessionGame_Client::On_InventoryChanged(std::int32_t slotCount, const Ravelin::UploadedSettingInfoList& items)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, slotCount);
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    ChangeMarket(*robot, [&] {
        for (const Ravelin::SUploadedSettingInfo& item : items)
            robot->inventory[item.id] = item;
        robot->inventorySlots = slotCount;
    });
    PostListsChanged(*robot, eInventoryList, slotCount);
}

void SessionGame_Client::On_InventoryOperationResult(std::int32_t operation, std::int32_t settingId)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, operation << " " << settingId);
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    ChangeMarket(*robot, [&] {
        if (operation == ProtocolGameServer::eOpRemoveSetting) {
            robot->inventory.erase(settingId);
        } else if (operation == ProtocolGameServer::eOpLike) {
            const auto item = robot->marketList.find(settingId);
            if (item != robot->marketList.end())
                ++item->second.likes;
        }
    });
    robot->present.Post(
        [&] { return ProtocolGameServer::Relay_InventoryOperationResult(operation, settingId); });
}

void SessionGame_Client::On_BillboardItemsList(const Ravelin::BillboardItemList& items)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, items.size());
    Robot* robot = Robot::getSingletonPtr();
    if (!robot)
        return;
    ChangeMarket(*robot, [&] { robot->billboard = items; });
    PostListsChanged(*robot, eBillboardList, 0);
}

void SessionGame_Client::On_InventoryDataDownloaded(const Ravelin::SUploadedSettingData& data)
{
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_DEBUG, "");
    if (Robot* robot = Robot::getSingletonPtr())
        robot->present.Post([&] { return ProtocolGameServer::Relay_InventoryDataDownloaded(data); });
}
