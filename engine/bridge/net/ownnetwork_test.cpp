// The engines listen on the ports their records name (a second user
// behind one address on the next port), so the tests pick free ports and
// bind them later: another process could take one in between. The test
// process has a network namespace of its own, where nobody else binds
// anything (as root, or through a user namespace of its own, keeping the
// user's identity); the namespaces some tests build as root hang off it as
// off any other. Where neither can be made the tests run in the machine's
// namespace.
#include "platform/testing/fuzznet.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct OwnNetwork : ::testing::Environment {
    void SetUp() override
    {
        if (!fuzznet::IsolateNetwork()) {
            std::fprintf(stderr, "net tests: no network namespace of their own; free ports may be taken\n");
            return;
        }
        // An address and a route out, as a machine has: the local address
        // the engine learns toward the outside is then not the loopback's.
        if (std::system("ip addr add 192.0.2.254/32 dev lo && ip route add default dev lo src 192.0.2.254") != 0)
            std::fprintf(stderr, "net tests: no default route in their namespace\n");
    }
};

::testing::Environment* const g_ownNetwork = ::testing::AddGlobalTestEnvironment(new OwnNetwork);

} // namespace
