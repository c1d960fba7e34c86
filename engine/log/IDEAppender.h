#pragma once

#include "engine/core/Object.h"
#include "engine/log/IAppender.h"

namespace Tamsel {

// The debugger's output window; there is none to write to here, so it writes nothing.
class IDEAppender : public IAppender, public Object {
public:
    void Write(std::int32_t, const String&) override {}
    void Flush() override {}
};

} // namespace Tamsel
