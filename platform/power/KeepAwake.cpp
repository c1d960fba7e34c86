#include "platform/power/KeepAwake.h"

#include "engine/log/Logging.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <mutex>
#include <string>

#include <unistd.h>

namespace Platform {

namespace {

constexpr int kCallTimeoutMs = 5000;

std::mutex g_inhibitorMutex;
// The login manager keeps its lock while this descriptor is open.
int g_inhibitorFd = -1;

void ReleaseInhibitor()
{
    if (g_inhibitorFd >= 0)
        ::close(g_inhibitorFd);
    g_inhibitorFd = -1;
}

std::string TakeMessage(GError* error)
{
    std::string message = error ? error->message : "unknown error";
    if (error)
        g_error_free(error);
    return message;
}

// A connection of its own to the system bus, closed after the call: the shared one that GIO caches
// would end the process when the bus goes away (a restart of the bus must not end the program),
// and the lock lives in its descriptor, not in the connection.
GDBusConnection* ConnectToSystemBus(std::string& why)
{
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!address) {
        why = TakeMessage(error);
        return nullptr;
    }
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address, flags, nullptr, nullptr, &error);
    g_free(address);
    if (!bus)
        why = TakeMessage(error);
    return bus;
}

// The descriptor of a new inhibitor lock, or -1 with the cause in `why`.
int Inhibit(const char* what, std::string& why)
{
    GDBusConnection* bus = ConnectToSystemBus(why);
    if (!bus)
        return -1;
    GError* error = nullptr;
    GUnixFDList* descriptors = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "Inhibit",
        g_variant_new("(ssss)", what, "Quillfern", "The assistant is playing for its player", "block"),
        G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &descriptors, nullptr, &error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) {
        why = TakeMessage(error);
        return -1;
    }
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    const int fd = descriptors ? g_unix_fd_list_get(descriptors, index, &error) : -1;
    if (descriptors)
        g_object_unref(descriptors);
    if (fd < 0)
        why = descriptors ? TakeMessage(error) : "the login manager sent no lock";
    return fd;
}

} // namespace

bool SetThreadExecutionState(EXECUTION_STATE flags)
{
    if ((flags & ES_CONTINUOUS) == 0)
        return true;
    std::lock_guard lock(g_inhibitorMutex);
    ReleaseInhibitor();
    if ((flags & (ES_SYSTEM_REQUIRED | ES_AWAYMODE_REQUIRED | ES_DISPLAY_REQUIRED)) == 0)
        return true;
    const char* what = (flags & (ES_AWAYMODE_REQUIRED | ES_DISPLAY_REQUIRED)) != 0 ? "sleep:idle" : "sleep";
    std::string why;
    g_inhibitorFd = Inhibit(what, why);
    if (g_inhibitorFd < 0) {
        TLOG_DEFAULT(Tamsel::LOG_LEVEL_WARNING, "Can not keep the system awake: " << why);
        return false;
    }
    TLOG_DEFAULT(Tamsel::LOG_LEVEL_INFO, "The system is kept awake (" << what << ")");
    return true;
}

} // namespace Platform
