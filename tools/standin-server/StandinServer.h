#pragma once

#include "network/ILinkEventHandler.h"
#include "network/proactor/NetworkProactor.h"
#include "protocol/server/ServerRecords.h"
#include "tools/standin-server/AccountStore.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class StandinLink;

struct SStandinOptions {
    std::string host = "127.0.0.1";
    // 0: any free port; the one taken is reported.
    std::uint16_t plainPort = 8115;
    std::uint16_t securePort = 8116;
    // Empty: accounts live in memory only.
    std::string accountsFile;
    // The JSON data table sent with every login; empty: none.
    std::string dataTableFile;
};

// The game server as the assistant sees it, on loopback: a plain and an encrypted service on the
// completion-port engine, accounts, the answers of the protocol, and faults on command.
//
// What happens is reported as one line each through the report function ("link 3 open",
// "recv Login player01", ...), so that a test or a person at the console can follow it. Commands
// arrive as lines too (Command); they act on every open link.
//
// Threads: links run on the engine's threads, commands on the caller's; the link table, the
// script and the market lists are guarded by the server's lock, the accounts by their own.
class StandinServer : public Network::ILinkEventHandlerManager {
public:
    using Report = std::function<void(const std::string&)>;

    StandinServer(SStandinOptions options, Report report);
    ~StandinServer() override;
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // The engine, both services and their listeners. Reports "plain <port>", "secure <port>",
    // "fingerprint <hex>" and "ready". False, after a report line naming the cause, on failure.
    bool Start();
    void Stop();

    // One command line; false for "quit". An unknown command is reported, not fatal.
    bool Command(const std::string& line);

    // ILinkEventHandlerManager
    Network::LinkEventHandlerPtr CreateLinkEventHandler(Network::ServiceInfo* service,
                                                        Network::INetworkSession* session) override;
    bool OnTimer(Network::IEventHandler*) override { return true; }
    void OnSignal(Network::IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(Network::ServiceInfo*) override {}
    void OnExit() override {}

    // For the links.
    void Say(const std::string& line) { m_report(line); }
    AccountStore& Accounts() { return m_accounts; }
    void OnLinkClosed(StandinLink* link);
    // The refusal scripted for the next login, taken once.
    std::optional<Tamsel::String> TakeLoginRefusal();
    bool IsStalled() const { return m_stalled.load(); }
    bool IsDropSchemeBroken() const { return m_brokenDropScheme.load(); }
    // Whether the attack report that just came is to be withheld, taken once.
    bool TakeWithheldReport() { return m_withholdReport.exchange(false); }
    // The service a new encrypted connection goes to: the one with the reported key, or while
    // the wrong-key fault is on, one with a key of its own.
    Network::ServiceInfo* SecureServiceForNewLink() const;
    const Tamsel::String& CompressedDataTable() const { return m_dataTable; }

    // The settings market, shared by every link.
    Ravelin::UploadedSettingInfoList MarketItems(bool filter, std::int32_t townHall) const;
    Ravelin::BillboardItemList Billboard() const;
    std::int32_t AddSetting(Ravelin::SUploadedSettingInfo info, Ravelin::SUploadedSettingData data);
    void AddBillboardItem(Ravelin::SBillboardItem item);
    // Applies an inventory operation to the market; false for an unknown setting.
    bool ApplyInventoryOperation(std::int32_t settingId, std::int32_t operation,
                                 std::optional<Ravelin::SUploadedSettingData>& downloaded);

private:
    bool _Listen(std::uint16_t port, std::function<Network::ServiceInfo*()> service, const char* label);
    // Hands every accepted connection to a new session of the service the function names.
    void _AcceptLoop(int socket, const std::function<Network::ServiceInfo*()>& service);
    bool _LoadDataTable();
    void _SeedMarket();
    std::vector<Tamsel::SharedPtr<StandinLink>> _Links();
    void _ForEachLink(const std::function<void(StandinLink&)>& action);

    SStandinOptions m_options;
    Report m_report;
    AccountStore m_accounts;
    Tamsel::String m_dataTable;

    std::unique_ptr<Network::Network_Proactor> m_engine;
    std::atomic<bool> m_stopping{false};
    std::vector<int> m_listenSockets;
    std::vector<std::thread> m_acceptThreads;

    mutable std::mutex m_mutex;
    std::uint32_t m_nextLinkId = 1;
    std::map<StandinLink*, Tamsel::SharedPtr<StandinLink>> m_links;
    std::optional<Tamsel::String> m_loginRefusal;
    std::map<std::int32_t, std::pair<Ravelin::SUploadedSettingInfo, Ravelin::SUploadedSettingData>> m_market;
    Ravelin::BillboardItemList m_billboard;
    std::int32_t m_nextSettingId = 1;

    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_brokenDropScheme{false};
    std::atomic<bool> m_wrongKey{false};
    std::atomic<bool> m_withholdReport{false};
    Network::ServiceInfo* m_secureService = nullptr;
    Network::ServiceInfo* m_otherKeyService = nullptr;
};
