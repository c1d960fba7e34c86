#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

// For its lifetime the calling thread is held to the permissions of files and folders even when
// it runs as root, as the tests do on CI: it lays down the capabilities that override them and
// takes them up again at the end. Capabilities belong to a thread, so other threads keep theirs.
class ScopedPermissionChecks {
public:
    ScopedPermissionChecks()
    {
        if (::syscall(SYS_capget, &m_header, m_kept) != 0)
            throw std::runtime_error("capget failed");
        __user_cap_data_struct checked[2] = {m_kept[0], m_kept[1]};
        checked[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        if (::syscall(SYS_capset, &m_header, checked) != 0)
            throw std::runtime_error("capset failed");
    }
    ~ScopedPermissionChecks() { ::syscall(SYS_capset, &m_header, m_kept); }
    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_kept[2] = {};
};
