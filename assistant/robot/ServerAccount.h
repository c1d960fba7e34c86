#pragma once

#include "engine/core/STLAllocator.h"
#include "protocol/server/ServerRecords.h"

#include <mutex>
#include <optional>

// The player's account with the game server and the texts that log it in, under one lock: the
// record as the server last sent it, and the Base64 register and login texts that a link sends
// as soon as it is ready. The dialogs write on the main thread, the game session on network
// threads and the robot thread; every reader gets a copy, and the operations that change more
// than one part do so at once, so no thread sees half of a change.
class ServerAccount {
public:
    // What a link that has just become ready sends.
    struct SLinkRequest {
        bool registration = false; // Register; otherwise Login
        Tamsel::String text;
    };

    ProtocolGameServer::SAccountInfo Get() const;
    void Set(ProtocolGameServer::SAccountInfo record);

    // Empty while no account is known; an empty name switches every automatic reconnect off.
    Tamsel::String AccountName() const;
    bool IsKnown() const;
    // The name is emptied; the rest of the record stays for the windows to show.
    void ForgetAccountName();

    Tamsel::String RegisterText() const;
    Tamsel::String LoginText() const;
    void StoreRegisterText(Tamsel::String text);
    // Drops the register text as well: once the player logs in, no later link may register again.
    void StoreLoginText(Tamsel::String text);

    // The register text while one is kept, else the login text; none when both are empty.
    std::optional<SLinkRequest> RequestForNewLink() const;

    // A login or registration the server accepted: the record is replaced, the register text
    // dropped, and the login text replaced when one is given. A password change sent on an
    // earlier link is no longer awaited: its answer cannot come on this one.
    void OnAccepted(ProtocolGameServer::SAccountInfo record, std::optional<Tamsel::String> loginText);

    // A password change goes out: its new digest waits here for the server's answer. The dialog
    // is modal and the answer quick, so one change is awaited at a time; a later one replaces it.
    void AwaitPasswordChange(Tamsel::String newDigest);
    // The server's answer to that change. Only a confirmed change puts the new digest into the
    // login text and the record: the automatic login after a lost link must carry the password the
    // server now holds, and a refused change leaves the old one in force.
    void OnPasswordChangeAnswered(bool changed);

    // Updates a few fields of the record in place, under the lock.
    template <class Change>
    void Modify(Change&& change)
    {
        std::lock_guard lock(m_mutex);
        change(m_record);
    }

private:
    mutable std::mutex m_mutex;
    ProtocolGameServer::SAccountInfo m_record;
    Tamsel::String m_registerText;
    Tamsel::String m_loginText;
    std::optional<Tamsel::String> m_awaitedPasswordDigest;
};
