// echo-console: a console program on the engine's application base that sends every message it
// receives on a link back on the same link. Its configuration ("../config/EchoConsole.ini" above
// the executable's folder, or the key given with --config) chooses the network engine and the
// services: a server service answers the clients that connect to it, a client service the peer
// it connects to. SIGINT, SIGTERM and SIGHUP stop it; it then ends with 0.

#include "engine/app/BaseApp.h"
#include "engine/log/Logging.h"
#include "engine/text/PrintableBytes.h"
#include "network/ILinkEventHandler.h"
#include "network/INetwork.h"
#include "network/INetworkSession.h"
#include "network/ServiceInfo.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace {

using namespace Tamsel;

// One link: every whole message goes back unchanged.
class EchoLink : public Network::ILinkEventHandler {
public:
    void OnReadyToServe(std::int32_t) override {}
    void OnMigrated() override {}
    void OnClose(std::uint8_t reason) override
    {
        TLOG_DEFAULT(LOG_LEVEL_INFO, "Link closed, reason " << static_cast<int>(reason));
    }
    bool OnRecvMsgPacket(PacketPtr packet) override
    {
        // The received bytes belong to the session's receive buffer: the answer gets a copy.
        PacketPtr answer(new Packet(*packet));
        return GetSession() && GetSession()->SendMsgPacket(answer);
    }
    bool OnRecvMsgPacketNoHeader(PacketPtr packet) override
    {
        PacketPtr answer(new Packet(*packet));
        return GetSession() && GetSession()->SendMsgBinaryNoHeader(answer);
    }
    bool OnRecvMsgTCPRaw(PacketPtr packet) override
    {
        const bool sent = GetSession() && GetSession()->SendMsgBinaryRawTCP(packet->GetReadPtr(), packet->GetUnreadSize());
        packet->Skip(packet->GetUnreadSize());
        return sent;
    }
    bool OnRecvHttpRequest(const Network::SHttpRequest&) override { return false; }
    bool OnRecvHttpResponse(const Network::SHttpResponse&) override { return false; }
    bool OnHeartBeatTimeOut(std::int32_t) override { return false; }
    bool OnWrongPacketFormat(std::uint32_t) override { return false; }
    std::int32_t OnOutMsgHighWaterMark(std::uint32_t) override { return 2; }
};

class EchoConsole : public BaseApp, public Network::ILinkEventHandlerManager {
public:
    EchoConsole(int argc, const char* const* argv)
        : BaseApp("EchoConsole", "Quillfern echo console", "Sends every message back on its link", argc, argv)
    {
    }

    Network::INetwork* engine = nullptr;

    void OnStart() override { TLOG_DEFAULT(LOG_LEVEL_INFO, "Echo console running"); }
    // Services whose connect failed are tried again after a pause, so that a peer that refuses
    // at once is not asked again in a tight loop.
    void OnUpdate(std::int32_t elapsedMilliseconds) override
    {
        // The select engine's global reactor, which serves its listeners and links, runs in this loop.
        if (engine && engine->GetEngineType() == 0)
            engine->RunOnce(kReactorPassMilliseconds);
        std::vector<Network::ServiceInfo*> due;
        {
            std::lock_guard<std::mutex> lock(m_failedMutex);
            m_sinceFailure += elapsedMilliseconds;
            if (m_failed.empty() || m_sinceFailure < kReconnectPauseMilliseconds)
                return;
            due.swap(m_failed);
        }
        for (Network::ServiceInfo* service : due)
            TryReconnect(engine, service);
    }
    void OnStop() override { TLOG_DEFAULT(LOG_LEVEL_INFO, "Echo console stopping"); }

    Network::LinkEventHandlerPtr CreateLinkEventHandler(Network::ServiceInfo* service,
                                                        Network::INetworkSession* session) override
    {
        const Network::SRawAddr peer = session->GetRemoteAddress();
        TLOG_DEFAULT(LOG_LEVEL_INFO, "Link opened on " << PrintableBytes(service->Name) << " with " << peer.Host << ":" << peer.Port);
        return Network::LinkEventHandlerPtr(new EchoLink);
    }
    bool OnTimer(Network::IEventHandler*) override { return true; }
    void OnSignal(Network::IEventHandler*, std::int32_t) override {}
    void OnLogicUpdate(const Tamsel::String&) override {}
    void OnConnectFailed(Network::ServiceInfo* service) override
    {
        TLOG_DEFAULT(LOG_LEVEL_WARNING, "Connect failed: " << PrintableBytes(service->Name));
        std::lock_guard<std::mutex> lock(m_failedMutex);
        if (m_failed.empty())
            m_sinceFailure = 0;
        m_failed.push_back(service);
    }
    void OnExit() override {}

private:
    static constexpr std::int32_t kReconnectPauseMilliseconds = 5000;
    static constexpr std::int32_t kReactorPassMilliseconds = 10;

    std::mutex m_failedMutex;
    std::vector<Network::ServiceInfo*> m_failed;
    std::int32_t m_sinceFailure = 0;
};

int Run(EchoConsole& app)
{
    if (app.HandleWinService())
        return 1;
    if (!app.Initialize())
        return 1;
    if (!app.LoadAndInitializeNetwork(&app, app.GetConfig(), app.engine) || app.engine->Start() != 0) {
        delete app.engine;
        app.DeInitialize();
        return 1;
    }
    app.ThreadFunction();
    app.engine->SendStop();
    app.engine->Wait();
    delete app.engine;
    app.engine = nullptr;
    app.DeInitialize();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    EchoConsole app(argc, argv);
    return Run(app);
}
