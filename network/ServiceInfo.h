#pragma once

#include "engine/core/Object.h"
#include "engine/core/STLAllocator.h"
#include "engine/core/ThreadMutex.h"
#include "network/IPV4Validator.h"
#include "network/ProtocolType.h"
#include "network/SRawAddr.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Network {

class NetworkCryption;

// A statistics counter that sessions on several threads update without a lock; copying a record
// copies its current value.
template <class T>
class SharedCounter {
public:
    SharedCounter() = default;
    SharedCounter(const SharedCounter& other) : m_value(other.Get()) {}
    SharedCounter& operator=(const SharedCounter& other)
    {
        m_value.store(other.Get(), std::memory_order_relaxed);
        return *this;
    }

    T Get() const { return m_value.load(std::memory_order_relaxed); }
    void Add(T amount) { m_value.fetch_add(amount, std::memory_order_relaxed); }
    void Reset() { m_value.store(0, std::memory_order_relaxed); }

private:
    std::atomic<T> m_value{0};
};

// How an application announces an endpoint it serves or reaches.
class ServiceInfoBase : public Tamsel::Object {
public:
    ServiceInfoBase() = default;
    ServiceInfoBase(const Tamsel::String& name, const SRawAddr& address, bool isServer, ProtocolType protocol,
                    std::int32_t msgEncoding, const Tamsel::String& workerName,
                    const Tamsel::String& validClientIPs, std::int32_t maxConnections,
                    std::int32_t maxConnectTimes);

    Tamsel::String Name;
    SRawAddr Address;
    bool IsServer = false;
    ProtocolType Protocol = eProtocolTCP;
    std::int32_t MsgEncoding = 0;
    Tamsel::String WorkerName;
    Tamsel::String ValidClientIPs;
    std::int32_t MaxConnections = 0;
    std::int32_t MaxConnectTimes = -1;
    bool RecordMsg = false;
    Tamsel::String QQTGWString;
    std::int32_t HeartBeatTimeout = -1;
    std::int32_t WrongPacket = 5;
    std::int32_t MsgHighWaterMark = 128;
    // On an encrypted client service: the KeyFingerprint of the only server key to accept, or
    // empty to accept any key of at least 1024 bits.
    Tamsel::String PinnedKeyFingerprint;

    // Counters: only the network library changes them.
    std::int32_t CurConnections = 0;
    std::int32_t TotalConnections = 0;
    SharedCounter<std::uint64_t> RecvMsgCount;
    SharedCounter<std::uint64_t> SentMsgCount;
    SharedCounter<std::uint64_t> SentBytes;
    SharedCounter<std::uint64_t> RecvBytes;
    SharedCounter<std::int32_t> ConnectTimes;
};

// The run-time form of a service that an engine keeps: the description, the client filter, the
// encryption object of an encrypted service and the connection count.
class ServiceInfo : public ServiceInfoBase {
public:
    // Copies the description; the counters start at 0.
    explicit ServiceInfo(const ServiceInfoBase& description);
    ~ServiceInfo() override;
    ServiceInfo(const ServiceInfo&) = delete;
    ServiceInfo& operator=(const ServiceInfo&) = delete;

    // Only on TCPS: makes the encryption object, with a generated key pair on a server. False
    // when the key cannot be made.
    bool CreateCryption();
    NetworkCryption* GetCryption() const { return m_cryption.get(); }

    bool IsValidClient(const Tamsel::String& address) const { return m_ipValidator.IsValid(address); }
    // True once the live links have reached MaxConnections (0: no limit).
    bool IsConnectionsExceeded();
    void AddConnection();
    void RemoveConnection();

private:
    std::unique_ptr<NetworkCryption> m_cryption;
    IPV4Validator m_ipValidator;
    Tamsel::ThreadMutex m_lock;
};

} // namespace Network
