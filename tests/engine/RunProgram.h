#pragma once

#include "engine/system/Process.h"

#include <string>
#include <vector>

// Runs a program with the arguments, each passed whole, and waits for its end; its exit code, or -1
// when it could not be started. Its output goes to the test's.
inline int RunToEnd(const std::string& program, const std::vector<std::string>& arguments)
{
    Tamsel::String line;
    for (const std::string& argument : arguments)
        line += Tamsel::Process::QuoteArgument(argument.c_str()) + " ";
    Tamsel::Process process;
    if (!process.Launch(Tamsel::Process::QuoteArgument(program.c_str()), line, "",
                        Tamsel::Process::StandardStreams::Shared))
        return -1;
    return process.Wait();
}
