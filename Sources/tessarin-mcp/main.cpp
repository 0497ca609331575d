#include "tessarin-mcp/Relay.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

const char* const usage =
    "Usage: tessarin-mcp\n"
    "Relays an assistant's requests, on standard input and output, to the running app.\n";

} // namespace

int main(int argc, char** argv) {
    // The relay takes no arguments; it answers any instead of waiting for requests.
    if (argc > 1) {
        const bool help =
            argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
        std::fputs(usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    // A client that stops reading must not end the relay in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    tessarin::Relay().run(STDIN_FILENO, STDOUT_FILENO);
    return 0;
}
