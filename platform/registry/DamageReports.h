#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// What a registry store found wrong with its file, kept until the program takes it to tell its
// user. Each report stands for one finding (one content of the file, one reason it cannot be read):
// a later report of the same finding (a damaged file that a read found, then kept aside by a
// change) takes the place of the earlier one while that is not yet taken. Safe to use from several
// threads.
class DamageReports {
public:
    void Add(std::size_t finding, std::string report);
    // Every report not yet taken, oldest first, one a line; none when there is none.
    std::optional<std::string> Take();
    // Called after each report is added, on the thread that adds it, which may be any; empty: none.
    // Once this returns, the previous notice is not running and is not called again.
    void SetNotice(std::function<void()> notice);

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::size_t, std::string>> m_pending;
    std::function<void()> m_notice;
};

} // namespace Platform
