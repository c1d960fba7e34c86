#pragma once

#include "engine/core/Object.h"
#include "network/reactor/ReactorBackend.h"

#include <poll.h>
#include <sys/epoll.h>

#include <cstdint>
#include <vector>

namespace Network {

// How many entries a select backend made from now on holds: 64 unless set otherwise (the number
// select() watched). 0 sets no limit but the system's, which an epoll set can hold: a worker
// reactor then serves as many links as the process may open. Set at start-up, before the engine
// that should use it builds its reactors; a negative count is taken as 64.
void SetSelectBackendCapacity(std::int32_t entries);
std::int32_t GetSelectBackendCapacity();

// The "select" backend: at most its capacity of registered entries, served in slot order with
// each socket's read before its write; hang-ups and errors wake both directions, and a descriptor
// that cannot be watched is reported ready in both directions at every wait, as poll() reports one.
//
// The slots hold the registered interest. The wait itself is an epoll set that follows them
// (changes reach it just before the next wait), so a pass costs the sockets that are ready rather
// than every slot, and descriptors above 1023 are safe. The ready slots are served in ascending
// order, as a scan of the slots would serve them. A socket must leave the backend before it is
// closed (the reactor's removal does so): the set forgets a closed descriptor on its own.
class CReactor_Select : public IReactor_Imp, public Tamsel::Object {
public:
    static constexpr std::int32_t kDefaultCapacity = 64;

    // capacity: the most entries it holds; 0 for no limit of its own.
    explicit CReactor_Select(std::int32_t capacity = GetSelectBackendCapacity());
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
    std::int32_t GetCapacity() const { return _capacity; }
    // The slot the entry occupies, or -1.
    std::int32_t FindSlot(const SEventItem* item) const;

private:
    struct SSlot {
        // The descriptor (-1 for a free slot), the registered interest and what the last wait
        // reported.
        pollfd record{-1, 0, 0};
        // The interest the epoll set holds for the slot's descriptor, -1 while it is not in the set.
        short applied = -1;
        SEventItem* item = nullptr;
    };
    // Bit n of the set stands for slot n.
    using SlotSet = std::vector<std::uint64_t>;

    // The lowest free slot, made when every slot is taken.
    std::int32_t _TakeFreeSlot();
    void _FreeSlot(std::int32_t slot);
    void _ActivateReady(std::int32_t slot);
    static void _Mark(SlotSet& set, std::int32_t slot);
    static void _Unmark(SlotSet& set, std::int32_t slot);
    // Hands the changed slots' interest to the epoll set. A slot whose descriptor the set refuses
    // stays changed (it is tried again at the next wait) and is reported ready for this one.
    void _SyncInterest();
    void _LeaveSet(std::int32_t slot);

    Reactor* _reactor = nullptr;
    std::int32_t _capacity;
    int _epoll = -1;
    std::vector<SSlot> _slots;
    SlotSet _changed;
    SlotSet _ready;
    std::vector<epoll_event> _reported;
    std::int32_t _itemCount = 0;
    // No slot below it is free.
    std::int32_t _lowestFree = 0;
    int _edgeTriggered = -1;
};

} // namespace Network
