#pragma once
// The league news board: the state of the seventy news items of the user's
// league season as the server sends it (message 213 and the lobby entry's
// user data), the items' texts from the news table, the condition and
// fatigue effects some items carry, and when the news popup opens.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zformat.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/newsrecords.h"

#include <cstdint>
#include <vector>

class CClientSocket;
class CInPacket;
class COBPermanentData;
class INSTANTPLAYER;
struct SLeagueNewsInfo;

// Markers of the effects an item carries; they hold nothing.
class CLNSponsorLPRelated : public ZRefCounted
{
};
class CLNPlayerConditionRelated : public ZRefCounted
{
};
class CLNPlayerFatigueRelated : public ZRefCounted
{
};

class CLeagueNews : public ZRefCounted
{
public:
    using EID = std::int32_t;
    explicit CLeagueNews(EID id);
    ~CLeagueNews() override = default;

    // The item's title, text and third text; colour is the screen's ARGB
    // colour for highlighted values. The base gives the table's texts as
    // they stand; every slot is empty without the static data.
    virtual void GetTitle(ZXStringW& out, std::uint32_t colour);
    virtual void GetText(ZXStringW& out, std::uint32_t colour);
    virtual void GetThirdText(ZXStringW& out, std::uint32_t colour);

    // One item record of message 213: u32 id, u8 published, u8 second
    // flag, u32 age, string parameter.
    void Read(CInPacket& in);
    // The parameter's tokens (separated by '|') as integers, in order.
    std::vector<std::int32_t> ParameterValues() const;

    std::int32_t advice = 0; // 1 on the two formation-advice items
    EID id = 0;
    std::int32_t published = 0;
    std::int32_t secondFlag = 0;
    std::uint32_t age = 0; // league match days since publication, 1 on the first
    ZXStringW parameter;
    ZRef<CLNSponsorLPRelated> sponsor;
    ZRef<CLNPlayerConditionRelated> condition;
    ZRef<CLNPlayerFatigueRelated> fatigue;

protected:
    // The item's table row, or null without the static data or the row.
    const SLeagueNewsInfo* Info() const;
};

// An item's text: the table's format filled with the arguments, once the
// format was checked against them. A number given as a decimal where the
// format asks for an integer is passed as one (truncated); a format that
// still does not match is shown as it stands, as plain text.
ZXStringW ComposeNewsText(const ZXStringW& format, std::vector<ZFormatArg> args);

// Items whose own classes are registered compose their texts and carry
// their markers; until an id has one, its item composes empty texts and
// carries no effect.
using LeagueNewsCreator = CLeagueNews* (*)(CLeagueNews::EID id);
void RegisterLeagueNewsCreator(CLeagueNews::EID id, LeagueNewsCreator creator);
ZRef<CLeagueNews> MakeLeagueNews(CLeagueNews::EID id);

// The ids the after-match popup asks for: the items of its first day.
constexpr int kAfterMatchNews = kLeagueNewsCount;
constexpr int kConditionLimit = 4;
constexpr int kFatigueLimit = 99;
// A fatigue value of 4 on the wire means full recovery.
constexpr int kFullRecoveryCode = 4;

using NewsTeamPlayers = ZMap<std::int32_t, ZRef<ZRefCountedDummy<INSTANTPLAYER>>, std::int32_t>;

// What the popup needs of the screens: whether one is open in the pane
// tree, and opening one at a kind. Installed by the league screens.
class INewsPopupHost
{
public:
    virtual ~INewsPopupHost() = default;
    virtual bool IsNewsPopupOpen() = 0;
    virtual void OpenNewsPopup(int kind) = 0;
};
void SetNewsPopupHost(INewsPopupHost* host);

// The news board's two passes over a league match's side that the local
// user plays alone: the condition effects, then the fatigue effects. The
// map is a copy; its players are the side's own.
void ApplySideRules(NewsTeamPlayers players);

class SLeagueNewsBoard : public TAutoSingleton<SLeagueNewsBoard>
{
public:
    SLeagueNewsBoard() = default;

    // Rebuilds all seventy items; the first N take the records that follow
    // the count. True when N is 70. Records beyond 70 are read and dropped
    // (within the bytes left), so that what follows them reads right.
    bool Read(CInPacket& in);

    bool IsValidNewsId(CLeagueNews::EID id) const;
    ZRef<CLeagueNews> GetNews(CLeagueNews::EID id) const;
    void GetNewsTitle(CLeagueNews::EID id, ZXStringW& out, std::uint32_t colour) const;
    void GetNewsText(CLeagueNews::EID id, ZXStringW& out, std::uint32_t colour) const;
    void GetNewsThirdText(CLeagueNews::EID id, ZXStringW& out, std::uint32_t colour) const;

    // The totals for one player over the published items: condition within
    // -4..4, fatigue within -99..99.
    int SumConditionEffect(std::int32_t playerId) const;
    int SumFatigueEffect(std::int32_t playerId) const;
    // Whether the growth item names the player.
    bool HasGrowthEffect(std::int32_t playerId) const;
    // Applies the published items' effects to a team, item after item.
    void ApplyConditionEffects(NewsTeamPlayers& players) const;
    void ApplyFatigueEffects(NewsTeamPlayers& players) const;

    // Opens the news popup at kind (a news id, or kAfterMatchNews after a
    // league match) when there is something to show.
    void ShowNewsPopup(int kind);
    // The items the popup lists for kind, in id order.
    std::vector<CLeagueNews::EID> PopupItems(int kind) const;

    std::int32_t returnedFromMatch = 0;
    ZArray<ZRef<CLeagueNews>> news;
};

// 2^(5 - round) and 2^(3 - round), truncated: the teams of a champions cup
// round (32 .. 2) and an Asian cup round (8 .. 2).
int CupRoundSize(int round);
int AsianCupRoundSize(int round);

// The squad screens' lines for a player the news affects (empty when none).
ZXStringW NewsEffectLines(const SLeagueNewsBoard& board, std::int32_t playerId);

// Message 213 reads the board; the message is then offered to the panes.
constexpr std::uint16_t kLeagueNewsMessage = 213;
void RegisterNewsBoardHandler(CClientSocket& socket);
