#pragma once

#include "engine/core/Object.h"
#include "network/reactor/ReactorBackend.h"

#include <poll.h>

#include <cstdint>

namespace Network {

// The "select" backend: at most 64 registered entries, served in slot order with each socket's
// read before its write. It waits with poll() over its slots: select() with fd_set corrupts
// memory for descriptors above 1023, which a process with many open files reaches.
class CReactor_Select : public IReactor_Imp, public Tamsel::Object {
public:
    static constexpr std::int32_t kMaxSlots = 64;

    CReactor_Select();

    std::int32_t Init(Reactor* reactor) override;
    std::int32_t Clear() override;
    std::int32_t Dispatch(const timeval* wait) override;
    std::string GetName() const override { return "win32 select"; }
    std::int32_t RegisterEvent(SEventItem* item, std::uint16_t events) override;
    std::int32_t UnregisterEvent(SEventItem* item, std::uint16_t events) override;

    std::int32_t GetItemCount() const { return _itemCount; }
    // The slot the entry occupies, or -1.
    std::int32_t FindSlot(const SEventItem* item) const;

private:
    void _ActivateReady(std::int32_t slot);

    Reactor* _reactor = nullptr;
    // One poll record per slot, kept ready between dispatches; a free slot has fd -1, which poll
    // skips. events holds the registered interest, revents what the last wait reported.
    pollfd _pollSet[kMaxSlots];
    SEventItem* _items[kMaxSlots];
    std::int32_t _itemCount = 0;
    // One past the highest occupied slot, so a wait looks only at the slots in use.
    std::int32_t _slotsInUse = 0;
};

} // namespace Network
