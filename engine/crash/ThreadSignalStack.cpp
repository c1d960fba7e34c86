#include "engine/crash/ThreadSignalStack.h"

#include <csignal>
#include <cstddef>

#include <sys/mman.h>
#include <unistd.h>

namespace Tamsel {

namespace {

// Room for the report writer, which formats its texts in buffers on the stack.
constexpr std::size_t kStackSize = 128 * 1024;

// The thread's stack, with an inaccessible page below it: a handler that overflows the alternate
// stack faults there instead of writing over whatever lies next to it.
class ThreadSignalStack {
public:
    bool Install()
    {
        if (m_mapping)
            return true;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) && current.ss_size >= kStackSize)
            return true;
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* mapping = ::mmap(nullptr, page + kStackSize, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapping == MAP_FAILED)
            return false;
        stack_t stack{};
        stack.ss_sp = static_cast<char*>(mapping) + page;
        stack.ss_size = kStackSize;
        if (::mprotect(mapping, page, PROT_NONE) != 0 || ::sigaltstack(&stack, &m_previous) != 0) {
            ::munmap(mapping, page + kStackSize);
            return false;
        }
        m_mapping = mapping;
        m_mappingSize = page + kStackSize;
        m_stack = stack.ss_sp;
        return true;
    }

    // At the thread's end: the stack is given back only when it is still the one in place and
    // nothing runs on it; what was there before comes back.
    ~ThreadSignalStack()
    {
        if (!m_mapping)
            return;
        stack_t current{};
        if (::sigaltstack(nullptr, &current) != 0 || current.ss_sp != m_stack || (current.ss_flags & SS_ONSTACK))
            return;
        if (::sigaltstack(&m_previous, nullptr) != 0) {
            stack_t none{};
            none.ss_flags = SS_DISABLE;
            ::sigaltstack(&none, nullptr);
        }
        ::munmap(m_mapping, m_mappingSize);
    }

private:
    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    void* m_stack = nullptr;
    stack_t m_previous{};
};

thread_local ThreadSignalStack t_stack;

} // namespace

bool EnsureThreadSignalStack()
{
    return t_stack.Install();
}

} // namespace Tamsel
