#include "platform/power/KeepAwake.h"
#include "tests/engine/Eventually.h"
#include "tests/platform/HookTestSupport.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include "engine/log/MemoryLogListener.h"
#include "engine/system/SpawnSetup.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Platform;

namespace {

// A message bus of the test's own, run by dbus-daemon. It is taken for started once the daemon printed
// the address it listens on: its socket file appears as it is bound, before the daemon listens, and a
// connection made in between is refused.
class PrivateBus {
public:
    explicit PrivateBus(const std::filesystem::path& folder)
    {
        const auto socket = folder / "bus";
        const auto config = folder / "bus.conf";
        std::ofstream(config) << "<busconfig><type>custom</type><listen>unix:path=" << socket.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                                 "<allow own=\"*\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                 "</policy></busconfig>";
        std::string configOption = "--config-file=" + config.string();
        std::array<char*, 6> arguments{const_cast<char*>("dbus-daemon"), configOption.data(),
                                       const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"),
                                       const_cast<char*>("--print-address"), nullptr};
        int printed[2];
        if (::pipe2(printed, O_CLOEXEC) != 0) {
            m_failure = std::string("no pipe for the bus's address: ") + std::strerror(errno);
            return;
        }
        Tamsel::SpawnSetup setup;
        posix_spawn_file_actions_adddup2(&setup.actions, printed[1], STDOUT_FILENO);
        const int spawned = ::posix_spawnp(&m_pid, "dbus-daemon", &setup.actions, &setup.attributes,
                                           arguments.data(), environ);
        ::close(printed[1]);
        if (spawned != 0) {
            m_pid = -1;
            m_installed = false;
        } else {
            _ReadAddress(printed[0]);
        }
        ::close(printed[0]);
    }
    ~PrivateBus() { _Stop(); }

    bool Installed() const { return m_installed; }
    // The address the bus listens on; empty when it never started.
    const std::string& Address() const { return m_address; }
    // Why the bus never started.
    const std::string& Failure() const { return m_failure; }

private:
    // The daemon prints its address once it listens, and ends the line.
    void _ReadAddress(int printed)
    {
        ::fcntl(printed, F_SETFL, O_NONBLOCK);
        std::string text;
        // A line, or the end of the pipe when the daemon ended first.
        const bool answered = Eventually([&] {
            std::array<char, 256> bytes;
            const ssize_t got = ::read(printed, bytes.data(), bytes.size());
            if (got > 0)
                text.append(bytes.data(), static_cast<std::size_t>(got));
            return got == 0 || text.find('\n') != std::string::npos;
        });
        if (const std::size_t lineEnd = text.find('\n'); lineEnd != std::string::npos) {
            m_address = text.substr(0, lineEnd);
            return;
        }
        m_failure = answered ? "dbus-daemon ended before it printed the address it listens on"
                             : "dbus-daemon printed no address it listens on within the wait";
        _Stop();
    }

    void _Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    pid_t m_pid = -1;
    bool m_installed = true;
    std::string m_address;
    std::string m_failure;
};

// The login manager's Inhibit on a bus: it writes down what it was asked and hands out the read end
// of a pipe as the lock, keeping the write end, which sees the lock given back when every read end
// is closed.
class FakeLoginManager {
public:
    // The loop is made before its thread starts, so that both threads see it from the start.
    explicit FakeLoginManager(std::string address)
        : m_address(std::move(address)), m_context(g_main_context_new()), m_loop(g_main_loop_new(m_context, false))
    {
        std::future<void> settled = m_settled.get_future();
        m_thread = std::thread([this] { _Serve(); });
        // The thread bounds its own wait: it tries to connect for as long as Eventually waits, and asks
        // for its name within the bus's time-out.
        settled.wait();
    }
    ~FakeLoginManager()
    {
        // Through the loop's own context: a quit asked before the loop runs would be lost.
        g_main_context_invoke(
            m_context,
            [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            m_loop);
        m_thread.join();
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
        if (m_lockWriteEnd >= 0)
            ::close(m_lockWriteEnd);
    }

    bool Ready() const { return m_ready; }
    // Why the login manager could not take its name on the bus, once it gave up.
    std::string Failure()
    {
        std::lock_guard lock(m_mutex);
        return m_failure;
    }
    std::vector<std::string> Request()
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }
    // Whether a lock was handed out and is still held.
    bool LockHeld()
    {
        std::lock_guard lock(m_mutex);
        if (m_lockWriteEnd < 0)
            return false;
        pollfd end{m_lockWriteEnd, POLLOUT, 0};
        return ::poll(&end, 1, 0) == 1 && (end.revents & (POLLERR | POLLHUP)) == 0;
    }

private:
    static void _OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        GDBusMethodInvocation* invocation, gpointer self)
    {
        static_cast<FakeLoginManager*>(self)->_Inhibit(parameters, invocation);
    }

    void _Inhibit(GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        const gchar *what = nullptr, *who = nullptr, *why = nullptr, *mode = nullptr;
        g_variant_get(parameters, "(&s&s&s&s)", &what, &who, &why, &mode);
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        GUnixFDList* descriptors = g_unix_fd_list_new();
        g_unix_fd_list_append(descriptors, ends[0], nullptr);
        ::close(ends[0]);
        {
            std::lock_guard lock(m_mutex);
            m_request = {what, who, why, mode};
            m_lockWriteEnd = ends[1];
        }
        g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), descriptors);
        g_object_unref(descriptors);
    }

    void _Serve()
    {
        g_main_context_push_thread_default(m_context);
        const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
        GError* error = nullptr;
        GDBusConnection* bus = nullptr;
        // A bus on a loaded machine may take a while to accept a connection: a refused one is tried
        // again, and the last refusal is what the test reports.
        Eventually([&] {
            g_clear_error(&error);
            bus = g_dbus_connection_new_for_address_sync(m_address.c_str(), flags, nullptr, nullptr, &error);
            return bus != nullptr;
        });
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.login1.Manager'><method name='Inhibit'>"
            "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
            "<arg type='s' direction='in'/><arg type='h' direction='out'/></method></interface></node>",
            nullptr);
        if (bus && node) {
            static const GDBusInterfaceVTable vtable{_OnCall, nullptr, nullptr, {}};
            g_dbus_connection_register_object(bus, "/org/freedesktop/login1", node->interfaces[0], &vtable, this,
                                              nullptr, nullptr);
            // The bus's default time-out: a loaded machine under a sanitizer answers slowly.
            GVariant* owned = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.login1", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                &error);
            if (owned) {
                g_variant_unref(owned);
                m_ready = true;
                m_settled.set_value();
                g_main_loop_run(m_loop);
            }
        }
        if (error) {
            std::lock_guard lock(m_mutex);
            m_failure = error->message;
            g_error_free(error);
        }
        if (!m_ready)
            m_settled.set_value();
        if (node)
            g_dbus_node_info_unref(node);
        if (bus)
            g_object_unref(bus);
        g_main_context_pop_thread_default(m_context);
    }

    std::string m_address;
    std::atomic<bool> m_ready{false};
    // Set once the login manager took its name, or gave up.
    std::promise<void> m_settled;
    GMainContext* m_context;
    GMainLoop* m_loop;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_request;
    int m_lockWriteEnd = -1;
    std::string m_failure;
};

} // namespace

TEST(KeepAwake, WithoutALoginManagerTheRequestIsRefusedAndLoggedWithItsCause)
{
    TempFolder folder;
    ScopedEnvironment noBus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string());
    Tamsel::ScopedLogCapture log;

    EXPECT_FALSE(SetThreadExecutionState(ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED));
    ASSERT_EQ(log.Count(), 1u);
    const Tamsel::SCapturedLogLine line = log.Lines().front();
    EXPECT_EQ(line.level, Tamsel::LOG_LEVEL_WARNING);
    EXPECT_EQ(line.message.rfind("Can not keep the system awake: ", 0), 0u) << line.message;
    EXPECT_GT(line.message.size(), std::string("Can not keep the system awake: ").size());

    // Giving back what was never granted, and a request that asks for nothing lasting, need nothing.
    EXPECT_TRUE(SetThreadExecutionState(ES_CONTINUOUS));
    EXPECT_TRUE(SetThreadExecutionState(ES_SYSTEM_REQUIRED));
    EXPECT_EQ(log.Count(), 1u);
}

TEST(KeepAwake, TheLoginManagerHoldsTheLockUntilItIsGivenBack)
{
    TempFolder folder;
    PrivateBus bus(folder.Path());
    if (!bus.Installed())
        GTEST_SKIP() << "dbus-daemon is not installed";
    ASSERT_FALSE(bus.Address().empty()) << "the test's bus never started: " << bus.Failure();
    FakeLoginManager loginManager(bus.Address());
    ASSERT_TRUE(loginManager.Ready()) << loginManager.Failure();
    ScopedEnvironment useBus("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());

    ASSERT_TRUE(SetThreadExecutionState(ES_CONTINUOUS | ES_AWAYMODE_REQUIRED | ES_SYSTEM_REQUIRED));
    const std::vector<std::string> request = loginManager.Request();
    ASSERT_EQ(request.size(), 4u);
    EXPECT_EQ(request[0], "sleep:idle");
    EXPECT_EQ(request[1], "Quillfern");
    EXPECT_EQ(request[3], "block");
    EXPECT_TRUE(loginManager.LockHeld());

    EXPECT_TRUE(SetThreadExecutionState(ES_CONTINUOUS));
    // The bus's own copy of the lock's end goes on the login manager's thread, a moment after ours.
    EXPECT_TRUE(Eventually([&] { return !loginManager.LockHeld(); }));
}
