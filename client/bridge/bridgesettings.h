#pragma once
// The match bridge's settings: service endpoints and fixed values that the
// client was built with, kept in one place. Each has its built-in default;
// a deployment changes them here (or a test through BridgeSettings()).
#include <string>
#include <vector>

struct SBridgeSettings {
    // NAT-traversal service hosts by the room's service type 1 and 2, and
    // the table used for service nation 1.
    std::string natServiceHosts[2] = {"192.0.2.10", "192.0.2.11"};
    std::string natServiceHostsNation1[2] = {"192.0.2.20", "192.0.2.21"};
    // Relay and negotiation server when the room names none.
    std::string relayHost = "192.0.2.30";
    int relayPort = 6316;
    // The expected text of "data2/audio/audiocheck.dat" that lets matches
    // stay windowed (56 hexadecimal characters).
    std::string windowCheckText = "3f1c0a9e5b7d42e6a8c1f0b39d4e7a2c6b5f8e1d0c3a9b7e4f2d6c18";
    // Machines on which the start-up window mode follows Scroll Lock.
    std::vector<std::string> developmentHosts;
    // Advertising boards: the two sponsors' board textures and folders under
    // "data2/ingame_ad/" (the second with its event variant), the partner
    // league and its club's three board textures.
    std::string sponsorBoard[2] = {"sponsor1_board.dds", "sponsor2_board.dds"};
    std::string sponsorFolder[2] = {"sponsor1", "sponsor2"};
    std::string sponsorEventFolder = "sponsor2_event";
    int partnerLeague = -1;
    std::string partnerBoards[3] = {"partner_a.dds", "partner_b.dds", "partner_c.dds"};
    // The per-user state key holding "monitor".
    std::u16string stateKey = u"Software\\Parvel\\RezeRezuzi2\\State";
};

SBridgeSettings& BridgeSettings();
