#include "SessionTestSupport.h"

#include "network/PacketLimits.h"
#include "network/http/HttpMessage.h"
#include "protocol/FrameHeader.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace Network::Testing {

Bytes UnreadBytes(const Tamsel::Packet& packet)
{
    return Bytes(packet.GetReadPtr(), packet.GetReadPtr() + packet.GetUnreadSize());
}

Tamsel::PacketPtr PacketOf(const Bytes& bytes)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(static_cast<std::uint32_t>(bytes.size()), true));
    packet->writeInto(bytes.data(), bytes.size());
    return packet;
}

Bytes Frame(std::uint16_t kind, const Bytes& payload)
{
    Bytes frame(FrameHeader::Size);
    FrameHeader{static_cast<std::uint32_t>(payload.size()), kind}.Write(frame.data());
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

Tamsel::PacketPtr NormalFrame(std::uint32_t payloadSize, std::uint8_t seed)
{
    Bytes payload(payloadSize);
    for (std::uint32_t i = 0; i < payloadSize; ++i)
        payload[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return PacketOf(Frame(ePacketNormal, payload));
}

// ---- handler -----------------------------------------------------------------------------------

void RecordingHandler::OnReadyToServe(std::int32_t)
{
    ++m_ready;
}

void RecordingHandler::OnClose(std::uint8_t reason)
{
    std::lock_guard lock(m_mutex);
    m_closes.push_back(reason);
}

bool RecordingHandler::OnRecvMsgPacket(Tamsel::PacketPtr packet)
{
    std::lock_guard lock(m_mutex);
    m_received.push_back(UnreadBytes(*packet));
    return acceptMessages;
}

bool RecordingHandler::OnRecvMsgPacketNoHeader(Tamsel::PacketPtr packet)
{
    return OnRecvMsgPacket(packet);
}

bool RecordingHandler::OnRecvMsgTCPRaw(Tamsel::PacketPtr packet)
{
    std::lock_guard lock(m_mutex);
    m_received.push_back(UnreadBytes(*packet));
    packet->Skip(packet->GetUnreadSize());
    return acceptMessages;
}

bool RecordingHandler::OnRecvHttpRequest(const SHttpRequest& request)
{
    const Bytes body = UnreadBytes(*request.Body);
    std::lock_guard lock(m_mutex);
    m_httpMessages.push_back(std::string(request.Method) + " " + std::string(request.Url) + "|"
                             + std::string(body.begin(), body.end()));
    return acceptMessages;
}

bool RecordingHandler::OnRecvHttpResponse(const SHttpResponse& response)
{
    const Bytes body = UnreadBytes(*response.Body);
    std::lock_guard lock(m_mutex);
    m_httpMessages.push_back(std::to_string(response.StatusCode) + "|" + std::string(body.begin(), body.end()));
    return acceptMessages;
}

std::vector<std::string> RecordingHandler::HttpMessages() const
{
    std::lock_guard lock(m_mutex);
    return m_httpMessages;
}

bool RecordingHandler::OnHeartBeatTimeOut(std::int32_t)
{
    return keepAfterHeartBeatTimeOut;
}

bool RecordingHandler::OnWrongPacketFormat(std::uint32_t wrongPackets)
{
    std::lock_guard lock(m_mutex);
    m_wrongCounts.push_back(wrongPackets);
    return keepAfterWrongPacket;
}

std::vector<Bytes> RecordingHandler::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::uint32_t> RecordingHandler::WrongCounts() const
{
    std::lock_guard lock(m_mutex);
    return m_wrongCounts;
}

std::vector<std::uint8_t> RecordingHandler::Closes() const
{
    std::lock_guard lock(m_mutex);
    return m_closes;
}

LinkEventHandlerPtr RecordingManager::CreateLinkEventHandler(ServiceInfo*, INetworkSession*)
{
    if (refuse)
        return LinkEventHandlerPtr();
    m_last = Tamsel::SharedPtr<RecordingHandler>(new RecordingHandler);
    return m_last;
}

std::unique_ptr<ServiceInfo> MakeService(ProtocolType protocol, bool isServer, const char* name)
{
    ServiceInfoBase description(name, SRawAddr("127.0.0.1", 8116), isServer, protocol, 2, "", "", 0, -1);
    auto service = std::make_unique<ServiceInfo>(description);
    service->CreateCryption();
    return service;
}

// ---- session -----------------------------------------------------------------------------------

TestSession::TestSession(ServiceInfo* service, RecordingManager& manager, SocketHandle socket)
    : NetworkSessionBase(service), m_manager(manager), m_socket(socket), m_receive(ReadBufferSize, MaxPacketSize / 2)
{
    if (m_socket != INVALID_SOCKET_HANDLE)
        SockUtil::SetNonBlocking(m_socket);
}

TestSession::~TestSession()
{
    if (m_socket != INVALID_SOCKET_HANDLE)
        SockUtil::CloseSocket(m_socket);
}

void TestSession::Open()
{
    if (GetProtocolType() != eProtocolTCPS)
        _CreateLinkEventHandler();
    else if (GetServiceInfo()->IsServer)
        _SendInternalMsg(ePacketInternal, _MakeSendPublicKey());
}

bool TestSession::_init_write(Tamsel::PacketPtr packet)
{
    if (IsShuttingDown())
        return false;
    std::lock_guard lock(m_writeMutex);
    if (refuseWritesAfter >= 0 && m_writeCount >= refuseWritesAfter)
        return false;
    ++m_writeCount;
    for (Tamsel::PacketPtr block = packet; block; block = block->GetNext()) {
        Bytes bytes = UnreadBytes(*block);
        m_writes.push_back(bytes);
        std::size_t sent = 0;
        while (m_socket != INVALID_SOCKET_HANDLE && sent < bytes.size()) {
            const ssize_t n = SockUtil::Send(m_socket, bytes.data() + sent, bytes.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && SockUtil::IsWouldBlock(errno)) {
                pollfd wait{m_socket, POLLOUT, 0};
                ::poll(&wait, 1, 100);
            } else {
                return false;
            }
        }
    }
    return true;
}

void TestSession::_CreateLinkEventHandler()
{
    // The test owns the session: the handler's reference counts nothing.
    _AttachLinkEventHandler(&m_manager, NetworkSessionPtr(this, [](INetworkSession*) {}));
}

void TestSession::ShutDown(std::uint8_t reason, bool notify)
{
    if (!_BeginShutDown(reason))
        return;
    shutDowns.emplace_back(reason, notify);
    if (notify)
        _NotifyClose(reason);
    if (m_socket != INVALID_SOCKET_HANDLE)
        SockUtil::ShutdownSocket(m_socket);
    _EndLinkSession();
}

bool TestSession::Feed(const Bytes& bytes)
{
    std::size_t fed = 0;
    do {
        std::uint32_t room = 0;
        std::uint8_t* place = m_receive.PrepareWrite(room);
        const std::size_t n = std::min<std::size_t>(room, bytes.size() - fed);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(fed), bytes.begin() + static_cast<std::ptrdiff_t>(fed + n),
                  place);
        m_receive.CommitWrite(static_cast<std::uint32_t>(n));
        fed += n;
        if (!_ParseReceivedStream(m_receive)) {
            ShutDown(6, true);
            return false;
        }
    } while (fed < bytes.size());
    return true;
}

bool TestSession::Pump()
{
    if (IsShuttingDown())
        return false;
    while (true) {
        std::uint32_t room = 0;
        std::uint8_t* place = m_receive.PrepareWrite(room);
        const ssize_t n = ::recv(m_socket, place, room, 0);
        if (n < 0 && SockUtil::IsWouldBlock(errno))
            return true;
        if (n <= 0) {
            ShutDown(n == 0 ? 1 : 4, true);
            return false;
        }
        m_receive.CommitWrite(static_cast<std::uint32_t>(n));
        if (!_ParseReceivedStream(m_receive)) {
            ShutDown(6, true);
            return false;
        }
    }
}

std::vector<Bytes> TestSession::Writes() const
{
    std::lock_guard lock(m_writeMutex);
    return m_writes;
}

Bytes TestSession::Written() const
{
    Bytes all;
    for (const Bytes& block : Writes())
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

void TestSession::ClearWrites()
{
    std::lock_guard lock(m_writeMutex);
    m_writes.clear();
}

RecordingHandler* TestSession::Handler() const
{
    return static_cast<RecordingHandler*>(GetLinkEventHandler().get());
}

bool PumpUntil(TestSession& a, TestSession& b, const std::function<bool()>& condition)
{
    // Only a bound against a hang: a loaded machine, or a sanitizer build, may take seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        a.Pump();
        b.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace Network::Testing
