#include "tools/standin-server/StandinServer.h"

#include "engine/codec/Compression.h"
#include "network/InetAddr.h"
#include "network/NetworkCryption.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/proactor/AsynchConnector.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/ProactorTCPServiceHandler.h"
#include "protocol/FrameHeader.h"
#include "protocol/server/MessageFrame.h"
#include "protocol/server/OperationCodes.h"
#include "tools/standin-server/StandinLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using namespace ProtocolGameServer;

constexpr const char* kPlainService = "StandinServer_Plain";
constexpr const char* kSecureService = "StandinServer_Secure";
constexpr const char* kOtherKeyService = "StandinServer_OtherKey";
constexpr std::uint32_t kMaxPacketSize = 16384;
constexpr std::int32_t kWorkerThreads = 4;
constexpr int kAcceptPollMs = 100;
// How long the accept loop rests after an accept failed for want of descriptors or memory: the
// pending connection keeps the listener readable, so without a rest the loop would spin.
constexpr auto kAcceptBackOff = std::chrono::milliseconds(100);

constexpr const char* kAnotherPlace = "Your account has logined in at another place.";

void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

StandinServer::StandinServer(SStandinOptions options, Report report)
    : m_options(std::move(options)), m_report(std::move(report)),
      m_accounts(m_options.accountsFile, [this](const std::string& line) { Say(line); })
{
    _SeedMarket();
}

StandinServer::~StandinServer()
{
    Stop();
}

// ---- start and stop ----------------------------------------------------------------------------

bool StandinServer::Start()
{
    if (m_accounts.SkippedLines() != 0)
        Say("accounts: " + std::to_string(m_accounts.SkippedLines()) + " unreadable lines skipped");
    if (!_LoadDataTable())
        return false;
    Network::SetMaxPacketSize(kMaxPacketSize);
    m_engine = std::make_unique<Network::Network_Proactor>();
    if (m_engine->Initialize(this, kWorkerThreads, 0) != 0) {
        Say("error: the network engine cannot be initialised");
        return false;
    }
    const auto addService = [this](const char* name, Network::ProtocolType protocol) -> Network::ServiceInfo* {
        const Network::ServiceInfoBase description(name, Network::SRawAddr(m_options.host.c_str(), 0), true, protocol,
                                                   2, "", "", 0, -1);
        return m_engine->AddServiceInfo(description) == 0 ? m_engine->GetServiceInfo(name) : nullptr;
    };
    Network::ServiceInfo* plain = addService(kPlainService, Network::eProtocolTCP);
    m_secureService = addService(kSecureService, Network::eProtocolTCPS);
    m_otherKeyService = addService(kOtherKeyService, Network::eProtocolTCPS);
    if (!plain || !m_secureService || !m_secureService->GetCryption() || !m_otherKeyService) {
        Say("error: the services cannot be set up");
        return false;
    }
    m_engine->Start();
    if (!_Listen(m_options.plainPort, [plain] { return plain; }, "plain")
        || !_Listen(m_options.securePort, [this] { return SecureServiceForNewLink(); }, "secure"))
        return false;
    const Network::NetworkCryption& cryption = *m_secureService->GetCryption();
    Say("fingerprint " + std::string(Network::NetworkCryption::KeyFingerprint(cryption.GetModulus(),
                                                                              cryption.GetExponent())));
    Say("ready");
    return true;
}

bool StandinServer::_Listen(std::uint16_t port, std::function<Network::ServiceInfo*()> service, const char* label)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const int one = 1;
    if (listener < 0 || ::inet_pton(AF_INET, m_options.host.c_str(), &address.sin_addr) != 1
        || ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0
        || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(listener, 64) != 0) {
        Say(std::string("error: cannot listen on ") + m_options.host + ":" + std::to_string(port) + ": "
            + std::strerror(errno));
        if (listener >= 0)
            ::close(listener);
        return false;
    }
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_listenSockets.push_back(listener);
    m_acceptThreads.emplace_back([this, listener, service = std::move(service)] { _AcceptLoop(listener, service); });
    Say(std::string(label) + " " + std::to_string(ntohs(address.sin_port)));
    return true;
}

// Not the engine's acceptor: it ties every connection on its port to the one service it was
// opened for, and a session sends and decrypts with its service's key for its whole life. The
// wrong-key fault must give new encrypted connections on the reported port another key while the
// links already open keep theirs, so the service is chosen here per connection; the plain port is
// accepted the same way so that there is one accept path. Each connection is handed to a new
// session of the engine as its acceptor does.
void StandinServer::_AcceptLoop(int listener, const std::function<Network::ServiceInfo*()>& service)
{
    bool starved = false;
    while (!m_stopping) {
        pollfd ready{listener, POLLIN, 0};
        if (::poll(&ready, 1, kAcceptPollMs) <= 0)
            continue;
        const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0) {
            const int error = errno;
            // Gone before it was taken, or taken by nobody yet: the next turn sees.
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR || error == ECONNABORTED)
                continue;
            if (!std::exchange(starved, true))
                Say(std::string("error: cannot accept a connection: ") + std::strerror(error));
            std::this_thread::sleep_for(kAcceptBackOff);
            continue;
        }
        if (std::exchange(starved, false))
            Say("accepting connections again");
        Network::InetAddr remote;
        Network::InetAddr local;
        Network::ConnectedAddresses(socket, remote, local);
        const Network::AsynchHandlerPtr session(new Network::Proactor_TCP_Service_Handler());
        Network::OpenServiceHandler(session, service(), socket, remote, local, Tamsel::PacketPtr());
    }
}

Network::ServiceInfo* StandinServer::SecureServiceForNewLink() const
{
    return m_wrongKey ? m_otherKeyService : m_secureService;
}

void StandinServer::Stop()
{
    if (m_stopping.exchange(true))
        return;
    for (std::thread& thread : m_acceptThreads)
        thread.join();
    for (int socket : m_listenSockets)
        ::close(socket);
    if (m_engine) {
        m_engine->SendStop();
        m_engine->Wait();
    }
    {
        std::lock_guard lock(m_mutex);
        m_links.clear();
    }
    m_engine.reset();
}

bool StandinServer::_LoadDataTable()
{
    if (m_options.dataTableFile.empty())
        return true;
    std::ifstream file(m_options.dataTableFile, std::ios::binary);
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.good() && !file.eof()) {
        Say("error: cannot read the data table " + m_options.dataTableFile);
        return false;
    }
    std::vector<unsigned char> compressed(json.size() + json.size() / 100 + 64);
    std::size_t length = compressed.size();
    if (!Tamsel::Zlib_Compress(compressed.data(), length, reinterpret_cast<const unsigned char*>(json.data()),
                               json.size())) {
        Say("error: cannot compress the data table");
        return false;
    }
    m_dataTable.assign(reinterpret_cast<const char*>(compressed.data()), length);
    Say("data table " + std::to_string(json.size()) + " bytes, " + std::to_string(length) + " compressed");
    return true;
}

// ---- links -------------------------------------------------------------------------------------

Network::LinkEventHandlerPtr StandinServer::CreateLinkEventHandler(Network::ServiceInfo* service,
                                                                   Network::INetworkSession*)
{
    std::lock_guard lock(m_mutex);
    Tamsel::SharedPtr<StandinLink> link(
        new StandinLink(*this, m_nextLinkId++, service->Protocol == Network::eProtocolTCPS));
    m_links[link.get()] = link;
    return Network::LinkEventHandlerPtr(link);
}

void StandinServer::OnLinkClosed(StandinLink* link)
{
    Tamsel::SharedPtr<StandinLink> released;
    std::lock_guard lock(m_mutex);
    const auto found = m_links.find(link);
    if (found == m_links.end())
        return;
    released = found->second;
    m_links.erase(found);
}

std::vector<Tamsel::SharedPtr<StandinLink>> StandinServer::_Links()
{
    std::lock_guard lock(m_mutex);
    std::vector<Tamsel::SharedPtr<StandinLink>> links;
    for (const auto& entry : m_links)
        links.push_back(entry.second);
    return links;
}

void StandinServer::_ForEachLink(const std::function<void(StandinLink&)>& action)
{
    for (const Tamsel::SharedPtr<StandinLink>& link : _Links())
        action(*link);
}

std::optional<Tamsel::String> StandinServer::TakeLoginRefusal()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_loginRefusal, std::nullopt);
}

// ---- commands ----------------------------------------------------------------------------------

bool StandinServer::Command(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    std::string rest;
    std::getline(words >> std::ws, rest);

    if (command.empty()) {
        return true;
    } else if (command == "quit") {
        return false;
    } else if (command == "ping") {
        _ForEachLink([](StandinLink& link) { link.Send(BuildMessage(ePing)); });
    } else if (command == "bulletins") {
        const int count = std::atoi(rest.c_str());
        _ForEachLink([count](StandinLink& link) {
            for (int i = 1; i <= count; ++i)
                link.Send(BuildMessage(eBulletinMsg, Tamsel::String("Bulletin " + std::to_string(i)), std::int32_t{i}));
        });
    } else if (command == "another-place") {
        _ForEachLink([](StandinLink& link) {
            link.Send(BuildMessage(eAccountLoginAtAnotherPlace, Tamsel::String(kAnotherPlace)));
        });
    } else if (command == "close") {
        _ForEachLink([](StandinLink& link) { link.Close(); });
    } else if (command == "stall") {
        m_stalled = rest != "off";
    } else if (command == "refuse-login") {
        std::lock_guard lock(m_mutex);
        m_loginRefusal = Tamsel::String(rest);
    } else if (command == "wrong-key") {
        m_wrongKey = rest != "off";
    } else if (command == "withhold-report") {
        // The next attack's report is taken as usual but neither recorded nor counted: a report lost
        // on the server's side, which the client cannot see.
        m_withholdReport = true;
    } else if (command == "drop-scheme") {
        m_brokenDropScheme = rest == "wrong";
    } else if (command == "freeze") {
        m_accounts.SetFrozen(Tamsel::String(rest), true);
    } else if (command == "truncated") {
        // An OperationResult that ends after its first field.
        _ForEachLink([](StandinLink& link) { link.Send(BuildMessage(eOperationResult, std::int32_t{7})); });
    } else if (command == "unknown") {
        // A message no client knows between two it does.
        _ForEachLink([](StandinLink& link) {
            link.Send(BuildMessage(eBulletinMsg, Tamsel::String("before"), std::int32_t{1}));
            link.Send(BuildMessage(static_cast<EMessageId>(0x0badf00d), std::int32_t{42}));
            link.Send(BuildMessage(eBulletinMsg, Tamsel::String("after"), std::int32_t{2}));
        });
    } else if (command == "oversize") {
        // A frame longer than any the client takes; it is not split, so the client must refuse it.
        _ForEachLink([](StandinLink& link) {
            std::vector<std::uint8_t> bytes;
            const std::uint32_t length = kMaxPacketSize + 1;
            Put32(bytes, length);
            bytes.push_back(0);
            bytes.push_back(0);
            Put32(bytes, eBulletinMsg);
            bytes.resize(Network::FrameHeader::Size + length, 'x');
            link.SendRaw(bytes);
        });
    } else if (command == "market-item") {
        // A setting of the given uploader shows up in the market.
        Ravelin::SUploadedSettingInfo info;
        info.uploader = rest.empty() ? "someone" : rest.c_str();
        info.townHall = 3;
        info.remark = "Added at the console";
        info.version = "3.00";
        AddSetting(info, Ravelin::SUploadedSettingData{});
        _ForEachLink([this](StandinLink& link) { link.Send(BuildMessage(eMarketItemsList, MarketItems(false, -1))); });
    } else {
        Say("unknown command: " + command);
        return true;
    }
    Say("done " + command);
    return true;
}

// ---- the settings market -----------------------------------------------------------------------

void StandinServer::_SeedMarket()
{
    static const struct {
        const char* uploader;
        std::int32_t townHall;
        std::int32_t goldPerHour;
        const char* remark;
    } kSeeds[] = {
        {"farmer", 3, 250000, "Gold first, walls later"},
        {"raider", 4, 320000, "Dark elixir on full collectors"},
        {"builder", -1, 180000, "Any town hall, low trophies"},
    };
    for (const auto& seed : kSeeds) {
        Ravelin::SUploadedSettingInfo info;
        info.uploader = seed.uploader;
        info.townHall = seed.townHall;
        info.runningMinutes = 600;
        info.goldEfficiency = seed.goldPerHour;
        info.elixirEfficiency = seed.goldPerHour;
        info.remark = seed.remark;
        info.version = "3.00";
        AddSetting(info, Ravelin::SUploadedSettingData{});
    }
    Ravelin::SBillboardItem top;
    top.id = 1;
    top.account = "farmer";
    top.townHallLevel = 9;
    top.searchTimes = 1200;
    top.combatTimes = 300;
    top.totalGold = 45000000;
    top.totalElixir = 43000000;
    top.totalDarkElixir = 120000;
    top.runningMinutes = 6000;
    m_billboard.push_back(top);
}

Ravelin::UploadedSettingInfoList StandinServer::MarketItems(bool filter, std::int32_t townHall) const
{
    std::lock_guard lock(m_mutex);
    Ravelin::UploadedSettingInfoList items;
    for (const auto& [id, entry] : m_market) {
        if (!filter || townHall == -1 || entry.first.townHall == townHall || entry.first.townHall == -1)
            items.push_back(entry.first);
    }
    return items;
}

Ravelin::BillboardItemList StandinServer::Billboard() const
{
    std::lock_guard lock(m_mutex);
    return m_billboard;
}

std::int32_t StandinServer::AddSetting(Ravelin::SUploadedSettingInfo info, Ravelin::SUploadedSettingData data)
{
    std::lock_guard lock(m_mutex);
    info.id = m_nextSettingId++;
    m_market[info.id] = {info, std::move(data)};
    return info.id;
}

void StandinServer::AddBillboardItem(Ravelin::SBillboardItem item)
{
    std::lock_guard lock(m_mutex);
    item.id = static_cast<std::int32_t>(m_billboard.size()) + 1;
    m_billboard.push_back(std::move(item));
}

bool StandinServer::ApplyInventoryOperation(std::int32_t settingId, std::int32_t operation,
                                            std::optional<Ravelin::SUploadedSettingData>& downloaded)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_market.find(settingId);
    if (found == m_market.end())
        return false;
    if (operation == eOpDownloadSetting || operation == eOpBuyAcquire) {
        ++found->second.first.downloads;
        downloaded = found->second.second;
    } else if (operation == eOpLike) {
        ++found->second.first.likes;
    }
    return true;
}
