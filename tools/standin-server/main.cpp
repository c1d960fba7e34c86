// standin-server: the game server as the assistant sees it, on loopback.
//
//   standin-server [--host 127.0.0.1] [--port 8115] [--secure-port 8116]
//                  [--accounts FILE] [--data-table FILE.json]
//
// A port of 0 takes any free one. What happens is printed one line each on standard output;
// commands are read one a line from standard input (see StandinServer::Command): ping,
// bulletins N, another-place, close, stall on|off, wrong-key on|off, refuse-login TEXT, drop-scheme ok|wrong,
// withhold-report, freeze ACCOUNT, truncated, unknown, oversize, market-item UPLOADER, quit. The end of the input
// ends the server too.

#include "tools/standin-server/StandinServer.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>

namespace {

bool ParsePort(const char* text, std::uint16_t& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

int Usage()
{
    std::cerr << "usage: standin-server [--host ADDRESS] [--port N] [--secure-port N] [--accounts FILE] "
                 "[--data-table FILE]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    SStandinOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (option == "--host")
            options.host = value;
        else if (option == "--port" && ParsePort(value, options.plainPort))
            continue;
        else if (option == "--secure-port" && ParsePort(value, options.securePort))
            continue;
        else if (option == "--accounts")
            options.accountsFile = value;
        else if (option == "--data-table")
            options.dataTableFile = value;
        else
            return Usage();
    }

    std::mutex outputMutex;
    StandinServer server(options, [&outputMutex](const std::string& line) {
        std::lock_guard lock(outputMutex);
        std::cout << line << std::endl;
    });
    if (!server.Start())
        return 1;
    std::string line;
    while (std::getline(std::cin, line) && server.Command(line)) {
    }
    server.Stop();
    return 0;
}
