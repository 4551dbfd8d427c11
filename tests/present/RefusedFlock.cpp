#include "RefusedFlock.h"

#include <cerrno>
#include <dlfcn.h>

// The test program's own flock comes before the C library's, for every call of the program.

namespace {
bool refused = false;
} // namespace

RefusedFlock::RefusedFlock() { refused = true; }
RefusedFlock::~RefusedFlock() { refused = false; }

extern "C" int flock(int fd, int operation) noexcept
{
    if (refused) {
        errno = ENOLCK;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const auto real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}
