#pragma once
// The lobby chat's rules apart from its controls: the five targets with
// their commands, messages and colours; what a typed line becomes (a
// message to send, an operator's blessing command, a system line, or a
// target switch); the markup line of a received chat record; the
// process-wide history every chat box replays; and the shared paste
// budget. Other users' nicknames and texts go into markup escaped; the
// lines sent carry the raw text.
#include "client/data/managers/chatmsg.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CInPacket;
class CSendPacket;

enum EChatTarget : std::uint8_t {
    CHAT_TARGET_CHANNEL = 0,
    CHAT_TARGET_AUCTION = 1,
    CHAT_TARGET_FRIEND = 2,
    CHAT_TARGET_CLUB = 3,
    CHAT_TARGET_FELLOWSHIP = 4,
};
constexpr int kChatTargets = 5;

enum eCHAT_KIND : std::uint8_t {
    CHAT_KIND_NORMAL = 0,
    CHAT_KIND_FELLOWSHIP = 1,
    CHAT_KIND_FELLOWSHIP_GRADE = 2,
    CHAT_KIND_OPERATOR = 3,
    CHAT_KIND_OPERATOR_ALL = 4,
    CHAT_KIND_BLESSING = 5,
};

struct SChatTargetInfo {
    const char16_t* command;      // the localized command
    const char16_t* latinCommand; // the same keys in the Latin layout; null when none
    std::uint16_t message;        // the message a line to the target goes out as
    std::uint32_t colour;         // ARGB
    const char16_t* caption;      // the drop-down's sub-text; null: the channel's name
    bool pasteLimited;
};
// A target outside 0 to 4 (a stored option may hold one) is the channel.
SChatTargetInfo const& ChatTargetInfo(int target);
int NormalizedChatTarget(int target);
// The target whose localized command the text is; no match gives the
// channel.
int ChatTargetFromCommand(std::u16string const& text);

constexpr std::uint32_t kChatHighlightItem = 620900;
constexpr std::uint16_t kOperatorChatMessage = 42;
constexpr std::uint16_t kBlessingMessage = 155;
constexpr std::uint16_t kBlessingReportMessage = 187;
constexpr std::uint8_t kFellowshipChatSubCode = 13;

// What a typed line comes to.
struct SChatTyped {
    enum EAction { kNothing, kShow, kSend, kBlessing };
    EAction action = kNothing;
    bool clearInput = false;
    std::u16string shown;   // kShow: the system line
    int switchedTarget = -1; // a target command's or an operator line's target (-1 none)
    std::uint16_t message = 0; // kSend
    std::u16string text;       // kSend: the line without its command, trimmed
    bool operatorAll = false;  // kSend: an operator's explicit "/all"
    // kBlessing: message 155's fields after the own serial numbers.
    std::uint8_t blessingKind = 0;
    std::uint8_t scope = 0; // 1 a user, 2 a channel
    std::u16string blessingTarget;
    std::uint32_t matchCount = 0;
};
struct SChatTyper {
    int target = CHAT_TARGET_CHANNEL;
    bool isOperator = false;
    int region = 0; // 0 shows the club command in the help
    // The banned word the line holds (empty: none); no check without.
    std::function<std::u16string(std::u16string const&)> findBannedWord;
};
// Interprets the input line's text (trimmed at both ends first).
SChatTyped InterpretChatLine(std::u16string const& input, SChatTyper const& typer);
// Blanks, tabs, CR and LF off both ends.
std::u16string TrimmedChatLine(std::u16string const& input);
// The system line of a refused line (a banned word, '<' or '>'); none for
// a line that may go out.
std::optional<SChatTyped> RefusedChatLine(std::u16string const& line, SChatTyper const& typer);
// The static game data's banned-word check (none when it is not loaded).
std::u16string FindChatBannedWord(std::u16string const& line);

// The record of a sent line: kind 0, or 3 for an operator (4 after "/all").
struct SChatSender {
    std::uint32_t usn = 0, csn = 0;
    std::u16string nickname;
    bool highlighted = false; // owns, may use and has picked the chat effect item
    bool isOperator = false;
    std::uint32_t fellowshipId = 0;
};
SChatMsg BuildChatMsg(SChatSender const& me, std::u16string const& text, bool operatorAll);
// The body of a line going out as `message`: the fellowship line (156)
// carries the fellowship id and sub-code 13 first.
void WriteChatLine(CSendPacket& out, std::uint16_t message, SChatSender const& me, SChatMsg const& line);
// Message 155: u32 usn, u32 csn, u8 kind, u8 scope, text target, u32 count.
void WriteBlessing(CSendPacket& out, SChatSender const& me, SChatTyped const& blessing);

// What showing a received line needs to know about the user.
struct SChatViewer {
    std::uint32_t usn = 0, csn = 0;
    bool isOperator = false;
    // The fellowship member lookup by csn and a member's grade name.
    std::function<bool(std::uint32_t csn)> isFellowshipMember;
    std::function<std::u16string(std::uint32_t csn)> fellowshipGrade;
};
// The blessing fields that follow a kind-5 record.
struct SBlessingReport {
    std::uint8_t present = 0;
    std::uint32_t usn = 0, csn = 0;
    std::uint8_t kind = 0, scope = 0;
    std::uint32_t unused = 0;
    std::u16string target;
    std::uint32_t matchCount = 0;
    void Read(CInPacket& in);
};
// The markup line of a chat record in `colour`; empty when nothing is shown.
std::u16string FormatChatLine(SChatMsg const& line, std::uint32_t colour, SChatViewer const& viewer,
                              SBlessingReport const* blessing = nullptr);
// Reads the record (and a blessing report's fields) and formats it; a short
// message throws from the reader.
std::u16string ReadChatLine(CInPacket& in, std::uint32_t colour, SChatViewer const& viewer);
// The effect text of a blessing kind 1 to 8 with the match count; empty
// for kinds without one.
std::u16string BlessingEffectText(int kind, std::uint32_t matchCount);

// A system line: the light-grey sender column, then the text.
std::u16string ChatSystemLine(std::u16string const& text);
std::u16string ChatPasteLimitLine();
// The stadium raffle's notice hours: local time strictly between
// 2011-06-28 00:00:00 and 2011-07-14 00:00:00, outside the hour 23.
bool InRaffleNoticeWindow(SYSTEMTIME const& local);
// Whether a PC-room user with these play minutes today gets the notice: at
// half past each full hour played.
bool RaffleNoticeDue(int pcRoomMinutesToday);
// The notice: the raffle ticket in 30 minutes, at most 100 a day (blue).
std::u16string RaffleNoticeLine();
std::u16string ClubChatPasteLimitLine();

// The lines every lobby chat box shows, kept once for the process: at most
// 100, the oldest dropped first.
class CChatHistory {
public:
    static constexpr std::size_t kMaxLines = 100;
    static CChatHistory& Shared();
    void Add(std::u16string line);
    std::deque<std::u16string> const& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

private:
    std::deque<std::u16string> m_lines;
};

// The paste budget of channel, auction, club and fellowship lines, one for
// every chat box: 3 pastes in any 60000 ms.
class CChatPasteBudget {
public:
    static constexpr std::size_t kPastesPerWindow = 3;
    static constexpr std::uint32_t kWindowMs = 60000;
    static CChatPasteBudget& Shared();
    // The club chat page's own budget, apart from the lobby chat's.
    static CChatPasteBudget& Club();
    // True (and the paste counted) when allowed at `now` (milliseconds).
    bool Allow(std::uint32_t now);
    void Clear() { m_times.clear(); }

private:
    std::deque<std::uint32_t> m_times;
};
// The friend target pastes without limit; the others share the budget.
bool CheckChatPasteLimit(int target, std::uint32_t now);
