#pragma once

#include "engine/core/STLAllocator.h"
#include "platform/hook/HookChannel.h"
#include "platform/hook/HookTransport.h"

#include <mutex>
#include <thread>

// The server's end of the socket channel (HookChannel.h). A reader thread accepts the emulator
// side, reads its messages and reports them as link events; requests are sent on the caller's
// thread.
class SocketHookTransport final : public IHookTransport {
public:
    SocketHookTransport() = default;
    ~SocketHookTransport() override;

    bool Start(const char* serverName, IHookLinkEvents& events) override;
    void Stop() override;
    bool RequestScreenshot(std::int32_t param, bool flag) override;
    bool RequestHeartBeat() override;
    void CloseLink() override;

private:
    void _ReadLoop();
    void _ServeClient();
    // Takes the client's messages; false when the link must end.
    bool _HandleMessages();
    // False for a message the client may not send or one too short for its fields.
    bool _HandleMessage(std::uint32_t type, Tamsel::Packet& message);
    void _CloseClient();
    bool _Send(Tamsel::Packet& message);

    IHookLinkEvents* m_events = nullptr;
    HookChannel::Listener m_listener;
    HookChannel::WakeEvent m_wake;
    std::thread m_reader;

    // Guards the client socket: the reader replaces and closes it, senders write to it. Never held
    // while an event is reported.
    std::mutex m_clientMutex;
    int m_client = -1;
    bool m_greeted = false; // the client said hello: it counts as connected
    HookChannel::Reader m_clientReader;
};
