#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Waits for a condition that another thread or process brings about; the bound only guards against
// a hang.
inline bool Eventually(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
