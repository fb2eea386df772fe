// Part of a test executable whose tests switch disk faults on inside their own process: before
// main runs, the executable starts itself again with the fault library preloaded, so that it runs
// the same under ctest and when started by hand.
#include "tests/support/io_fault.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velocan::test {

bool ioFaultShimLoaded() { return dlsym(RTLD_DEFAULT, "velocan_io_fault_shim_loaded") != nullptr; }

namespace {

    // The program's own arguments, as the system holds them.
    std::vector<std::string> commandLine()
    {
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> args;
        std::string::size_type from = 0;
        while (from < all.size()) {
            const std::string::size_type end = all.find('\0', from);
            args.push_back(all.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
        return args;
    }

    const bool preloaded = [] {
        if (ioFaultShimLoaded())
            return true;
        if (std::getenv("VELOCAN_IO_FAULT_RESTARTED")) {
            std::fprintf(stderr, "The I/O fault library %s could not be preloaded.\n", VELOCAN_IO_FAULT_SHIM);
            std::exit(2);
        }
        std::string preload = VELOCAN_IO_FAULT_SHIM;
        if (const char* other = std::getenv("LD_PRELOAD"); other && *other)
            preload += std::string(":") + other;
        setenv("LD_PRELOAD", preload.c_str(), 1);
        setenv("VELOCAN_IO_FAULT_RESTARTED", "1", 1);
        std::vector<std::string> args = commandLine();
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        std::perror("execv");
        std::exit(2);
    }();

} // namespace
} // namespace velocan::test
