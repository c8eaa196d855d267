#pragma once
// Two homes behind address-translating routers, made of network namespaces
// with documentation addresses, for tests of peers that meet through
// outside services:
//
//   c1 192.0.2.2 -- r1 (masquerade) 203.0.113.11 --+
//                                                  +-- pub br0 203.0.113.1
//   c2 198.51.100.2 -- r2 (masquerade) 203.0.113.12 --+
//
// The namespaces are named prefix + "pub", "r1", "r2", "c1", "c2"; the
// prefix holds the process id, so test programs run side by side. Making
// them needs root and the ip and iptables tools.
#include <cstdint>
#include <functional>
#include <string>

struct NatHomes {
    static constexpr std::uint32_t kPublic = 0xCB007101u;   // 203.0.113.1, the outside services
    static constexpr std::uint32_t kOutside1 = 0xCB00710Bu; // 203.0.113.11, r1's outside address
    static constexpr std::uint32_t kOutside2 = 0xCB00710Cu; // 203.0.113.12
    static constexpr std::uint32_t kInside1 = 0xC0000202u;  // 192.0.2.2, c1
    static constexpr std::uint32_t kInside2 = 0xC6336402u;  // 198.51.100.2, c2

    explicit NatHomes(std::string const& tag = "nh");
    ~NatHomes();
    NatHomes(NatHomes const&) = delete;
    NatHomes& operator=(NatHomes const&) = delete;

    // randomFully: the routers pick a random outside port for every flow, so
    // what one outside service sees is no use to anybody else. False with
    // `failed` naming the step that could not be taken.
    bool Make(bool randomFully = false);
    // Runs f on a thread inside the namespace (a name without the prefix);
    // sockets it opens stay there and work from any thread after that.
    // False when the namespace cannot be entered.
    bool In(std::string const& name, std::function<void()> const& f);
    // Moves the calling thread into the namespace; false when it cannot.
    bool Enter(std::string const& name);
    // A shell command, true when it exits with 0.
    static bool Run(std::string const& command);

    std::string prefix;
    std::string failed;
};
