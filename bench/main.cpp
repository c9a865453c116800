#include "BenchSupport.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const auto& commands = bench::commands();
    if (argc >= 2) {
        for (const auto& command : commands) {
            if (std::strcmp(argv[1], command.name) == 0)
                return command.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    std::fprintf(stderr, "usage: vimbo-bench <area> [arguments]\n\nareas:\n");
    for (const auto& command : commands) std::fprintf(stderr, "  %-10s %s\n", command.name, command.usage);
    return 2;
}
