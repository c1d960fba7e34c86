#include "engine/session/SessionPlayer.h"

#include "engine/core/DateTime.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Logging.h"
#include "engine/packet/MsgEncoding.h"
#include "engine/session/CrashLine.h"
#include "engine/text/PrintableBytes.h"
#include "network/INetworkSession.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/http/HttpMessage.h"
#include "protocol/FrameHeader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Tamsel {

namespace {

constexpr std::int32_t kEncodingUnknown = eMsgEncodingAll;
constexpr std::int32_t kEncodingPacket = eMsgEncodingPacket;

std::atomic<std::int64_t> g_nextPlayerId{10000};

String DecimalText(std::int64_t value)
{
    return String(std::to_string(value).c_str());
}

} // namespace

SessionPlayer::SessionPlayer()
    : m_peerEncoding(kEncodingUnknown), m_id(g_nextPlayerId.fetch_add(1)), m_key(DecimalText(m_id))
{
}

SessionPlayer::~SessionPlayer() = default;

// ---- link events -------------------------------------------------------------------------------

void SessionPlayer::OnReadyToServe(std::int32_t msgEncoding)
{
    m_peerEncoding.store(msgEncoding);
    if (const Network::ServiceInfo* service = GetServiceInfo()) {
        m_recordMsg.store(service->RecordMsg);
        m_isServer.store(service->IsServer);
        _CopyLimits(*service);
    }
}

void SessionPlayer::_CopyLimits(const Network::ServiceInfo& service)
{
    std::call_once(m_limitsOnce, [this, &service] {
        m_limits.heartBeatTimeout = service.HeartBeatTimeout;
        m_limits.wrongPacket = service.WrongPacket;
        m_limits.msgHighWaterMark = service.MsgHighWaterMark;
        m_limits.serviceName = service.Name;
        m_limitsReady.store(true, std::memory_order_release);
    });
}

const SessionPlayer::SLinkLimits& SessionPlayer::_Limits() const
{
    static const SLinkLimits defaults;
    return m_limitsReady.load(std::memory_order_acquire) ? m_limits : defaults;
}

void SessionPlayer::OnClose(std::uint8_t /*reason*/)
{
    try {
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, m_key);
        ScopedLock lock(m_mutex);
        m_shutdown = true;
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

bool SessionPlayer::OnRecvMsgPacket(PacketPtr packet)
{
    try {
        _Record(packet, Network::FrameHeader::Size);
        OnRecvPacket(packet, true);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
    return true;
}

bool SessionPlayer::OnRecvMsgPacketNoHeader(PacketPtr packet)
{
    try {
        _Record(packet, 0);
        OnRecvPacket(packet, false);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
    return true;
}

bool SessionPlayer::OnRecvMsgTCPRaw(PacketPtr packet)
{
    try {
        _Record(packet, 0);
        // Taking the bytes keeps the session from offering them again with every later read.
        if (packet)
            packet->Skip(packet->GetUnreadSize());
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
    return true;
}

bool SessionPlayer::OnRecvHttpRequest(const Network::SHttpRequest& request)
{
    try {
        PacketPtr packet(new Packet(1024, true));
        *packet << request.AddStandardHeaders << std::string_view(request.Method) << std::string_view(request.Url)
                << std::string_view(request.Version) << std::string_view(request.Headers);
        if (request.Body)
            *packet << *request.Body;
        else
            *packet << std::uint32_t{0}; // an empty nested packet
        _Record(packet, 0);
        PacketPtr queued(new Packet(*packet));
        OnRecvPacket(queued, false);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
    return true;
}

bool SessionPlayer::OnRecvHttpResponse(const Network::SHttpResponse& /*response*/)
{
    return false;
}

// ---- counted events: no lock, see the class comment ---------------------------------------------

bool SessionPlayer::_ExceedsLimit(std::int64_t count, std::int32_t limit)
{
    const SLinkLimits& limits = _Limits();
    TLOG_DEFAULT(LOG_LEVEL_DEBUG, "count: " << count << ", Service Name: " << PrintableBytes(limits.serviceName)
                                            << ", Session: " << static_cast<const void*>(GetSession().get()));
    if (limit <= 0 || count <= limit)
        return false;
    TLOG_DEFAULT(LOG_LEVEL_ERROR, "Exceed limit, shutdown link! " << PrintableBytes(limits.serviceName));
    return true;
}

bool SessionPlayer::OnHeartBeatTimeOut(std::int32_t missedPongs)
{
    try {
        return !_ExceedsLimit(missedPongs, _Limits().heartBeatTimeout);
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return true;
    }
}

bool SessionPlayer::OnWrongPacketFormat(std::uint32_t wrongPackets)
{
    try {
        return !_ExceedsLimit(wrongPackets, _Limits().wrongPacket);
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

std::int32_t SessionPlayer::OnOutMsgHighWaterMark(std::uint32_t queuedPackets)
{
    constexpr std::int32_t kKeepQueue = 0;
    constexpr std::int32_t kClearAndClose = 2;
    try {
        return _ExceedsLimit(queuedPackets, _Limits().msgHighWaterMark) ? kClearAndClose : kKeepQueue;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return kKeepQueue;
    }
}

// ---- sending and shutting down -----------------------------------------------------------------

bool SessionPlayer::SendPacket(PacketPtr& packet)
{
    try {
        if (!packet) {
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "Empty packet!");
            return false;
        }
        const std::uint32_t size = packet->GetSize();
        if (size >= Network::FrameHeader::Size && size - Network::FrameHeader::Size > Network::MaxPacketSize)
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "MsgID: " << packet->GetMessageId() << ", packetSize: " << size);
        std::int32_t unknown = kEncodingUnknown;
        if (m_peerEncoding.compare_exchange_strong(unknown, kEncodingPacket)) {
            TLOG_DEFAULT(LOG_LEVEL_WARNING, "Peer MsgEncoding type is UNKNOWN! Set it to Packet. You'd better call "
                                            "SendPacket() after OnReadyToServe().");
        }
        bool sent = false;
        {
            ScopedLock lock(m_mutex);
            if (m_shutdown)
                return false;
            const Network::NetworkSessionPtr session = GetSession();
            if (!session) {
                TLOG_DEFAULT(LOG_LEVEL_ERROR, "GetSession() is NULL! ");
                return false;
            }
            sent = session->SendMsgPacket(packet);
        }
        if (!sent)
            TLOG_DEFAULT(LOG_LEVEL_ERROR, "Send failed, message lost! MsgID: " << packet->GetMessageId());
        return sent;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

bool SessionPlayer::SendPacketBroadcast(PacketPtr& packet)
{
    try {
        if (!packet)
            return SendPacket(packet);
        PacketPtr view(new Packet(packet, packet->GetReadPtr(), packet->GetUnreadSize()));
        view->SetMessageId(packet->GetMessageId());
        return SendPacket(view);
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

void SessionPlayer::ShutDown(std::uint8_t reason, bool notify)
{
    try {
        TLOG_DEFAULT(LOG_LEVEL_DEBUG, "Key " << m_key);
        ScopedLock lock(m_mutex);
        if (m_shutdown)
            return;
        m_shutdown = true;
        if (const Network::NetworkSessionPtr session = GetSession())
            session->ShutDown(reason, notify);
    } catch (...) {
        TAMSEL_CRASH_LINE();
    }
}

bool SessionPlayer::IsShutdown()
{
    TLOG_DEFAULT(LOG_LEVEL_DEBUG, "Key " << m_key);
    ScopedLock lock(m_mutex);
    return m_shutdown;
}

Network::ServiceInfo* SessionPlayer::GetServiceInfo()
{
    ScopedLock lock(m_mutex);
    const Network::NetworkSessionPtr session = GetSession();
    return m_shutdown || !session ? nullptr : session->GetServiceInfo();
}

Network::SRawAddr SessionPlayer::GetRemoteAddress()
{
    try {
        return _RemoteAddress();
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return Network::SRawAddr();
    }
}

Network::SRawAddr SessionPlayer::_RemoteAddress()
{
    ScopedLock lock(m_mutex);
    const Network::NetworkSessionPtr session = GetSession();
    return m_shutdown || !session ? Network::SRawAddr() : session->GetRemoteAddress();
}

bool SessionPlayer::OnUpdate(std::int32_t elapsedMs)
{
    try {
        PacketReceiver::OnUpdate(elapsedMs);
        ScopedLock lock(m_mutex);
        return !m_shutdown;
    } catch (...) {
        TAMSEL_CRASH_LINE();
        return false;
    }
}

// ---- message records ---------------------------------------------------------------------------

void SessionPlayer::_Record(const PacketPtr& packet, std::uint32_t skip)
{
    if (!packet || !m_recordMsg.load())
        return;
    auto item = std::make_unique<SMsgRecordItem>();
    item->time = NowDateTime().utcTime();
    item->packet.Append(*packet);
    item->packet.Skip(skip);
    std::lock_guard lock(m_recordsMutex);
    m_records.push_back(std::move(item));
}

bool SessionPlayer::SaveMsgRecords(const String& folder, const String& firstTag, const String& secondTag)
{
    if (!m_recordMsg.load())
        return true;
    const String fileName = folder + "/" + firstTag + "_" + secondTag + "_" + m_key + ".smr";
    const std::filesystem::path path(std::string(fileName.data(), fileName.size()));
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    Packet out(1024, true);
    out << std::uint8_t{1} << std::string_view(firstTag) << std::string_view(secondTag) << m_isServer.load()
        << std::string_view(GetMsgEncodingName(static_cast<std::uint32_t>(m_peerEncoding.load())));
    {
        std::lock_guard lock(m_recordsMutex);
        out << static_cast<std::uint32_t>(m_records.size());
        for (const auto& record : m_records)
            out << record->time << record->packet;
    }
    // A save that fails leaves the previous file of the name whole, not cut off.
    std::string error;
    if (!WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(out.GetBuffer()), out.GetSize()),
                             error)) {
        TLOG_DEFAULT(LOG_LEVEL_ERROR, "Can not write file: " << PrintableBytes(fileName) << ": " << error);
        return false;
    }
    TLOG_DEFAULT(LOG_LEVEL_INFO, "MsgRecord saved OK: " << PrintableBytes(fileName));
    return true;
}

} // namespace Tamsel
