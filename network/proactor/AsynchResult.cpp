#include "network/proactor/AsynchResult.h"

#include "network/NetworkLog.h"

namespace Network {

std::atomic<std::int32_t> Asynch_Result::s_liveCount{0};

Asynch_Result::Asynch_Result(const AsynchHandlerPtr& handler, const Tamsel::PacketPtr& messageBlock,
                             AsynchAct act)
    : _handler(handler), _act(act), _messageBlock(messageBlock)
{
    s_liveCount.fetch_add(1, std::memory_order_relaxed);
}

Asynch_Result::~Asynch_Result()
{
    // Released before the count drops, so that a stop that sees 0 finds every handler let go.
    _messageBlock.Release();
    _handler.Release();
    const std::int32_t live = s_liveCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    NETLOG(Tamsel::LOG_LEVEL_DEBUG, "Asynch_Result::~Asynch_Result, count " << live);
}

void Asynch_Result::complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error)
{
    _StoreOutcome(bytesTransferred, success, completionKey, error);
}

void Asynch_Result::_StoreOutcome(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey,
                                  EIoError error)
{
    _bytesTransferred = bytesTransferred;
    _success = success;
    _completionKey = completionKey;
    _error = error;
}

std::int32_t Asynch_Result::GetLiveCount()
{
    return s_liveCount.load(std::memory_order_acquire);
}

} // namespace Network
