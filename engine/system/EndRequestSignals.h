#pragma once

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace Tamsel {

// SIGTERM, SIGINT and SIGHUP (a desktop session that ends, Ctrl-C, a terminal that closes) as a
// request to end the way the program ends on its own. The first of them is handed to `onRequest`
// on a thread of this object, since a signal handler can do next to nothing. From then on the next
// one ends the process at once (its default action), and so does the grace time running out
// before this object goes, by the first signal: a program that cannot end still ends.
//
// A signal ignored when the object is made stays ignored (nohup). The handlers are the process's:
// one object at a time.
class EndRequestSignals {
public:
    using Request = std::function<void(int signal)>;

    explicit EndRequestSignals(Request onRequest, std::chrono::milliseconds grace = std::chrono::seconds(10));
    // Puts back the handlers found at the start; a grace time that runs ends with the object.
    ~EndRequestSignals();
    EndRequestSignals(const EndRequestSignals&) = delete;
    EndRequestSignals& operator=(const EndRequestSignals&) = delete;

    // For the end of main, once the end that a signal asked for is done: the process ends by that
    // signal, as whoever started it expects of a program a signal ended (a shell's status 128 + n).
    // Returns when no signal asked.
    static void EndByReceivedSignal();

    // SIGTERM, SIGINT and SIGHUP.
    static constexpr std::size_t kSignalCount = 3;

private:
    void _Watch();

    Request m_onRequest;
    const std::chrono::milliseconds m_grace;
    // The handler's way to the watching thread, and the destructor's.
    int m_wake[2] = {-1, -1};
    struct sigaction m_previous[kSignalCount] = {};
    bool m_installed[kSignalCount] = {};
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace Tamsel
