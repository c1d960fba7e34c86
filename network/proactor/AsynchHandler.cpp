#include "network/proactor/AsynchHandler.h"

#include "network/proactor/Proactor.h"

namespace Network {

Asynch_Handler::Asynch_Handler() : _proactor(Proactor::getSingletonPtr()) {}

void Asynch_Handler::handle_read_stream(const Asynch_Read_Stream_Result&) {}

void Asynch_Handler::handle_write_stream(const Asynch_Write_Stream_Result&) {}

void Asynch_Handler::handle_read_dgram(const Asynch_Read_Dgram_Result&) {}

void Asynch_Handler::handle_write_dgram(const Asynch_Write_Dgram_Result&) {}

void Asynch_Handler::handle_accept(const Asynch_Accept_Result&) {}

void Asynch_Handler::handle_connect(const Asynch_Connect_Result&) {}

void Asynch_Handler::handle(SocketHandle socket)
{
    _handle.store(socket, std::memory_order_release);
}

SocketHandle Asynch_Handler::handle() const
{
    return _handle.load(std::memory_order_acquire);
}

std::int32_t Asynch_Handler::cancel()
{
    return -1;
}

} // namespace Network
