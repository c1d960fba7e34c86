#pragma once

#include "engine/core/STLAllocator.h"
#include "network/ILinkEventHandler.h"

#include <cstdint>

namespace Network {

class IEventHandler;
class ServiceInfo;
class ServiceInfoBase;

// The one interface through which an application drives a network engine: it hands the engine
// its link-event handler manager and its services, starts and stops it, opens listeners and
// outgoing connections by service name, and registers timers and signals. The completion-port
// engine (type 1) and the select engine (type 0) implement it; the application keeps the engine
// as an INetwork pointer and deletes it through this interface.
//
// Results are 0 for success and -1 for failure unless said otherwise; every failure is written to
// the "Network" log first. A "service" is the ServiceInfo that AddServiceInfo stored under the
// given name.
//
// Calling order: construct; Initialize (once); AddServiceInfo for each service (any time, usually
// before Start); one of Start, RunBlocked or RunOnce, which marks the engine started; listeners,
// connects, timers and signals while it runs; SendStop, which marks it stopping; Wait; delete.
// The engine may also be deleted before it was started. What an engine does before a successful
// Initialize is its own affair: applications never call it in that state.
//
// Threads: AddServiceInfo, GetServiceInfo, the listener and connect operations, and the timer and
// signal operations may be called from any thread. Start, RunBlocked, SendStop and Wait come from
// one controlling thread. Link events run on the engine's network threads; the manager's OnTimer,
// OnSignal and OnLogicUpdate on the thread of the worker that owns them.
class INetwork {
public:
    virtual ~INetwork() = default;

    // 1 for the completion-port engine, 0 for the select engine. An application polls RunOnce
    // only on an engine of type 0.
    virtual std::int32_t GetEngineType() = 0;

    // The completion-port engine's form: builds the engine's worker threads and its worker unit
    // for the manager. The select engine answers -1.
    virtual std::int32_t Initialize(ILinkEventHandlerManager* manager, std::int32_t numberOfThreads,
                                    std::int32_t concurrency)
    {
        (void)manager;
        (void)numberOfThreads;
        (void)concurrency;
        return -1;
    }
    // The select engine's form: one reactor worker per name. The completion-port engine answers
    // -1 and does nothing.
    virtual std::int32_t Initialize(ILinkEventHandlerManager* manager, const Tamsel::Vector<Tamsel::String>& workerNames)
    {
        (void)manager;
        (void)workerNames;
        return -1;
    }

    // Stores a copy of the description under its name (the caller keeps its record); -1, with the
    // Error "EndPoint already exist." and the name, when the name is taken.
    virtual std::int32_t AddServiceInfo(const ServiceInfoBase& description) = 0;
    // The stored record, which stays the engine's, or null (Error "NOT exist " and the name).
    virtual ServiceInfo* GetServiceInfo(const Tamsel::String& name) = 0;

    // Starts the engine's threads and returns; -1 ("Already started!") once the engine was started
    // by Start, RunBlocked or RunOnce.
    virtual std::int32_t Start() = 0;
    // Starts, then blocks until another thread's SendStop has ended the engine.
    virtual std::int32_t RunBlocked() = 0;
    // Waits on the calling thread for at most the milliseconds and dispatches what arrives: 1 when
    // something was dispatched, 0 on a time-out, -1 when the wait failed.
    virtual std::int32_t RunOnce(std::int32_t milliseconds) = 0;
    // Begins the stop: listeners and connectors are cancelled, every live link is shut down and
    // its handler told (reason 12 on the completion-port engine), outstanding operations are given
    // a bounded wait, and the threads are told to end. Returns without waiting for them. Before a start, or a second time,
    // it only logs an Error.
    virtual void SendStop() = 0;
    // Blocks until the engine's threads have ended.
    virtual void Wait() = 0;

    // The manager's OnSignal runs for each catch of the signal. The handle is returned at once;
    // the registration is carried out on the engine's timer thread.
    virtual IEventHandler* RegisterSignal(std::int32_t signalNumber) = 0;
    virtual std::int32_t UnRegisterSignal(IEventHandler* handle) = 0;
    // The manager's OnTimer runs at each expiry; an interval of 0 or less means 1000 ms. A timer
    // that does not repeat stops once OnTimer answers true. The handle stays valid until
    // UnRegisterTimer, which every registration needs in the end.
    virtual IEventHandler* RegisterTimer(std::int32_t intervalMilliseconds, bool repeat) = 0;
    virtual std::int32_t UnRegisterTimer(IEventHandler* handle) = 0;

    // Listeners and connections by service name. The service must exist (else the Errors
    // "NOT exist " and "service info not defined. " with the name) and be of the right family:
    // "TCP", "TCPS", "TCPRaw", "HTTP" or "HTTPS" for the two TCP operations, "UDP" or "RUDP" for
    // the two UDP ones (else Error "wrong protocol type."). After SendStop they answer -1.
    //
    // Listens for stream connections on the service's address, with that listen backlog.
    virtual std::int32_t Add_TCP_Acceptor(const Tamsel::String& serviceName, std::int32_t backlog) = 0;
    // Starts a stream connection to the service's address; a time-out of 0 or less means 1000 ms.
    // 0 means started: the outcome arrives later, as a new link (CreateLinkEventHandler) or as
    // exactly one OnConnectFailed for the service. -1 means nothing was started and nothing will
    // be reported.
    virtual std::int32_t TCP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds) = 0;
    // Receives datagrams on the service's address, keeping that many receives posted. Each new
    // source address admitted (connection limit, then client list) becomes a link of its own.
    virtual std::int32_t Add_UDP_Listener(const Tamsel::String& serviceName, std::int32_t receiveCount) = 0;
    // Starts a datagram link to the service's address; a time-out of 0 or less means 1000 ms.
    // On the completion-port engine 0 means the link is open and greets its peer: the link handler
    // is created when the first datagram comes back, and a link not answered within the time-out
    // ends in exactly one OnConnectFailed for the service. -1 means nothing was opened.
    virtual std::int32_t UDP_Connect(const Tamsel::String& serviceName, std::int32_t timeoutMilliseconds) = 0;

    // Moves a link to another named worker of the select engine. The completion-port engine
    // answers -1 and does nothing.
    virtual std::int32_t MigrateLinkEvent(LinkEventHandlerPtr& link, const Tamsel::String& workerName)
    {
        (void)link;
        (void)workerName;
        return -1;
    }
};

} // namespace Network
