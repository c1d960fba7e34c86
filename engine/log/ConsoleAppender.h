#pragma once

#include "engine/core/Object.h"
#include "engine/log/IAppender.h"

namespace Tamsel {

// Writes lines to standard output, coloured by level when standard output is a terminal: Info
// bright green, Warning bright cyan, Error bright yellow, Fatal bright red, anything else grey.
class ConsoleAppender : public IAppender, public Object {
public:
    ConsoleAppender();
    // Leaves the terminal's colour grey.
    ~ConsoleAppender() override;

    void Write(std::int32_t level, const String& text) override;
    void Flush() override {}
};

} // namespace Tamsel
