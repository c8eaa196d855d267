#include "platform/testing/nathomes.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

char const* const kNames[] = {"pub", "r1", "r2", "c1", "c2"};

} // namespace

NatHomes::NatHomes(std::string const& tag) : prefix(tag + std::to_string(::getpid() % 100000)) {}

NatHomes::~NatHomes()
{
    for (char const* n : kNames)
        Run("ip netns del " + prefix + n + " 2>/dev/null");
}

bool NatHomes::Run(std::string const& command) { return std::system(command.c_str()) == 0; }

bool NatHomes::Make(bool randomFully)
{
    std::string const& p = prefix;
    std::vector<std::string> steps;
    for (char const* n : kNames) {
        steps.push_back("ip netns add " + p + n);
        steps.push_back("ip -n " + p + n + " link set lo up");
    }
    steps.push_back("ip -n " + p + "pub link add br0 type bridge");
    steps.push_back("ip -n " + p + "pub addr add 203.0.113.1/24 dev br0");
    steps.push_back("ip -n " + p + "pub link set br0 up");
    char const* inside[] = {"192.0.2", "198.51.100"};
    for (int r = 1; r <= 2; ++r) {
        std::string const R = p + "r" + std::to_string(r), C = p + "c" + std::to_string(r), in = inside[r - 1];
        std::string const up = p + "u" + std::to_string(r), br = p + "b" + std::to_string(r);
        std::string const rin = p + "i" + std::to_string(r), cin = p + "c" + std::to_string(r);
        steps.push_back("ip link add " + up + " type veth peer name " + br);
        steps.push_back("ip link set " + up + " netns " + R);
        steps.push_back("ip link set " + br + " netns " + p + "pub");
        steps.push_back("ip -n " + p + "pub link set " + br + " master br0 up");
        steps.push_back("ip -n " + R + " addr add 203.0.113.1" + std::to_string(r) + "/24 dev " + up);
        steps.push_back("ip -n " + R + " link set " + up + " up");
        steps.push_back("ip link add " + rin + " type veth peer name " + cin);
        steps.push_back("ip link set " + rin + " netns " + R);
        steps.push_back("ip link set " + cin + " netns " + C);
        steps.push_back("ip -n " + R + " addr add " + in + ".1/24 dev " + rin);
        steps.push_back("ip -n " + R + " link set " + rin + " up");
        steps.push_back("ip -n " + C + " addr add " + in + ".2/24 dev " + cin);
        steps.push_back("ip -n " + C + " link set " + cin + " up");
        steps.push_back("ip -n " + C + " route add default via " + in + ".1");
        steps.push_back("ip netns exec " + R + " sysctl -qw net.ipv4.ip_forward=1");
        steps.push_back("ip netns exec " + R + " iptables -t nat -A POSTROUTING -o " + up + " -j MASQUERADE" +
                        (randomFully ? " --random-fully" : ""));
        // Unsolicited datagrams to the router are dropped, as a home router
        // does. Answered with a port-unreachable instead, they would leave a
        // tracked flow on the very port the inside peer is about to use, and
        // the translation would move that peer to another port.
        steps.push_back("ip netns exec " + R + " iptables -A INPUT -i " + up + " -p udp -j DROP");
    }
    for (auto const& s : steps) {
        if (!Run(s + " >/dev/null 2>&1")) {
            failed = s;
            return false;
        }
    }
    return true;
}

bool NatHomes::Enter(std::string const& name)
{
    int const fd = ::open(("/var/run/netns/" + prefix + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool const ok = ::setns(fd, CLONE_NEWNET) == 0;
    ::close(fd);
    return ok;
}

bool NatHomes::In(std::string const& name, std::function<void()> const& f)
{
    bool ok = false;
    std::thread t([&] {
        ok = Enter(name);
        if (ok)
            f();
    });
    t.join();
    return ok;
}
