#include "platform/base/osrandom.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

namespace platform {

std::uint32_t SystemRandomBelow(std::uint32_t bound)
{
    if (bound <= 1)
        return 0;
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t v = 0;
        const ssize_t n = getrandom(&v, sizeof v, 0);
        if (n == static_cast<ssize_t>(sizeof v)) {
            if (v < limit)
                return v % bound;
        } else if (n < 0 && errno != EINTR) {
            throw std::runtime_error("no random source");
        }
    }
}

void SecureRandomBytes(void* out, std::size_t size)
{
    auto* p = static_cast<unsigned char*>(out);
    while (size > 0) {
        const ssize_t n = getrandom(p, size, 0);
        if (n > 0) {
            p += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            throw std::runtime_error("no random source");
        }
    }
}

} // namespace platform
