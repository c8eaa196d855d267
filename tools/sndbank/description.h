#pragma once
// The bank builder's description: a small text naming each sound's layers
// and, per layer, its WAV file and the tags it gets.
//
//   # a comment
//   sound whistle             one sound per "sound" line, numbered from 0
//     layer
//       wav whistle.wav       from the WAV folder (no absolute paths, no "..")
//       format adpcm          pcm16, pcm8 or adpcm
//       option 2              decoder option: with adpcm and a loop, a
//                             separately encoded loop body
//       key 0 127             key range
//       velocity 64 127       velocity range
//       root 60               root key
//       priority 50
//       volume 100 [random 10]
//       pan 64 [random 8]
//       tune 0 [random 20]    fine tune in cents
//       sound_pitch_random 30 random pitch of the whole sound in cents
//       bend 2                bend range in semitones
//       loop 1000 20999       loop start and end frames (inclusive), or
//       loop whole            the whole sample
//       envelope 0 127 20 127 50 0    pairs of duration in ticks and level
//       envelope_start 0
//       volume_table 127 100 80 100   with "volume_table_random N"
//       pitch_table 50 64 70 64 58    depth in cents, then the table; with
//                                     "pitch_table_random 1"
//       class 36              class flags for the voice pools
//     end
//   end
#include <cstdint>
#include <string>
#include <vector>

// Reads the description at `path`, takes the WAV files it names from
// `wavFolder`, and builds the bank. False with `error` ("file:line: why").
bool BuildBankFromDescription(const std::string& path, const std::string& wavFolder, std::vector<std::uint8_t>& bank,
                              std::string& error);
