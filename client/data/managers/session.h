#pragma once
// The session's accessors: the data singletons' getters, the logged-in
// user's names and manager level, comparisons and joins with translated
// texts, the shop catalogue item's accessors, the finders over the user's
// cup schedules, the world-cup flag paths and the command-line switches.
#include "client/core/app/localizedtext.h"
#include "client/core/app/pcroom.h"
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/leaguerecords.h"
#include "platform/base/wintypes.h"

#include <cstdint>
#include <memory>
#include <string_view>

class COBPermanentData;

// The session's user record, from the login reply (null before login).
struct SMyUserRecord
{
    static constexpr int kNicknameChars = 32;
    std::uint32_t userId = 0;
    char16_t nickname[kNicknameChars + 1] = {};
    std::int32_t managerExperience = 0;
};

// The local user's session object (also holds what the login data fills).
class CMyInfo : public TAutoSingleton<CMyInfo>
{
public:
    CMyInfo() = default;
    ZXStringW GetNickname() const;
    ZXStringW GetName() const { return m_name; }
    ZXStringW GetPortalAccount() const { return m_portalAccount; }

    std::unique_ptr<SMyUserRecord> m_user;
    ZXStringW m_name;
    ZXStringW m_portalAccount;
};

// The catalogue's item record: the fields the session accessors read.
struct OBItemInfo
{
    std::int32_t key = 0; // the catalogue key (product)
    std::int32_t itemCode = 0;
    char16_t kind = 0;      // 'M': the kind never on sale
    char16_t saleState = 0; // 'O': on sale
    SYSTEMTIME saleStart {};
    SYSTEMTIME saleEnd {};
    ZXStringW name, iconName, iconName2;

    ZXStringW GetName() const { return name; }
    ZXStringW GetIconName() const { return iconName; }
    ZXStringW GetIconName2() const { return iconName2; }
    // On sale ('O', not kind 'M') and the server's now before the end.
    bool IsOnSale() const;
    bool IsOnSale(const SYSTEMTIME& serverNow) const;
    // On sale, and date (year not 0) less than 21 days after the start.
    bool IsNewArrival(const SYSTEMTIME& date) const;
    bool IsNewArrival(const SYSTEMTIME& date, const SYSTEMTIME& serverNow) const;
    static constexpr double kNewArrivalSeconds = 1814400; // 21 days
};

// The shop catalogue: products by catalogue key.
class CShop : public TAutoSingleton<CShop>
{
public:
    CShop() = default;
    void AddItemInfo(const OBItemInfo& info);
    OBItemInfo* FindItemInfo(std::int32_t key) const;
    // The product of an item code, preferring one on sale; null when the
    // code is not in the catalogue.
    OBItemInfo* FindItemInfoByCode(std::int32_t code) const;

private:
    ZMap<std::int32_t, OBItemInfo, std::int32_t> m_items;
};

// Data singletons whose contents other parts of the client fill.
class CStringTable : public TAutoSingleton<CStringTable>
{
};
class CRegionInfo : public TAutoSingleton<CRegionInfo>
{
};

class CClientApp;
// Region feature 15 (the booster) on, a PC room and the booster running.
bool IsPCRoomBoosterActive(const CClientApp* app = nullptr);

// The user's manager level from the static manager experience table;
// 0 before login.
std::int16_t GetMyManagerLevel(const CMyInfo* info = nullptr, const COBPermanentData* data = nullptr);

// Texts joined or compared with translated string-table entries.
void GetTextInto(SLocalizedText& entry, ZXStringW& out);
bool EqualsLocalizedText(const ZXStringW& text, SLocalizedText& entry);
bool LocalizedEquals(SLocalizedText& entry, const ZXStringW& text);
void PlusLocalized(ZXStringW& out, const ZXStringW& text, SLocalizedText& entry);
void LocalizedPlus(ZXStringW& out, SLocalizedText& entry, const ZXStringW& text);

struct OBLocalString
{
    ZXStringW source;
    ZXStringW localized;
};

// A displayed item: what it refers to depends on its kind (0 and 1 an own
// item info, 2 a catalogue key, 3 to 5 an inventory entry's item code).
struct OBDPItem
{
    int kind = -1;
    const OBItemInfo* info = nullptr;
    std::int32_t catalogueKey = 0;
    std::uint32_t inventoryItemCode = 0;
    std::uint32_t GetItemCode(const CShop* shop = nullptr) const;
};

// The user's cup schedule: round id -> group id -> the group's days.
using OBCupRound = ZMap<std::int32_t, ZArray<OBDayMatchInfo>, std::int32_t>;
using OBCupSchedule = ZMap<std::int32_t, OBCupRound, std::int32_t>;
// The match of that day in which the team plays (the later one when it
// plays twice), or null.
const OBMatchEntry* FindCupTeamMatch(const OBCupSchedule& schedule, std::int32_t round, std::int32_t group,
                                     int day, std::int32_t team);
// The first group of the round (map order) whose first day has a match of
// the team, or -1.
std::int32_t FindCupGroupOfTeam(const OBCupSchedule& schedule, std::int32_t round, std::int32_t team);

// "<folder of the size><country>.tga" for sizes 0 (small), 1 (mid), 2
// (big); empty for any other size.
void GetWorldCupFlagPath(ZXStringW& out, int size, std::int32_t country);

// "/name" on the command line, followed by a blank or its end.
bool HasCommandLineSwitch(std::u16string_view name);
bool HasCommandLineSwitch(std::u16string_view commandLine, std::u16string_view name);
