#include "network/NetworkSessionBase.h"

#include "engine/core/Clock.h"
#include "engine/text/GString.h"
#include "network/LinkCloseReason.h"
#include "network/NetworkCryption.h"
#include "network/NetworkLog.h"
#include "network/PacketLimits.h"
#include "network/ServiceInfo.h"
#include "network/SessionCipher.h"
#include "network/http/HttpMessage.h"
#include "network/http/HttpMessageParser.h"
#include "protocol/FrameHeader.h"

#include <Poco/Exception.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Network {

namespace {

constexpr std::uint32_t kHeaderSize = static_cast<std::uint32_t>(FrameHeader::Size);
constexpr std::uint32_t kSplitHeaderSize = 8;

// The bytes a frame of the given size puts on the wire: an encrypted payload is padded to whole
// cipher blocks, and the peer holds the padded length against its limit.
std::uint64_t WireSize(std::uint32_t frameSize, bool encrypted)
{
    return encrypted ? kHeaderSize + PaddedCipherLength(frameSize - kHeaderSize) : frameSize;
}

// A series joins to the sender's whole frame, header included, or it is not a message at all.
bool IsOneWholeFrame(const Tamsel::Packet& joined)
{
    const std::uint32_t size = joined.GetUnreadSize();
    return size >= kHeaderSize && FrameHeader::Read(joined.GetReadPtr()).length == size - kHeaderSize;
}

} // namespace

bool NetworkSessionBase::_RefuseTooLong(std::uint64_t size)
{
    NETLOG(Tamsel::LOG_LEVEL_ERROR, "packet size(" << size << ") is too long, exceed the limit(" << MaxPacketSize
                                                    << ") ");
    return false;
}

bool NetworkSessionBase::_RefuseUnframedProtocol(ProtocolType protocol)
{
    if (protocol == eProtocolHTTP || protocol == eProtocolHTTPS)
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "This function does not support HTTP/HTTPS! ");
    else
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Use SendMsgBinaryRawTCP() for protocol TCPRaw ");
    return false;
}

NetworkSessionBase::NetworkSessionBase(ServiceInfo* service)
    : m_service(nullptr), m_outMsgHighWaterMark(DefaultOutMsgHighWaterMark),
      m_createdAtMs(Tamsel::MonotonicMilliseconds())
{
    m_applicationFramesOpen.store(true, std::memory_order_release);
    _AttachService(service);
}

void NetworkSessionBase::_AttachService(ServiceInfo* service)
{
    if (m_service || !service)
        return;
    m_service = service;
    m_applicationFramesOpen.store(GetProtocolType() != eProtocolTCPS, std::memory_order_release);
    m_service->AddConnection();
}

NetworkSessionBase::~NetworkSessionBase()
{
    OPENSSL_cleanse(m_sessionKey.data(), m_sessionKey.size());
    if (m_service)
        m_service->RemoveConnection();
}

ProtocolType NetworkSessionBase::GetProtocolType() const
{
    return m_service ? m_service->Protocol : eProtocolUnknown;
}

std::int32_t NetworkSessionBase::GetMsgEncoding() const
{
    return m_service ? m_service->MsgEncoding : 0;
}

void NetworkSessionBase::SetAddresses(const InetAddr& local, const InetAddr& remote)
{
    m_localAddr = local;
    m_remoteAddr = remote;
}

SRawAddr NetworkSessionBase::GetRemoteAddress() const
{
    return SRawAddr(m_remoteAddr.GetHostAddr(), m_remoteAddr.GetPort());
}

SRawAddr NetworkSessionBase::GetLocalAddress() const
{
    return SRawAddr(m_localAddr.GetHostAddr(), m_localAddr.GetPort());
}

LinkEventHandlerPtr NetworkSessionBase::GetLinkEventHandler() const
{
    Tamsel::ScopedLock lock(m_handlerLock);
    return m_linkEventHandler;
}

bool NetworkSessionBase::IsLinkHandlerCreated() const
{
    Tamsel::ScopedLock lock(m_handlerLock);
    return m_linkHandlerCreated;
}

bool NetworkSessionBase::IsShuttingDown() const
{
    Tamsel::ScopedLock lock(m_sessionLock);
    return m_shuttingDown;
}

// ---- link life ---------------------------------------------------------------------------------

bool NetworkSessionBase::_AttachLinkEventHandler(ILinkEventHandlerManager* manager, const NetworkSessionPtr& counted)
{
    // No counted reference: the engine already let the session go, the link is ending.
    if (!counted)
        return false;
    LinkEventHandlerPtr handler = manager ? manager->CreateLinkEventHandler(m_service, this) : LinkEventHandlerPtr();
    if (!handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "CreateLinkEventHandler failed! " << (m_service ? m_service->Name : ""));
        return false;
    }
    std::optional<std::uint8_t> closedMeanwhile;
    bool ended = false;
    {
        Tamsel::ScopedLock lock(m_handlerLock);
        m_linkEventHandler = handler;
        closedMeanwhile = std::exchange(m_untoldClose, std::nullopt);
        // A link that closed while the manager made the handler has let go, or is letting go, of
        // its handler's session: a reference given now would never be taken back.
        ended = closedMeanwhile || m_linkEnded;
        if (!ended)
            handler->SetSession(counted);
    }
    // Told of the close the link already had, or its application would wait on a link that is gone.
    if (closedMeanwhile)
        handler->OnClose(*closedMeanwhile);
    if (ended)
        return true;
    handler->OnReadyToServe(GetMsgEncoding());
    Tamsel::ScopedLock lock(m_handlerLock);
    m_linkHandlerCreated = true;
    return true;
}

void NetworkSessionBase::_EndLinkSession()
{
    LinkEventHandlerPtr handler;
    {
        Tamsel::ScopedLock lock(m_handlerLock);
        m_linkEnded = true;
        handler = m_linkEventHandler;
    }
    // The handler's reference and the session's own reference to the handler would keep each
    // other alive: the handler lets go here. The engine still holds the session meanwhile.
    if (handler)
        handler->SetSession(nullptr);
}

bool NetworkSessionBase::_BeginShutDown(std::uint8_t reason)
{
    const LinkEventHandlerPtr handler = GetLinkEventHandler();
    Tamsel::ScopedLock lock(m_sessionLock);
    if (m_shuttingDown) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "already ShutDown, handler " << handler.get());
        return false;
    }
    NETLOG(Tamsel::LOG_LEVEL_WARNING, LinkCloseReasonToString(reason)
                                          << ", handler " << handler.get()
                                          << ", Service Name: " << (m_service ? m_service->Name : ""));
    m_shuttingDown = true;
    return true;
}

void NetworkSessionBase::_NotifyClose(std::uint8_t reason)
{
    LinkEventHandlerPtr handler;
    {
        Tamsel::ScopedLock lock(m_handlerLock);
        handler = m_linkEventHandler;
        if (!handler)
            m_untoldClose = reason;
    }
    if (handler)
        handler->OnClose(reason);
}

void NetworkSessionBase::_HandlePongTimeOut()
{
    const std::int32_t missed = m_missedPongs.fetch_add(1, std::memory_order_relaxed) + 1;
    const LinkEventHandlerPtr handler = IsLinkHandlerCreated() ? GetLinkEventHandler() : LinkEventHandlerPtr();
    const bool keep = handler ? handler->OnHeartBeatTimeOut(missed) : missed <= 2;
    if (!keep)
        ShutDown(eLinkCloseHeartBeatTimeOut, true);
}

// ---- sending -----------------------------------------------------------------------------------

bool NetworkSessionBase::_RefuseWhenShuttingDown() const
{
    if (!IsShuttingDown())
        return false;
    NETLOG(Tamsel::LOG_LEVEL_WARNING, "session is shuting down");
    return true;
}

bool NetworkSessionBase::SendMsgPacket(Tamsel::PacketPtr packet)
{
    if (!packet)
        return false;
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "length: " << packet->GetUnreadSize());
    if (_RefuseWhenShuttingDown())
        return false;
    if (packet->GetUnreadSize() < kHeaderSize) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "packet holds no frame header: " << packet->GetUnreadSize());
        return false;
    }
    return _SendApplicationFrame(packet, MaxPacketSize);
}

bool NetworkSessionBase::SendMsgPacketForBroadcast(Tamsel::PacketPtr packet)
{
    if (!packet)
        return false;
    if (_RefuseWhenShuttingDown())
        return false;
    if (packet->GetUnreadSize() < kHeaderSize) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "packet holds no frame header: " << packet->GetUnreadSize());
        return false;
    }
    FrameHeader::WriteKind(packet->GetReadPtr(), ePacketBroadcast);
    // Each session sends its own view, so engines moving read positions do not disturb the
    // other sessions that get the same packet.
    Tamsel::PacketPtr view(new Tamsel::Packet(packet, packet->GetReadPtr(), packet->GetUnreadSize()));
    return _SendFrame(view, MaxPacketSize, false);
}

bool NetworkSessionBase::SendMsgBinaryNoHeader(Tamsel::PacketPtr packet)
{
    if (!packet)
        return false;
    const std::uint32_t n = packet->GetUnreadSize();
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "length: " << n);
    if (_RefuseWhenShuttingDown())
        return false;
    const ProtocolType protocol = GetProtocolType();
    switch (protocol) {
    case eProtocolTCP:
    case eProtocolTCPS: {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "add network header for TCP/TCPS ");
        const std::uint64_t room = kHeaderSize + PaddedCipherLength(n);
        Tamsel::PacketPtr frame(new Tamsel::Packet(static_cast<std::uint32_t>(std::min<std::uint64_t>(room, UINT32_MAX)), true));
        *frame << n << std::uint16_t{ePacketNormal};
        frame->writeInto(packet->GetReadPtr(), n);
        return _SendApplicationFrame(frame, MaxPacketSize + kHeaderSize);
    }
    case eProtocolUDP:
    case eProtocolRUDP:
        if (n > MaxPacketSize)
            return _RefuseTooLong(n);
        return _WriteCounted(packet);
    default:
        return _RefuseUnframedProtocol(protocol);
    }
}

bool NetworkSessionBase::SendMsgBinaryNoHeader(const void* bytes, std::uint32_t length)
{
    if (!bytes && length)
        return false;
    if (_RefuseWhenShuttingDown())
        return false;
    Tamsel::PacketPtr packet(new Tamsel::Packet(length, true));
    packet->writeInto(bytes, length);
    return SendMsgBinaryNoHeader(packet);
}

bool NetworkSessionBase::SendMsgBinaryRawTCP(const void* bytes, std::uint32_t length)
{
    if (!bytes && length)
        return false;
    if (_RefuseWhenShuttingDown())
        return false;
    const ProtocolType protocol = GetProtocolType();
    if (protocol != eProtocolTCP && protocol != eProtocolTCPS && protocol != eProtocolTCPRaw) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "SendMsgBinaryRawTCP() is only valid for TCP, TCPS and TCPRaw ");
        return false;
    }
    Tamsel::PacketPtr packet(new Tamsel::Packet(length, true));
    packet->writeInto(bytes, length);
    return _WriteCounted(packet);
}

bool NetworkSessionBase::SendMsgString(const Tamsel::String& text)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(static_cast<std::uint32_t>(text.size()) + 14, true));
    *packet << std::uint32_t{0} << std::uint16_t{ePacketNormal} << std::uint32_t{0} << std::string_view(text);
    FrameHeader::WriteLength(packet->GetBuffer(), packet->GetSize() - kHeaderSize);
    return SendMsgPacket(packet);
}

bool NetworkSessionBase::SendHttpRequest(const SHttpRequest& request)
{
    return _WriteText(request.ToString());
}

bool NetworkSessionBase::SendHttpResponse(const SHttpResponse& response)
{
    return _WriteText(response.ToString());
}

bool NetworkSessionBase::_WriteText(const Tamsel::String& text)
{
    Tamsel::PacketPtr packet(new Tamsel::Packet(static_cast<std::uint32_t>(text.size()), true));
    packet->writeInto(text.data(), text.size());
    return _init_write(packet);
}

bool NetworkSessionBase::_SendApplicationFrame(Tamsel::PacketPtr frame, std::uint32_t limit)
{
    switch (_HoldUntilKeyReady(frame, limit)) {
    case EHold::eHeld:
        return true;
    case EHold::eRefused:
        return false;
    case EHold::eSendNow:
        break;
    }
    return _SendFrame(frame, limit, true);
}

bool NetworkSessionBase::_SendFrame(Tamsel::PacketPtr frame, std::uint32_t limit, bool mayEncrypt)
{
    const ProtocolType protocol = GetProtocolType();
    const std::uint32_t size = frame->GetUnreadSize();
    const bool encrypted = mayEncrypt && protocol == eProtocolTCPS;
    if (WireSize(size, encrypted) > limit) {
        if (protocol == eProtocolTCP || protocol == eProtocolTCPS) {
            NETLOG(Tamsel::LOG_LEVEL_DEBUG, "_SendInternalAutoSplitLarge");
            return _SendInternalAutoSplitLarge(frame);
        }
        return _RefuseTooLong(size);
    }
    switch (protocol) {
    case eProtocolTCP:
        return _WriteCounted(frame);
    case eProtocolTCPS:
        if (encrypted && !_EncryptFrame(frame))
            return false;
        return _WriteCounted(frame);
    case eProtocolUDP:
    case eProtocolRUDP:
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "remove network header for UDP/RUDP ");
        frame->Skip(kHeaderSize);
        return _WriteCounted(frame);
    default:
        return _RefuseUnframedProtocol(protocol);
    }
}

bool NetworkSessionBase::_WriteCounted(const Tamsel::PacketPtr& packet)
{
    if (m_service) {
        m_service->SentMsgCount.Add(1);
        m_service->SentBytes.Add(packet->GetUnreadSize());
    }
    return _init_write(packet);
}

bool NetworkSessionBase::_EncryptFrame(Tamsel::PacketPtr& frame)
{
    const std::uint32_t payload = frame->GetUnreadSize() - kHeaderSize;
    if (payload == 0)
        return true;
    // The session encrypts its own copy: the caller's packet may go to other sessions or be sent
    // again. The pad bytes travel too: they are zeros, never whatever followed the message.
    const auto padded = static_cast<std::uint32_t>(PaddedCipherLength(payload));
    static constexpr std::uint8_t kZeros[kCipherBlockBytes] = {};
    Tamsel::PacketPtr copy(new Tamsel::Packet(kHeaderSize + padded, true));
    copy->writeInto(frame->GetReadPtr(), frame->GetUnreadSize());
    copy->writeInto(kZeros, padded - payload);
    std::uint32_t encrypted = 0;
    if (!_SymmetricEncrypt_AES(copy->GetReadPtr() + kHeaderSize, payload, encrypted)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "frame not sent: encryption failed");
        return false;
    }
    FrameHeader{encrypted, ePacketEncrypted}.Write(copy->GetReadPtr());
    frame = copy;
    return true;
}

NetworkSessionBase::EHold NetworkSessionBase::_HoldUntilKeyReady(const Tamsel::PacketPtr& frame,
                                                                  std::uint32_t limit)
{
    if (GetProtocolType() != eProtocolTCPS || m_applicationFramesOpen.load(std::memory_order_acquire))
        return EHold::eSendNow;
    Tamsel::ScopedLock lock(m_heldLock);
    if (m_applicationFramesOpen.load(std::memory_order_acquire))
        return EHold::eSendNow;
    // The held frames could not go out and the link is closing: no more wait for a key.
    if (m_heldFramesLost) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "session is shuting down");
        return EHold::eRefused;
    }
    if (m_heldFrames.size() >= m_outMsgHighWaterMark.load(std::memory_order_relaxed)) {
        NETLOG(Tamsel::LOG_LEVEL_WARNING, "too many frames waiting for the session key: " << m_heldFrames.size());
        return EHold::eRefused;
    }
    m_heldFrames.push_back(SHeldFrame{frame, limit});
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "frame held until the session key is set: " << m_heldFrames.size());
    return EHold::eHeld;
}

bool NetworkSessionBase::_PrepareBestEndeavorSendDataBlock(Tamsel::PacketPtr& output)
{
    Tamsel::PacketPtr last;
    std::uint64_t total = 0;
    m_outQueue.Visit([&](const Tamsel::PacketPtr& packet) {
        const std::uint64_t size = packet->GetUnreadSize();
        if (!last) {
            output = packet;
        } else if (total + size < MaxPacketSize) {
            last->SetNext(packet);
        } else {
            return false;
        }
        total += size;
        last = packet;
        return true;
    });
    if (!last)
        return false;
    // A link left from an earlier batch would carry packets that have gone from the queue.
    last->SetNext(Tamsel::PacketPtr());
    return true;
}

bool NetworkSessionBase::_SendInternalMsg(std::uint16_t kind, Tamsel::PacketPtr packet)
{
    if (!packet || packet->GetUnreadSize() < kHeaderSize)
        return false;
    FrameHeader::WriteKind(packet->GetReadPtr(), kind);
    const std::uint32_t size = packet->GetUnreadSize();
    if (size <= MaxPacketSize)
        return _WriteCounted(packet);
    const ProtocolType protocol = GetProtocolType();
    if (protocol == eProtocolTCP || protocol == eProtocolTCPS) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "_SendInternalAutoSplitLarge");
        return _SendInternalAutoSplitLarge(packet);
    }
    return _RefuseTooLong(size);
}

bool NetworkSessionBase::_SendInternalAutoSplitLarge(Tamsel::PacketPtr packet)
{
    const std::uint32_t chunk = MaxPacketSize - kSplitChunkReserve;
    const std::uint32_t unread = packet->GetUnreadSize();
    const std::uint64_t total = (std::uint64_t{unread} + chunk - 1) / chunk;
    if (total > static_cast<std::uint64_t>(SplitReassembler::kMaxPieces))
        return _RefuseTooLong(unread);
    std::uint32_t index = 0;
    {
        Tamsel::ScopedLock lock(m_sessionLock);
        index = m_nextSplitIndex++;
    }
    // Pieces are never encrypted: the peer reassembles them without decrypting.
    for (std::uint16_t number = 0; packet->GetUnreadSize() > 0; ++number) {
        const std::uint32_t m = std::min(chunk, packet->GetUnreadSize());
        Tamsel::PacketPtr piece(new Tamsel::Packet(m + kSplitPieceOverhead, true));
        *piece << (m + kSplitHeaderSize) << std::uint16_t{ePacketAutoSplitLarge} << index
               << static_cast<std::uint16_t>(total) << number;
        piece->writeInto(packet->GetReadPtr(), m);
        packet->Skip(m);
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Send split packet (" << number + 1 << " of " << total << ") for index "
                                                               << static_cast<std::int32_t>(index) << " ");
        if (!_WriteCounted(piece)) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "split packet " << static_cast<std::int32_t>(index) << " refused at piece "
                                                             << number + 1 << " of " << total);
            return false;
        }
    }
    return true;
}

// ---- receiving ---------------------------------------------------------------------------------

bool NetworkSessionBase::_ParseReceivedStream(StreamReceiveBuffer& buffer)
{
    const bool intact = _ParseRecvDataAndNotify(buffer.GetData());
    // An HTTP message whose head has been read is known whole: its body gets room once rather
    // than moving with every doubling of the buffer.
    buffer.ExpectMessage(m_httpParser.PendingMessageBytes());
    return intact;
}

bool NetworkSessionBase::_ParseRecvDataAndNotify(const Tamsel::PacketPtr& data)
{
    if (!data)
        return false;
    const ProtocolType protocol = GetProtocolType();
    const LinkEventHandlerPtr handler = GetLinkEventHandler();
    if (protocol != eProtocolTCPS && !handler) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "_spLinkEventHandler is NULL!");
        return false;
    }
    // A peer's malformed bytes, or a handler's exception, end this link and never the engine thread.
    try {
        switch (protocol) {
        case eProtocolTCP:
        case eProtocolTCPS:
        case eProtocolTCPRaw: {
            bool waitForMore = false;
            if (!_ConsumeGatewayLine(*data, waitForMore))
                return false;
            if (waitForMore)
                return true;
            if (protocol != eProtocolTCPRaw)
                return _OnRecvRawPacket(data);
            return data->GetUnreadSize() == 0 || handler->OnRecvMsgTCPRaw(data);
        }
        case eProtocolUDP:
        case eProtocolRUDP:
            m_service->RecvMsgCount.Add(1);
            m_service->RecvBytes.Add(data->GetUnreadSize());
            return handler->OnRecvMsgPacketNoHeader(data);
        default:
            return _OnRecvHttp(data, handler);
        }
    } catch (const Poco::Exception& error) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "stream broken: " << error.displayText());
    } catch (const std::exception& error) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "stream broken: " << error.what());
    }
    return false;
}

namespace {

// Replaces every occurrence of the lowest-numbered placeholder ("%0" to "%15") with the number.
Tamsel::String ReplaceLowestPlaceholder(const Tamsel::String& text, std::uint32_t number)
{
    struct SPlaceholder {
        std::size_t position;
        std::size_t length;
        int value;
    };
    Tamsel::Vector<SPlaceholder> found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%' || !std::isdigit(static_cast<unsigned char>(text[i + 1])))
            continue;
        int value = text[i + 1] - '0';
        std::size_t length = 2;
        if (i + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2]))
            && value * 10 + (text[i + 2] - '0') <= 15) {
            value = value * 10 + (text[i + 2] - '0');
            length = 3;
        }
        if (value <= 15)
            found.push_back(SPlaceholder{i, length, value});
    }
    if (found.empty())
        return text;
    int lowest = 16;
    for (const auto& placeholder : found)
        lowest = std::min(lowest, placeholder.value);
    Tamsel::String result;
    std::size_t copied = 0;
    const std::string replacement = std::to_string(number);
    for (const auto& placeholder : found) {
        if (placeholder.value != lowest)
            continue;
        result.append(text, copied, placeholder.position - copied);
        result.append(replacement.c_str());
        copied = placeholder.position + placeholder.length;
    }
    result.append(text, copied, Tamsel::String::npos);
    return result;
}

// The configured line with its written "\r\n" turned into real line ends and the port filled in.
Tamsel::String ExpectedGatewayLine(const Tamsel::String& configured, std::uint16_t port)
{
    Tamsel::String line;
    for (std::size_t i = 0; i < configured.size(); ++i) {
        if (configured.compare(i, 4, "\\r\\n") == 0) {
            line += "\r\n";
            i += 3;
        } else {
            line += configured[i];
        }
    }
    return ReplaceLowestPlaceholder(line, port);
}

// The template with every written "\\r\\n" turned into a real line end.
Tamsel::String WithLineEnds(Tamsel::String text)
{
    for (std::size_t at = text.find("\\r\\n"); at != Tamsel::String::npos; at = text.find("\\r\\n", at + 2))
        text.replace(at, 4, "\r\n");
    return text;
}

} // namespace

void NetworkSessionBase::_SendGatewayLine()
{
    if (!m_service || m_service->IsServer || m_service->QQTGWString.empty() || m_service->SentMsgCount.Get() != 0)
        return;
    // Only the first connection of a service sends it.
    m_service->SentMsgCount.Add(1);
    Tamsel::GString line(WithLineEnds(m_service->QQTGWString), Tamsel::GString::ENCODING_UTF8);
    line.Arg(m_service->Address.Host);
    line.Arg(m_service->Address.Port);
    const Tamsel::String bytes(line.ToUTF8());
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Send QQ TGW first msg: " << bytes);
    SendMsgBinaryRawTCP(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

bool NetworkSessionBase::_ConsumeGatewayLine(Tamsel::Packet& data, bool& waitForMore)
{
    waitForMore = false;
    if (m_gatewayLineDone || !m_service || !m_service->IsServer || m_service->QQTGWString.empty())
        return true;
    const Tamsel::String& configured = m_service->QQTGWString;
    const std::size_t colon = configured.find(':');
    if (colon == Tamsel::String::npos) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "TGW string format is wrong! Check the config." << configured);
        return false;
    }
    const Tamsel::String expected = ExpectedGatewayLine(configured, m_service->Address.Port);
    const std::string_view received(reinterpret_cast<const char*>(data.GetReadPtr()), data.GetUnreadSize());
    if (received.size() < expected.size()) {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Handle QQ TGW first msg, packet is not full.");
        waitForMore = true;
        return true;
    }
    const std::size_t end = received.find("\r\n\r\n");
    const std::string_view prefix(expected.data(), expected.find(':'));
    if (end == std::string_view::npos || received.substr(0, prefix.size()) != prefix) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "Handle QQ TGW first msg, packet is wrong: can not find TGW end.");
        return false;
    }
    NETLOG(Tamsel::LOG_LEVEL_INFO, "Handle QQ TGW first msg.");
    const std::uint32_t lineLength = static_cast<std::uint32_t>(end + 4);
    data.Skip(lineLength);
    m_gatewayLineDone = true;
    m_service->RecvMsgCount.Add(1);
    m_service->RecvBytes.Add(lineLength);
    return true;
}

namespace {

enum class EHttpStep { eBroken, eIncomplete, eDelivered };

bool ParseHttp(HttpMessageParser& parser, const Tamsel::PacketPtr& data, SHttpRequest& request)
{
    return parser.ParseRequest(data, request);
}

bool ParseHttp(HttpMessageParser& parser, const Tamsel::PacketPtr& data, SHttpResponse& response)
{
    return parser.ParseResponse(data, response);
}

bool DeliverHttp(ILinkEventHandler& handler, const SHttpRequest& request)
{
    return handler.OnRecvHttpRequest(request);
}

bool DeliverHttp(ILinkEventHandler& handler, const SHttpResponse& response)
{
    return handler.OnRecvHttpResponse(response);
}

template <class Message>
EHttpStep TakeHttpMessage(HttpMessageParser& parser, const Tamsel::PacketPtr& data, ServiceInfo& service,
                          ILinkEventHandler& handler)
{
    Message message;
    if (!ParseHttp(parser, data, message))
        return EHttpStep::eBroken;
    if (!message.Body)
        return EHttpStep::eIncomplete;
    service.RecvMsgCount.Add(1);
    service.RecvBytes.Add(message.Body->GetUnreadSize());
    return DeliverHttp(handler, message) ? EHttpStep::eDelivered : EHttpStep::eBroken;
}

} // namespace

bool NetworkSessionBase::_OnRecvHttp(const Tamsel::PacketPtr& data, const LinkEventHandlerPtr& handler)
{
    // A peer may send its next request before the answer to the last one: every message already
    // complete is handled now, since no further read may come to trigger it.
    while (data->GetUnreadSize() > 0 && !IsShuttingDown()) {
        const EHttpStep step = m_service->IsServer
                                   ? TakeHttpMessage<SHttpRequest>(m_httpParser, data, *m_service, *handler)
                                   : TakeHttpMessage<SHttpResponse>(m_httpParser, data, *m_service, *handler);
        if (step != EHttpStep::eDelivered)
            return step == EHttpStep::eIncomplete;
    }
    return true;
}

bool NetworkSessionBase::_OnRecvRawPacket(const Tamsel::PacketPtr& data)
{
    while (data->GetUnreadSize() >= kHeaderSize && !IsShuttingDown()) {
        const FrameHeader header = FrameHeader::Read(data->GetReadPtr());
        if (header.length > MaxPacketSize) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Packet is too large: " << header.length);
            return false;
        }
        if (header.kind > ePacketAutoSplitLarge) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "Packet type is wrong: " << header.kind);
            return false;
        }
        const std::uint32_t frameSize = header.length + kHeaderSize;
        if (data->GetUnreadSize() < frameSize)
            return true;
        m_service->RecvMsgCount.Add(1);
        m_service->RecvBytes.Add(frameSize);
        if (!_OnRecvInternalMsg(header.kind, data, data->GetReadOffset(), frameSize)) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "No such Packet or version mismatch ");
            return false;
        }
        data->Skip(frameSize);
    }
    return true;
}

bool NetworkSessionBase::_OnRecvInternalMsg(std::uint16_t kind, const Tamsel::PacketPtr& data,
                                            std::uint32_t frameOffset, std::uint32_t frameSize)
{
    std::uint8_t* frameStart = data->GetBuffer() + frameOffset;
    switch (kind) {
    case ePacketNormal:
    case ePacketBroadcast:
        return _DeliverFrame(Tamsel::PacketPtr(new Tamsel::Packet(data, frameStart, frameSize)));
    case ePacketEncrypted:
        if (!GetLinkEventHandler())
            return false;
        if (!_DecryptFrame(data, frameOffset, frameSize))
            return false;
        return _DeliverFrame(Tamsel::PacketPtr(new Tamsel::Packet(data, frameStart, frameSize)));
    case ePacketInternal: {
        Tamsel::Packet payload(data, frameStart + kHeaderSize, frameSize - kHeaderSize);
        return Dispatch(payload);
    }
    case ePacketAutoSplitLarge: {
        NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handle ePacketAutoSplitLarge ");
        if (!GetLinkEventHandler() || frameSize - kHeaderSize < kSplitHeaderSize)
            return false;
        Tamsel::Packet piece(data, frameStart + kHeaderSize, frameSize - kHeaderSize);
        std::uint32_t index = 0;
        std::int16_t total = 0;
        std::int16_t number = 0;
        piece >> index >> total >> number;
        return _OnRecvInternalAutoSplitLarge(piece, static_cast<std::int32_t>(index), total, number);
    }
    default:
        return true;
    }
}

bool NetworkSessionBase::_DeliverFrame(const Tamsel::PacketPtr& frame)
{
    const LinkEventHandlerPtr handler = GetLinkEventHandler();
    if (!handler || handler->OnRecvMsgPacket(frame))
        return true;
    return _ReportWrongPacket(handler);
}

bool NetworkSessionBase::_ReportWrongPacket(const LinkEventHandlerPtr& handler)
{
    return handler->OnWrongPacketFormat(++m_wrongPacketCount);
}

bool NetworkSessionBase::_DecryptFrame(const Tamsel::PacketPtr& data, std::uint32_t frameOffset,
                                       std::uint32_t frameSize)
{
    const std::uint32_t payload = frameSize - kHeaderSize;
    if (payload == 0)
        return true;
    // Decrypting a partial block would read past the frame; no conforming peer sends one.
    if (payload % kCipherBlockBytes != 0) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "encrypted payload is not a whole number of blocks: " << payload);
        return false;
    }
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "handle Decryption ");
    std::uint32_t decrypted = 0;
    if (!_SymmetricDecrypt_AES(data->GetBuffer() + frameOffset + kHeaderSize, payload, decrypted)) {
        NETLOG(Tamsel::LOG_LEVEL_ERROR, "encrypted frame cannot be decrypted: " << payload);
        return false;
    }
    return true;
}

bool NetworkSessionBase::_OnRecvInternalAutoSplitLarge(const Tamsel::Packet& piece, std::int32_t index,
                                                       std::int16_t total, std::int16_t number)
{
    const LinkEventHandlerPtr handler = GetLinkEventHandler();
    Tamsel::PacketPtr completed;
    switch (m_reassembler.Add(index, total, number, piece.GetReadPtr(), piece.GetUnreadSize(), completed)) {
    case SplitReassembler::EResult::ePending:
        return true;
    case SplitReassembler::EResult::eComplete:
        if (!IsOneWholeFrame(*completed)) {
            NETLOG(Tamsel::LOG_LEVEL_ERROR, "split packet " << index << " is not one whole frame: "
                                                             << completed->GetUnreadSize() << " bytes");
            return false;
        }
        if (handler->OnRecvMsgPacket(completed))
            return true;
        return _ReportWrongPacket(handler);
    case SplitReassembler::EResult::eWrong:
        break;
    }
    return _ReportWrongPacket(handler);
}

} // namespace Network
