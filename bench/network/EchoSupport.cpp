#include "EchoSupport.h"

#include "network/INetworkSession.h"
#include "network/SessionCipher.h"
#include "network/proactor/AsynchConnector.h"
#include "network/proactor/AsynchServiceHandler.h"
#include "network/proactor/ProactorTCPServiceHandler.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>

namespace EchoSupport {

using namespace Network;

std::uint64_t NowNanoseconds()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

int ListenOnLoopback(sockaddr_in& address)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 128);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return listener;
}

void OpenAcceptedLink(ServiceInfo* service, int socket)
{
    InetAddr remote;
    InetAddr local;
    ConnectedAddresses(socket, remote, local);
    OpenServiceHandler(AsynchHandlerPtr(new Proactor_TCP_Service_Handler), service, socket, remote, local,
                       Tamsel::PacketPtr());
}

bool EchoHandler::OnRecvMsgPacket(Tamsel::PacketPtr packet)
{
    Tamsel::PacketPtr copy(new Tamsel::Packet(packet->GetUnreadSize(), Tamsel::Packet::Unfilled{}));
    copy->writeInto(packet->GetReadPtr(), packet->GetUnreadSize());
    FrameHeader::WriteKind(copy->GetReadPtr(), ePacketNormal);
    return GetSession()->SendMsgPacket(copy);
}

AsioFrameLink::AsioFrameLink(asio::io_context& io, const std::uint8_t* key)
    : socket(io), _strand(asio::make_strand(io)), _key(key)
{
}

void AsioFrameLink::Read()
{
    asio::async_read(socket, asio::buffer(_header),
                     asio::bind_executor(_strand, [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                         if (!error)
                             self->_ReadBody();
                     }));
}

void AsioFrameLink::Send(Frame frame)
{
    if (_key) {
        FrameHeader::WriteKind(frame.data(), ePacketEncrypted);
        AesCbcEncryptInPlace(_key, frame.data() + kHeader, frame.size() - kHeader);
    }
    asio::post(_strand, [self = shared_from_this(), frame = std::move(frame)]() mutable { self->_Write(std::move(frame)); });
}

void AsioFrameLink::_Write(Frame frame)
{
    _queue.push_back(std::move(frame));
    if (_queue.size() == 1)
        _WriteFront();
}

void AsioFrameLink::_ReadBody()
{
    const std::uint32_t length = FrameHeader::Read(_header).length;
    _body.resize(kHeader + length);
    std::memcpy(_body.data(), _header, kHeader);
    asio::async_read(socket, asio::buffer(_body.data() + kHeader, length),
                     asio::bind_executor(_strand, [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                         if (error)
                             return;
                         if (self->_key)
                             AesCbcDecryptInPlace(self->_key, self->_body.data() + kHeader, self->_body.size() - kHeader);
                         self->_OnFrame(self->_body);
                         self->Read();
                     }));
}

void AsioFrameLink::_WriteFront()
{
    asio::async_write(socket, asio::buffer(_queue.front()),
                      asio::bind_executor(_strand, [self = shared_from_this()](const asio::error_code& error, std::size_t) {
                          if (error)
                              return;
                          self->_queue.pop_front();
                          if (!self->_queue.empty())
                              self->_WriteFront();
                      }));
}

AsioThreads::~AsioThreads()
{
    _io.stop();
    for (auto& thread : _threads)
        thread.join();
}

void AsioThreads::Start(int count)
{
    for (int i = 0; i < count; ++i)
        _threads.emplace_back([this] { _io.run(); });
}

} // namespace EchoSupport
