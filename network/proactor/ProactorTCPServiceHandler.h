#pragma once

#include "network/StreamReceiveBuffer.h"
#include "network/proactor/AsynchStream.h"
#include "network/proactor/ProactorServiceHandlerBase.h"

#include <cstdint>
#include <optional>

namespace Network {

// One TCP connection of the completion-port engine, on either side. At most one read is in
// flight: its completion hands the bytes to the frame parser and posts the next. At most one
// write is in flight: further packets wait in the out queue and leave in the order they were
// handed over, each whole before the next starts, so packets of several sending threads never
// interleave on the wire.
//
// Locks, outermost first: the write lock (the out queue and the write-idle flag), the out queue's
// own lock, the socket lock of the session base. The link handler's OnOutMsgHighWaterMark and
// OnClose are called with none of them held.
class Proactor_TCP_Service_Handler : public Proactor_Service_Handler_Base {
public:
    Proactor_TCP_Service_Handler();
    ~Proactor_TCP_Service_Handler() override;

    // Enters the session in handlers_, binds both operations to the socket, sends a client's
    // gateway line or an encrypted server's public key, creates the link handler of a plain link
    // and posts the first read. The packet is not used.
    void open(const AsynchHandlerPtr& self, SocketHandle socket, const Tamsel::PacketPtr& firstData) override;

    void handle_read_stream(const Asynch_Read_Stream_Result& result) override;
    void handle_write_stream(const Asynch_Write_Stream_Result& result) override;

    // Writes the packet's unread bytes (and those of the packets linked after it) after everything
    // handed over before. False when the session is shutting down, when the high-water answer
    // dropped the queue, or when the write cannot be posted.
    bool _init_write(Tamsel::PacketPtr packet) override;
    void _init_write() override;
    void _init_read() override;
    void ShutDown(std::uint8_t reason, bool notify) override;

private:
    enum class EWrite { eIdle, eStarted, eBusy, eFailed };

    // Posts the next read into the receive buffer; completedReads: the finished reads whose
    // results still hold the buffer's block (see StreamReceiveBuffer::PrepareWrite).
    void _PostRead(std::int32_t completedReads);
    // Under the write lock: starts the next queued packet when no write is in flight.
    EWrite _WriteNext();
    EWrite _Write(const Tamsel::PacketPtr& packet);
    // Asks the link handler at the high-water mark; false when its answer dropped the queue.
    bool _AskHighWaterMark(std::uint32_t queued);

    Asynch_Write_Stream _write;
    Asynch_Read_Stream _read;
    // Made with the first read; touched only by the read path (open, then each read completion).
    std::optional<StreamReceiveBuffer> _receive;
    Tamsel::ThreadMutex _writeLock;
    bool _writeIdle = true;
};

} // namespace Network
