#pragma once

#include "engine/core/Object.h"
#include "network/reactor/ReactorBackend.h"

#include <poll.h>

#include <cstdint>

namespace Network {

// The "select" backend: at most 64 registered entries, served in slot order with each socket's
// read before its write; hang-ups and errors wake both directions, and a descriptor that cannot
// be watched is reported ready in both directions at every wait, as poll() reports one.
//
// The slots hold the registered interest. The wait itself is an epoll set that follows them
// (changes reach it just before the next wait), so a pass costs the sockets that are ready rather
// than every slot, and descriptors above 1023 are safe. The ready slots are served in ascending
// order, as a scan of the slots would serve them. A socket must leave the backend before it is
// closed (the reactor's removal does so): the set forgets a closed descriptor on its own.
class CReactor_Select : public IReactor_Imp, public Tamsel::Object {
public:
    static constexpr std::int32_t kMaxSlots = 64;

    CReactor_Select();
    ~CReactor_Select() override;
    CReactor_Select(const CReactor_Select&) = delete;
    CReactor_Select& operator=(const CReactor_Select&) = delete;

    std::int32_t Init(Reactor* reactor) override;
    std::int32_t Clear() override;
    std::int32_t Dispatch(const timeval* wait) override;
    std::string GetName() const override { return "win32 select"; }
    std::int32_t RegisterEvent(SEventItem* item, std::uint16_t events) override;
    std::int32_t UnregisterEvent(SEventItem* item, std::uint16_t events) override;

    // The descriptor's readiness is reported once per change rather than at every wait while it
    // lasts: for a wake-up counter that each wake-up raises and nobody reads, which spares the
    // reactor's thread a read per wake-up. Before the descriptor is registered; it holds until the
    // descriptor's entry leaves the backend.
    void SetEdgeTriggered(int handle) { _edgeTriggered = handle; }

    std::int32_t GetItemCount() const { return _itemCount; }
    // The slot the entry occupies, or -1.
    std::int32_t FindSlot(const SEventItem* item) const;

private:
    void _ActivateReady(std::int32_t slot);
    void _MarkChanged(std::int32_t slot) { _changed |= std::uint64_t{1} << slot; }
    // Hands the changed slots' interest to the epoll set. A slot whose descriptor the set refuses
    // stays changed (it is tried again at the next wait) and is reported ready for this one.
    void _SyncInterest();
    void _LeaveSet(std::int32_t slot);

    Reactor* _reactor = nullptr;
    int _epoll = -1;
    // One record per slot: the descriptor (-1 for a free slot), the registered interest and what
    // the last wait reported.
    pollfd _pollSet[kMaxSlots];
    // The interest the epoll set holds for the slot's descriptor, -1 while it is not in the set.
    short _applied[kMaxSlots];
    SEventItem* _items[kMaxSlots];
    // Bit n stands for slot n.
    std::uint64_t _changed = 0;
    std::uint64_t _ready = 0;
    std::int32_t _itemCount = 0;
    // One past the highest occupied slot.
    std::int32_t _slotsInUse = 0;
    int _edgeTriggered = -1;
};

} // namespace Network
