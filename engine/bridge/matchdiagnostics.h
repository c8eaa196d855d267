#pragma once
// The match diagnostics joined to the engine: the input record (the online
// input fetcher's packages in and played-back packages out, the end of
// every client frame, the match's random generator, the session's seed),
// the match performance record, pad vibration's hooks and the timing
// telemetry with its log and upload.
#include <cstdint>
#include <vector>

#include "engine/interface/parmatch.h"

namespace GWC {

// At the match's preparation, once the session has started: the recorder
// records, plays back or stays off by the record's input-record fields.
void InputRecord_Start(Tarn::CParMatch* record);
// After the match: the recorder lets go of the record.
void InputRecord_MatchEnded();

// The match performance record of an online match: the game start, the
// preparation before the first tick (machine facts, the direct connection)
// and the fields written after the match loop.
void MatchPerformance_GameStartBegins();
void MatchPerformance_Prepare();
void MatchPerformance_Write();

// The match's timing telemetry: reset and begun before the match loop, fed
// by the loop's samples, phase markers and (online) its network step at the
// end of every frame, ended after the loop, the log file written when
// switched on.
void Telemetry_MatchBegins(Tarn::CParMatch const& record);
void Telemetry_MatchEnds(Tarn::CParMatch const& record);
// The chat commands' switches ("/telelog"): act only while the record's
// telemetry byte is set.
bool Telemetry_Exists();
// For tests: the samples of a type that the match's telemetry holds, and
// the codes of its phase markers in order.
std::uint32_t Telemetry_CountForTesting(std::uint32_t type);
std::vector<std::uint32_t> Telemetry_MarkersForTesting();
void Telemetry_SetPostLog(bool on);
void Telemetry_SetSaveFile(bool on);
void Telemetry_SetOverlay(bool on);

} // namespace GWC
