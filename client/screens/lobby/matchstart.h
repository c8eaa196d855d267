#pragma once
// Handing the client over to the match engine and taking it back: the room
// match (`StartMatch`), the tutorial match with its report to the server
// (`RunTutorialMatch`, message 81), and the room slot test `IsPlayingSlot`.
#include "client/net/packet.h"

#include <cstdint>
#include <string>
#include <vector>

class CPane;
namespace Tarn {
struct CParMatch;
}

constexpr std::uint16_t kTutorialReportMessage = 81;
constexpr char kPvpMarkerFile[] = "pvpplaying.daf";
constexpr int kFakePaneWidth = 1024;
constexpr int kFakePaneHeight = 768;
// The run's result when the connection was lost while draining it.
constexpr int kMatchConnectionLost = 4;
constexpr int kMatchStatusPreset = 6;
constexpr int kMatchResultKindPreset = 6;

// A room slot code of a player on the field: not 'M', at most 100, and its
// remainder by 5 (with the code's sign) 1, 2 or 3.
bool IsPlayingSlot(std::int8_t code);

// The nations whose PvP matches leave the marker file while they run.
bool MarksPvpMatches(int nation);

// The input-method state kept around a match.
struct SInputContext {
    std::uintptr_t context = 0;
    bool textInput = false;
};

// What the match start reaches of the rest of the client; the defaults use
// the landed bridge, game context, sound manager, image cache and
// connection, and log where a screen is not built. Tests put their own in
// place.
class IMatchStartHost {
public:
    virtual ~IMatchStartHost() = default;
    virtual SInputContext SaveInputContext();
    virtual void RestoreInputContext(SInputContext const& saved);
    virtual void PauseMusic();
    virtual void ResumeMusic();
    virtual void EmptyImageCache();
    virtual CPane* Root();
    virtual int Nation();
    // The result screen of the match kind, prepared with the flag (null
    // when none could be made), refreshed, and told the outcome.
    virtual CPane* PrepareResultScreen(int flag);
    virtual void SetResultStatus(CPane* screen, int status);
    virtual void ShowResult(CPane* screen, int status, int resultKind);
    // The result screen's flag inputs.
    virtual bool MySlotRecordCheck();
    virtual bool MyMatchFlag();
    virtual int MySlot();
    virtual bool PvpMatch();
    virtual bool SecondMatchFlag();
    // The folder the marker file goes in.
    virtual std::string MarkerFolder();
    // The bridge: the run (status, error code and result kind in and out)
    // and the after-match report of the last record.
    virtual int RunMatch(int* status, int* errorCode, int* resultKind);
    virtual void SendAfterGameReport(int status, int errorCode);
    virtual void AssignControllers(int setup);
    // The connection: whether its socket is still open, one receive step
    // (may throw the connection-lost exception), and the quit event.
    virtual bool Connected();
    virtual void Receive();
    virtual void Quit();
    // The tutorial report.
    virtual bool TutorialIsMainScreen();
    virtual Tarn::CParMatch const* LastMatch();
    // Whether the local user's team is the match record's first team, and
    // the local and opposing sides of the room.
    virtual bool LocalTeamFirst();
    virtual int LocalSide();
    virtual int OtherSide();
    virtual void Send(CSendPacket const& packet);
};
void SetMatchStartHost(IMatchStartHost* host);
IMatchStartHost& MatchStartHost();

// The room match the game context set up, then its result screen.
void StartMatch();
// A tutorial match; reports it (message 81) while the tutorial screen is
// the main screen.
void RunTutorialMatch(std::uint32_t stage, int controllerSetup);

// The parts of message 81 after the stage, built from a match record.
struct SMatchOutcome {
    std::uint8_t localSide = 0, otherSide = 1;
    std::uint8_t result = 0; // 0 won, 1 drew, 2 lost
    std::uint32_t goalsFor = 0, goalsAgainst = 0;
    std::uint32_t shotsFor = 0, shotsAgainst = 0;
    std::uint32_t moreFor = 0, moreAgainst = 0;
    std::uint8_t exitReason = 0;
    std::uint8_t flag = 0;
};
SMatchOutcome MatchOutcome(Tarn::CParMatch const& m, bool localFirst, int localSide, int otherSide, int status);
// The match summary with the local user's team first.
void AppendMatchSummary(CSendPacket& p, Tarn::CParMatch const& m, bool localFirst);
// The result block; logs the outcome line.
void AppendMatchResult(CSendPacket& p, SMatchOutcome const& o);
