#include "platform/power/KeepAwake.h"
#include "tests/engine/Eventually.h"
#include "tests/platform/HookTestSupport.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TempFolder.h"

#include "engine/log/MemoryLogListener.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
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

// A message bus of the test's own, run by dbus-daemon; none where dbus-daemon is not installed.
class PrivateBus {
public:
    explicit PrivateBus(const std::filesystem::path& folder) : m_socket(folder / "bus")
    {
        const auto config = folder / "bus.conf";
        std::ofstream(config) << "<busconfig><type>custom</type><listen>unix:path=" << m_socket.string()
                              << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/>"
                                 "<allow own=\"*\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                                 "</policy></busconfig>";
        std::string configOption = "--config-file=" + config.string();
        std::array<char*, 5> arguments{const_cast<char*>("dbus-daemon"), configOption.data(),
                                       const_cast<char*>("--nofork"), const_cast<char*>("--nopidfile"), nullptr};
        if (::posix_spawnp(&m_pid, "dbus-daemon", nullptr, nullptr, arguments.data(), environ) != 0)
            m_pid = -1;
        else if (!Eventually([this] { return std::filesystem::exists(m_socket); }))
            Stop();
    }
    ~PrivateBus() { Stop(); }

    bool Running() const { return m_pid > 0; }
    std::string Address() const { return "unix:path=" + m_socket.string(); }

private:
    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    std::filesystem::path m_socket;
    pid_t m_pid = -1;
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
        m_thread = std::thread([this] { _Serve(); });
        Eventually([this] { return m_ready.load() || m_ended.load(); });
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
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(m_address.c_str(), flags, nullptr, nullptr, &error);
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
                g_main_loop_run(m_loop);
            }
        }
        if (error) {
            std::lock_guard lock(m_mutex);
            m_failure = error->message;
            g_error_free(error);
        }
        if (node)
            g_dbus_node_info_unref(node);
        if (bus)
            g_object_unref(bus);
        g_main_context_pop_thread_default(m_context);
        m_ended = true;
    }

    std::string m_address;
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_ended{false};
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
    if (!bus.Running())
        GTEST_SKIP() << "dbus-daemon is not installed";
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
