#pragma once
// The live parameters the game's operators set on the server (web banners,
// snowfall, legendary card odds, daily item limits, weekly boards, the
// ability bonus table), pushed in message 265 and kept by the operator's
// serial number (SN).
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CClientSocket;
class CInPacket;
class CSendPacket;

constexpr std::uint16_t kGMDataMessage = 265;

enum EGMDataKind : std::uint8_t
{
    kGMWebBanner = 0,
    kGMSnow = 1,
    kGMLegendaryProbability = 2,
    kGMDailyItemLimit = 3,
    kGMWeeklyBoard = 4,
    kGMAbilityBonus = 5,
    kGMBase = 6,
};

class CGMManipulatedData : public ZRefCounted
{
public:
    explicit CGMManipulatedData(std::uint8_t kind = kGMBase) : m_kind(kind) {}
    // Writes the entry as one entry of message 265: u8 kind, u32 SN, the
    // kind's part.
    virtual void Serialize(CSendPacket& out) const;
    // Appends the entry as lines of "key = value".
    virtual void DumpText(std::u16string& out) const { (void)out; }

    std::uint8_t m_kind;
    std::int32_t m_sn = 0;

protected:
    virtual void SerializeBody(CSendPacket& out) const { (void)out; }
};

class CGMWebBannerData : public CGMManipulatedData
{
public:
    CGMWebBannerData() : CGMManipulatedData(kGMWebBanner) {}
    void DumpText(std::u16string& out) const override;
    std::uint8_t m_type = 0;
    bool m_show = false;
    // Kept as given; whoever opens it checks its scheme.
    ZXStringW m_url;

protected:
    void SerializeBody(CSendPacket& out) const override;
};

class CGMSnowData : public CGMManipulatedData
{
public:
    CGMSnowData() : CGMManipulatedData(kGMSnow) {}
    void DumpText(std::u16string& out) const override;
    bool m_show = false;

protected:
    void SerializeBody(CSendPacket& out) const override;
};

class CGMLegendaryProbability : public CGMManipulatedData
{
public:
    CGMLegendaryProbability() : CGMManipulatedData(kGMLegendaryProbability) {}
    void DumpText(std::u16string& out) const override;
    std::uint8_t m_nationality = 0;
    std::int32_t m_count = 0;
    std::vector<std::uint32_t> m_ids;
    std::vector<std::uint8_t> m_percents;

protected:
    void SerializeBody(CSendPacket& out) const override;
};

class CGMDailyItemLimit : public CGMManipulatedData
{
public:
    struct SEntry
    {
        std::uint32_t itemCode = 0;
        std::uint32_t item = 0;
        std::uint32_t limitNum = 0;
        std::uint32_t limitFlag = 0; // holds a byte
    };
    CGMDailyItemLimit() : CGMManipulatedData(kGMDailyItemLimit) {}
    void DumpText(std::u16string& out) const override;
    std::int32_t m_count = 0;
    std::vector<SEntry> m_entries;

protected:
    void SerializeBody(CSendPacket& out) const override;
};

class CGMWeeklyBoard : public CGMManipulatedData
{
public:
    CGMWeeklyBoard() : CGMManipulatedData(kGMWeeklyBoard) {}
    void DumpText(std::u16string& out) const override;
    std::uint8_t m_missionId = 0;
    SYSTEMTIME m_startTime = {};
    SYSTEMTIME m_endTime = {};

protected:
    void SerializeBody(CSendPacket& out) const override;
};

// The ability bonus table, in its wire order.
struct SAbilityBonusTable
{
    static constexpr int kSteps = 5;
    std::int32_t oneToOne = 0;
    std::int32_t worldTour = 0;
    std::int32_t leaguePlay = 0;
    std::int32_t csnCondition = 0;
    std::int32_t numberBottom = 0;
    std::int32_t numberTop = 0;
    std::int32_t winRate[kSteps] = {};
    std::int32_t winBonus[kSteps] = {};
    std::int32_t loseCount[kSteps] = {};
    std::int32_t loseBonus[kSteps] = {};
};
static_assert(sizeof(SAbilityBonusTable) == 26 * 4);

class CGMAbilityBonus : public CGMManipulatedData
{
public:
    CGMAbilityBonus() : CGMManipulatedData(kGMAbilityBonus) {}
    void DumpText(std::u16string& out) const override;
    SAbilityBonusTable m_table;

protected:
    void SerializeBody(CSendPacket& out) const override;
};

// The weekly board's times as 14 digits: year, month, day, hour, minute,
// second.
std::u16string FormatGMTime(const SYSTEMTIME& t);

class GMDataForClient : public TAutoSingleton<GMDataForClient>
{
public:
    GMDataForClient() = default;
    virtual ~GMDataForClient() = default;

    // Message 265: empties the map, then reads u32 N entries (u8 kind, u32
    // SN, the kind's part) and keeps each under its SN (a later one
    // replaces an earlier). An entry of an unknown kind ends the reading:
    // its part cannot be skipped, so the entries read before it are kept
    // and the rest of the message is left.
    void Read(CInPacket& in);
    // The url of a shown banner of that type.
    bool FindWebBannerUrl(std::uint8_t type, ZXStringW& url) const;
    // The table of the first ability bonus entry met in the map's order.
    bool GetAbilityBonus(SAbilityBonusTable& out) const;

    ZMap<long, ZRef<CGMManipulatedData>, long> m_data;
};

// Message 265's handler (consumed by the dispatcher).
void RegisterGMDataHandler(CClientSocket& socket);
