#include "tessarin-mcp/Relay.h"

#include <csignal>
#include <unistd.h>

int main() {
    // A client that stops reading must not end the relay in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    tessarin::Relay().run(STDIN_FILENO, STDOUT_FILENO);
    return 0;
}
