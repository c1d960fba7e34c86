#pragma once

#include "engine/core/LockedContainers.h"
#include "network/InetAddr.h"
#include "network/proactor/AsynchOperation.h"
#include "network/proactor/AsynchResult.h"
#include "network/reactor/EventHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Network {

// One outgoing connection attempt. success() tells whether the socket is connected; the attempt
// number ties the completion to the watcher that bounds its wait.
class Asynch_Connect_Result : public Asynch_Result {
public:
    Asynch_Connect_Result(const AsynchHandlerPtr& handler, AsynchAct act, SocketHandle connectHandle,
                          std::uint64_t attempt);

    void complete(std::uint32_t bytesTransferred, int success, std::uintptr_t completionKey, EIoError error) override;

    SocketHandle connect_handle() const { return _connectHandle; }
    std::uint64_t attempt() const { return _attempt; }

    // Tests only: runs before every connect completion reaches its handler (for instance a pause,
    // so that a time-out can overtake a success already queued). Null: none.
    using CompletionHook = void (*)();
    static void SetCompletionHookForTest(CompletionHook hook);

private:
    SocketHandle _connectHandle;
    std::uint64_t _attempt;
};

// Starts outgoing stream connections through the completion port and bounds each one's wait with
// a watcher on the proactor's worker unit. Any number of connects may be pending, one table entry
// each, keyed by socket.
//
// The table entry decides who owns a pending socket's fate, whoever takes the entry out first:
// - the completion of a connected socket (NotifyConnected): the socket goes to a new session;
// - the completion of a failed connect (NotifyRemove): its owner closes the socket at once;
// - the watcher's time-out: the watcher closes the socket, and the completion that follows (or
//   a success that was already queued) finds no entry and counts as failed;
// - cancel: the sockets are closed at once.
// A watcher whose entry is gone only lets itself go when its time comes.
// Entries are taken out before their socket is closed, so a number that Linux hands to the next
// socket is never mistaken for the old one; each attempt also carries its own number, which a
// completion must match.
class Asynch_Connect : public Asynch_Operation {
public:
    class Proactor_Connect_Handler;
    using WatcherPtr = Tamsel::SharedPtr<Proactor_Connect_Handler>;

    struct SPending {
        std::uint64_t attempt = 0;
        WatcherPtr watcher;
    };
    using PendingTable = Tamsel::LockedMap<SocketHandle, SPending>;

    // The watcher of one pending connect: a one-shot timer on the worker unit's reactor. It holds
    // itself alive while the reactor knows it, and the table apart from it, so neither outlives
    // the memory the other reaches.
    class Proactor_Connect_Handler : public IEventHandler {
    public:
        Proactor_Connect_Handler(std::shared_ptr<PendingTable> table, Proactor* proactor, SocketHandle socket,
                                 std::uint64_t attempt);

        SocketHandle socket() const { return _socket; }
        std::uint64_t attempt() const { return _attempt; }

        // Handed to the reactor: from now on it lives until HandleClose or HandleExit.
        void Register(const WatcherPtr& self);

        // The time-out: off the reactor, which brings HandleClose.
        void HandleTimer() override;
        // Off the reactor: a connect still pending is given up (its socket closed); then the
        // watcher lets itself go.
        void HandleClose() override;
        // The same, for a reactor that ends with the watcher still on it.
        void HandleExit() override;
        void HandleSignal() override {}
        void HandleRead(std::int32_t) override {}
        void HandleWrite(std::int32_t) override {}

    private:
        void _Finish(bool exiting);

        std::shared_ptr<PendingTable> _table;
        Proactor* _proactor;
        SocketHandle _socket;
        std::uint64_t _attempt;
        WatcherPtr _self;
    };

    Asynch_Connect();
    // Pending connects go on; their watchers keep the table.
    ~Asynch_Connect() override;

    // Binds the operation to the handler and a non-blocking, bound stream socket. 0, or -1.
    std::int32_t open(const AsynchHandlerPtr& handler, SocketHandle socket);
    // Connects the socket given to open; the watcher gives up after the time-out (negative: never).
    // 1: the outcome is already queued, 0: pending; either way it reaches the handler's
    // handle_connect once. -1: nothing started, and the socket is closed (unless another connect
    // on it is still pending, which keeps it).
    std::int32_t connect(const InetAddr& remote, std::int32_t timeoutMilliseconds, AsynchAct act);

    // Called by the handler for a connected completion: true when the socket is now the caller's;
    // false when the watcher or a cancel had already taken it (and closes it).
    bool NotifyConnected(SocketHandle socket, std::uint64_t attempt);
    // Called for a failed completion: 1 when the entry was still there (the caller closes the
    // socket), 0 when the watcher or a cancel had taken it.
    std::size_t NotifyRemove(SocketHandle socket, std::uint64_t attempt);
    // Takes every pending connect out of the table, shuts its socket down and closes it. The count
    // given up.
    std::size_t cancel_uncompleted();
    // Not opened any more, the handler dropped, every pending connect given up. 0.
    std::int32_t cancel() override;

    bool opened() const { return _opened.load(std::memory_order_acquire); }
    std::size_t PendingCount();

private:
    // Enters the attempt, or false when the socket already has one pending.
    bool _Enqueue(SocketHandle socket, const SPending& pending);
    // Takes the entry when it is still the attempt's.
    bool _Take(SocketHandle socket, std::uint64_t attempt);
    void _CloseSocket(SocketHandle socket);

    std::atomic<bool> _opened{false};
    std::shared_ptr<PendingTable> _pending;
    static std::atomic<std::uint64_t> s_nextAttempt;
};

} // namespace Network
