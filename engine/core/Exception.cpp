#include "engine/core/Exception.h"

#include <atomic>

namespace Tamsel {

namespace {

std::atomic<ExceptionLogHook> g_hook{nullptr};

} // namespace

void SetExceptionLogHook(ExceptionLogHook hook)
{
    g_hook.store(hook, std::memory_order_release);
}

Exception::Exception(int code) : Poco::Exception(code)
{
    _Report();
}

Exception::Exception(const std::string& message, int code) : Poco::Exception(message, code)
{
    _Report();
}

Exception::Exception(const std::string& message, const std::string& argument, int code)
    : Poco::Exception(message, argument, code)
{
    _Report();
}

Exception::Exception(const std::string& message, const Poco::Exception& nested, int code)
    : Poco::Exception(message, nested, code)
{
    _Report();
}

Exception::Exception(const Exception& other) = default;
Exception::~Exception() noexcept = default;
Exception& Exception::operator=(const Exception& other) = default;

const char* Exception::name() const noexcept
{
    return "Exception";
}

const char* Exception::className() const noexcept
{
    return "Tamsel::Exception";
}

Poco::Exception* Exception::clone() const
{
    return new Exception(*this);
}

void Exception::rethrow() const
{
    throw *this;
}

void Exception::_Report() const
{
    // A hook that throws would turn the exception being built into a different one: it is kept
    // out of the way.
    if (ExceptionLogHook hook = g_hook.load(std::memory_order_acquire)) {
        try {
            hook(message());
        } catch (...) {
        }
    }
}

} // namespace Tamsel
