/*
 * Builds in memory the byte image that ReplaySequenceManager::LoadImage parses. A test fills the
 * records and calls Bytes(), which writes a 16-byte header, the variable-length records and a
 * table of 64 camera names. Two override fields let the written counts disagree with the data that
 * follows, so that refusals can be tested.
 */
#pragma once
// Test helper: replays.bin images written the way the format lays them out.
#include <cstdio>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/presentation/replay/replaylibrary.h"

// A replays.bin image written the way the format lays it out.
struct ReplayFileWriter {
    struct Record {
        std::int8_t kind = 0, view = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> patterns;
        std::vector<ReplayCommand> commands;
        // -100 means that the real pattern count is written. Other values, negative ones included,
        // go into the image as they are.
        std::int8_t countOverride = -100;
    };
    std::vector<Record> records;
    std::int32_t declared = -1;
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b(16, 0);
        Put(b, 12, declared >= 0 ? declared : std::int32_t(records.size()));
        for (const Record& r : records) {
            const std::size_t at = b.size();
            const std::size_t n = r.patterns.size();
            // With two patterns a record takes 684 bytes: patterns from byte 4, commands from byte
            // 84, with room for 50 commands. The zero fill leaves unused commands with op 0, which
            // ends a run.
            b.resize(at + 668 + 8 * n, 0);
            b[at] = std::uint8_t(r.kind);
            b[at + 1] = std::uint8_t(r.countOverride != -100 ? r.countOverride : std::int8_t(n));
            b[at + 2] = std::uint8_t(r.view);
            for (std::size_t p = 0; p < n; ++p) {
                Put(b, at + 4 + 8 * p, std::int32_t(r.patterns[p].first));
                Put(b, at + 8 + 8 * p, std::int32_t(r.patterns[p].second));
            }
            for (std::size_t c = 0; c < r.commands.size(); ++c) {
                Put(b, at + 68 + 8 * n + 12 * c, r.commands[c].op);
                Put(b, at + 72 + 8 * n + 12 * c, r.commands[c].a);
                Put(b, at + 76 + 8 * n + 12 * c, r.commands[c].b);
            }
        }
        const std::size_t cams = b.size();
        b.resize(cams + 4096, 0);
        for (int i = 0; i < 64; ++i) std::snprintf(reinterpret_cast<char*>(&b[cams + 64 * i]), 64, "replaycam%02d", i);
        return b;
    }
    // Writes the low byte first, as ReadLe32 expects. The vector must already reach at + 4.
    static void Put(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
    }
};

