#include <cstdio>

int main() {
    std::fputs("tessarin-mcp: the relay is not built yet\n", stderr);
    return 1;
}
