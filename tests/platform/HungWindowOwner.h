#pragma once

#include "platform/window/HostedWindow.h"

#include <future>
#include <thread>

// Keeps a hosted window's owner from answering until it goes, as a stopped emulator's window: the
// window's lock is held, so its serving thread takes no request while its connections queue up.
class HungWindowOwner {
public:
    explicit HungWindowOwner(Platform::HostedWindow& window)
        : m_holder([this, &window] {
              window.Update([this](Platform::WindowInfo&) {
                  m_holding.set_value();
                  m_released.get_future().wait();
              });
          })
    {
        m_holding.get_future().wait();
    }
    ~HungWindowOwner()
    {
        m_released.set_value();
        m_holder.join();
    }
    HungWindowOwner(const HungWindowOwner&) = delete;
    HungWindowOwner& operator=(const HungWindowOwner&) = delete;

private:
    std::promise<void> m_holding;
    std::promise<void> m_released;
    std::thread m_holder;
};
