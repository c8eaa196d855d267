#pragma once
// Test squads for the team management rules: a team instance built from
// (id, set-0 code, preferred position) rows in team order; and the test
// server's decoder run over request bodies.
#include "client/data/managers/instantteam.h"
#include "client/ui/panes/paneman.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "platform/testing/sourcedir.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct STmTestRow {
    std::uint32_t id = 0;
    std::int16_t code = 33;
    std::uint16_t preferred = 5;
};

inline INSTANTPLAYER& TmTestAdd(INSTANTTEAM& t, STmTestRow const& r)
{
    INSTANTPLAYER p;
    p.PlayerId = r.id;
    for (std::int16_t& c : p.PositionCodes)
        c = r.code;
    p.PositionCode = r.code;
    p.BaseStats.preferredPosition = p.EffectiveStats.preferredPosition = r.preferred;
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> ref = new ZRefCountedDummy<INSTANTPLAYER>(p);
    t.Players.SetAt(static_cast<std::int32_t>(r.id), ref);
    t.Order.Add(static_cast<std::int32_t>(r.id));
    return ref->value;
}

inline ZRef<INSTANTTEAM> TmTestTeam(std::vector<STmTestRow> const& rows)
{
    ZRef<INSTANTTEAM> t = new INSTANTTEAM();
    for (STmTestRow const& r : rows)
        TmTestAdd(*t, r);
    return t;
}

// The popups of a kind open under the root.
template <class T> std::vector<T*> TmOpenPopups()
{
    std::vector<T*> found;
    if (CPane* root = CPaneMan::PublishedRoot())
        root->WalkDepthFirst(false, [&](CPane* pane) {
            if (auto* d = dynamic_cast<T*>(pane))
                found.push_back(d);
            return false;
        });
    return found;
}

// The request bodies (message id first, as sent) decoded by the test
// server's Python decoder, one line each; the decoder's exit status in
// `status` (-1 when it could not run).
inline std::string TmDecodeBodiesInPython(std::vector<std::vector<std::uint8_t>> const& payloads, int& status)
{
    static const char digits[] = "0123456789abcdef";
    std::string lines;
    for (std::vector<std::uint8_t> const& b : payloads) {
        if (b.size() < 2)
            continue;
        std::string hex;
        for (std::size_t i = 2; i < b.size(); ++i)
            hex += {digits[b[i] >> 4], digits[b[i] & 15]};
        lines += "[testserver] [formation] body " + std::to_string(b[0] | b[1] << 8) + ": " + (hex.empty() ? "-" : hex) + "\n";
    }
    const std::string folder = CreateTemporaryFolder("ob2-tm-bodies");
    const std::filesystem::path file = std::filesystem::path(folder) / "bodies.txt";
    std::ofstream(file) << lines;
    status = -1;
    const std::string out = CommandOutput("/usr/bin/python3 " +
                                              (TestSourceDir() / "tools/testserver/walks/check_formationbodies.py").string() +
                                              " --bodies " + file.string(),
                                          &status);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return out;
}
