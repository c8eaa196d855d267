#pragma once
// Builds scripts files for the tests and the fuzz seeds: records of item
// trees written word by word, names, and the packed form.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/archivewriter.h"

namespace scriptfixture {

using Words = std::vector<std::uint32_t>;

inline std::uint32_t Halves(std::int32_t lo, std::int32_t hi) {
    return std::uint32_t(std::uint16_t(lo)) | (std::uint32_t(std::uint16_t(hi)) << 16);
}
inline Words Shot(std::int32_t name, std::int32_t first, std::int32_t last, std::int32_t weight) {
    return {1, Halves(name, first), Halves(last, weight)};
}
inline Words Transition(std::int32_t kind, std::int32_t length, std::int32_t weight = 0) {
    return {0, Halves(kind, length), Halves(weight, 0)};
}
inline Words Command(std::int32_t type, std::int32_t value, std::int32_t a, std::int32_t b) {
    return {10, Halves(type, value), Halves(a, b)};
}
inline Words Selector(std::uint32_t opcode, std::int32_t value, const std::vector<Words>& children) {
    Words w{opcode, std::uint32_t(value), std::uint32_t(children.size())};
    for (const Words& c : children) w.insert(w.end(), c.begin(), c.end());
    return w;
}

struct Record {
    std::int16_t name = 0, reserved = 0, situation = 0, key = 0;
    std::vector<Words> top;
    // Overrides the body's top-level count when set.
    std::int32_t topCountOverride = -1;
};

inline void Put16(archivewriter::Bytes& b, std::int32_t v) {
    b.push_back(std::uint8_t(v & 0xFF));
    b.push_back(std::uint8_t((v >> 8) & 0xFF));
}

inline archivewriter::Bytes Unpacked(const std::vector<Record>& records, const std::vector<std::string>& names) {
    archivewriter::Bytes b;
    Put16(b, 0);
    Put16(b, std::int32_t(records.size()));
    Put16(b, std::int32_t(names.size()));
    Put16(b, 0);
    for (const Record& r : records) {
        archivewriter::Bytes body;
        for (const Words& t : r.top)
            for (std::uint32_t w : t)
                for (int k = 0; k < 4; ++k) body.push_back(std::uint8_t(w >> (8 * k)));
        Put16(b, r.name);
        Put16(b, r.reserved);
        Put16(b, r.situation);
        Put16(b, r.key);
        Put16(b, r.topCountOverride >= 0 ? r.topCountOverride : std::int32_t(r.top.size()));
        Put16(b, std::int32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
    }
    for (const std::string& n : names) {
        b.insert(b.end(), n.begin(), n.end());
        b.push_back(0);
    }
    return b;
}

inline archivewriter::Bytes Packed(const std::vector<Record>& records, const std::vector<std::string>& names) {
    return archivewriter::Pack(Unpacked(records, names));
}

}  // namespace scriptfixture
