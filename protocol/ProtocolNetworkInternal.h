#pragma once

#include "engine/core/STLAllocator.h"
#include "engine/packet/Packet.h"

#include <cstdint>

namespace Network {

// The messages a network session exchanges with its peer on its own: the heartbeat and, on
// encrypted services, the session-key exchange. Each travels as a frame of kind ePacketInternal
// whose payload starts with the 32-bit message id.
class ProtocolNetworkInternal {
public:
    enum EMessageId : std::uint32_t {
        eUnsupportedSymMethod = 0x09328EC9,
        eRequestPing = 0x14CAB2C7,
        eResponseSessionKey = 0x60347C74,
        eResponsePong = 0x624F33BB,
        eSendPublicKey = 0x6F9A0218,
    };

    // Each builds a whole frame (header with the right length, kind left 0 for the sender to set).
    static Tamsel::PacketPtr MakePacket_UnsupportedSymMethod();
    static Tamsel::PacketPtr MakePacket_RequestPing(std::int64_t time);
    static Tamsel::PacketPtr MakePacket_ResponseSessionKey(const Tamsel::Packet& encryptedKey,
                                                           const Tamsel::String& method,
                                                           const Tamsel::Vector<std::int32_t>& keySizes,
                                                           const Tamsel::Vector<Tamsel::String>& modes);
    static Tamsel::PacketPtr MakePacket_ResponsePong(std::int64_t time);
    static Tamsel::PacketPtr MakePacket_SendPublicKey(const Tamsel::Packet& modulus, const Tamsel::Packet& exponent,
                                                      const Tamsel::Vector<Tamsel::String>& methods);

    // The receiving side: one handler per message, and a per-message minimum interval (only
    // ResponsePong is limited, to one per second).
    class ICallbackReceiver {
    public:
        ICallbackReceiver();

        // Reads the id and the message's fields from a payload and calls its handler. False for an
        // unknown id; a message cut short throws the packet's RangeException.
        bool Dispatch(Tamsel::Packet& payload);
        // True when the message came too soon after the last accepted one and is to be dropped.
        bool ExceedFrequencyLimit(std::uint32_t messageId);
        std::int32_t GetDroppedCount() const { return m_droppedCount; }

        virtual void On_ResponsePong(std::int64_t time) = 0;
        virtual void On_ResponseSessionKey(const Tamsel::PacketPtr& encryptedKey, const Tamsel::String& method,
                                           const Tamsel::Vector<std::int32_t>& keySizes,
                                           const Tamsel::Vector<Tamsel::String>& modes) = 0;
        virtual void On_RequestPing(std::int64_t time) = 0;
        virtual void On_SendPublicKey(const Tamsel::PacketPtr& modulus, const Tamsel::PacketPtr& exponent,
                                      const Tamsel::Vector<Tamsel::String>& methods) = 0;
        virtual void On_UnsupportedSymMethod() = 0;
        // Called on the sixth and every later dropped message.
        virtual void OnExceedFrequencyLimit() {}

    protected:
        // Not deleted through this interface: the session that implements it owns its lifetime.
        ~ICallbackReceiver() = default;

    private:
        Tamsel::Map<std::uint32_t, std::int64_t> m_lastAccepted;
        Tamsel::Map<std::uint32_t, std::int64_t> m_minInterval;
        std::int32_t m_droppedCount = 0;
    };
};

} // namespace Network
