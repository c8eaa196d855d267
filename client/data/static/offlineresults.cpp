#include "client/data/static/offlineresults.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/app/translatedformat.h"
#include "client/core/framework/crypto/crc32.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/dbtable.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/clocks.h"
#include "platform/base/files.h"
#include "platform/base/handles.h"
#include "platform/paths/paths.h"


#include <vector>

namespace {

// An 8-digit YYYYMMDD field at 00:00; 0 gives no date (all zero).
SYSTEMTIME DateOf(std::int32_t v)
{
    SYSTEMTIME t {};
    if (v == 0)
        return t;
    t.wYear = static_cast<WORD>(v / 10000);
    t.wMonth = static_cast<WORD>(v / 100 % 100);
    t.wDay = static_cast<WORD>(v % 100);
    return t;
}

SYSTEMTIME PlusDays(SYSTEMTIME t, int days)
{
    if (days > 0)
        AddSecondsToSystemTime(t, static_cast<DWORD>(days) * 86400u);
    return t;
}

bool NotAfter(const SYSTEMTIME& a, const SYSTEMTIME& b) { return SystemTimeDiffSeconds(b, a) >= 0; }

// The bytes of a file, or false when it cannot be opened.
bool ReadWholeFile(const std::u16string& path, std::vector<std::uint8_t>& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    std::uint8_t chunk[4096];
    DWORD got = 0;
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    CloseHandle(f);
    return true;
}

std::function<void()>& BeforeRenameHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetOfflineResultBeforeRenameHookForTesting(std::function<void()> hook) { BeforeRenameHook() = std::move(hook); }

COfflineGameResultMgr::COfflineGameResultMgr(const COBPermanentData* data, std::u16string folder)
    : m_data(data), m_folder(std::move(folder))
{
    m_definition.Init(-1);
}

COfflineGameResultMgr::~COfflineGameResultMgr() = default;

const COBPermanentData* COfflineGameResultMgr::Data() const
{
    return m_data ? m_data : COBPermanentData::Published();
}

std::int32_t COfflineGameResultMgr::BaseIdOf(std::int32_t playerId) const
{
    const COBPermanentData* data = Data();
    // A player without a static record has no base.
    if (!data || !data->FindPlayer(playerId))
        return 0;
    return data->BasePlayerIdOf(playerId);
}

bool COfflineGameResultMgr::AddStaticInfo(std::int16_t index, std::int16_t bonus, std::int16_t durationDays,
                                          std::int16_t targetKind, const ZXStringW& text)
{
    CCriticalSectionScope lock(m_lock);
    if (m_static.Lookup(index)) {
        LogError("COfflineGameResultMgr::AddStaticInfo, Duplicated Index, Index[%d]", index);
        return false;
    }
    SStaticInfo& s = m_static.GetOrAdd(index);
    s.index = index;
    s.bonus = bonus;
    s.durationDays = durationDays;
    s.targetKind = targetKind;
    s.text = text;
    return true;
}

void COfflineGameResultMgr::ClearStaticInfo()
{
    CCriticalSectionScope lock(m_lock);
    m_static.RemoveAll();
}

void COfflineGameResultMgr::Clear()
{
    CCriticalSectionScope lock(m_lock);
    m_dynamic.RemoveAll();
    m_perPlayer.RemoveAll();
    m_definition.Init(-1);
    m_checksum = 0;
}

bool COfflineGameResultMgr::AddPlayer(std::int16_t index, std::int32_t playerId, SDynamicInfo& record)
{
    CCriticalSectionScope lock(m_lock);
    const std::int32_t base = BaseIdOf(playerId);
    if (base == 0) {
        LogError("COfflineGameResultMgr::AddPlayer, Invalid Player, Index[%d], PlayerID[%d]", index, playerId);
        return false;
    }
    record.players.AddTail(base);
    ZList<std::int16_t>& list = m_perPlayer.GetOrAdd(base).indices;
    std::int16_t* at = list.GetHeadPosition();
    while (at && *at < index)
        list.GetNext(at);
    if (at && *at == index) {
        LogError("COfflineGameResultMgr::AddPlayer, Duplicated Index, PlayerBaseID[%d], Index[%d]", base, index);
        return false;
    }
    if (at)
        list.InsertBefore(at, index);
    else
        list.AddTail(index);
    return true;
}

bool COfflineGameResultMgr::InitDynamicInfo(const ZXStringW& text)
{
    CCriticalSectionScope lock(m_lock);
    Clear();
    const COBPermanentData* data = Data();
    CDbTableReader r(text.c_str() ? text.c_str() : u"");
    while (r.NextRecord()) {
        const std::u16string_view first = r.NextField();
        if (first.empty())
            continue;
        const std::int16_t index = static_cast<std::int16_t>(r.IntOf(first));
        const SStaticInfo* info = m_static.Lookup(index);
        if (!info) {
            LogError("COfflineGameResultMgr::InitDynamicInfo, Can't find StaticInfo Index[%d]", index);
            return false;
        }
        if (m_dynamic.Lookup(index)) {
            LogError("COfflineGameResultMgr::InitDynamicInfo, Duplicated Dynamic Index, Index[%d]", index);
            return false;
        }
        SDynamicInfo d;
        d.start = DateOf(r.NextInt());
        d.end = PlusDays(d.start, info->durationDays);
        if (const std::int32_t endField = r.NextInt(); endField != 0) {
            const SYSTEMTIME end = DateOf(endField);
            if (!NotAfter(d.start, end) || !NotAfter(end, d.end)) {
                LogError("COfflineGameResultMgr::InitDynamicInfo, Invalid EndDate, Index[%d]", index);
                return false;
            }
            d.end = end;
        }
        while (r.FieldsLeft()) {
            const std::u16string_view field = r.NextField();
            if (field.empty())
                break;
            const std::int32_t id = r.IntOf(field);
            if (info->targetKind != 0) {
                if (!AddPlayer(index, id, d))
                    LogError("COfflineGameResultMgr::InitDynamicInfo, Invalid PlayerID, Index[%d], PlayerID[%d]",
                             index, id);
                continue;
            }
            d.lastTeamId = id;
            const OBTeam* team = data ? data->m_teams.Lookup(id) : nullptr;
            if (!team) {
                LogError("COfflineGameResultMgr::InitDynamicInfo, Invalid TeamID, Index[%d], TeamID[%d]", index, id);
                continue;
            }
            for (std::int32_t player : team->squad)
                if (!AddPlayer(index, player, d))
                    LogError("COfflineGameResultMgr::InitDynamicInfo, Invalid PlayerID, Index[%d], TeamID[%d], "
                             "PlayerID[%d]",
                             index, id, player);
        }
        m_dynamic.SetAt(index, d);
    }
    SetDefinition(text);
    return true;
}

void COfflineGameResultMgr::SetDefinition(const ZXStringW& text)
{
    CCriticalSectionScope lock(m_lock);
    m_definition.Init(-1);
    m_definition.WriteString(text);
    m_definition.Compress();
    m_checksum = Crc32Update(0, m_definition.GetPayload(), m_definition.GetLength());
}

std::uint32_t COfflineGameResultMgr::GetChecksum()
{
    CCriticalSectionScope lock(m_lock);
    return m_checksum;
}

ZXStringW COfflineGameResultMgr::GetDefinitionText()
{
    CCriticalSectionScope lock(m_lock);
    if (m_checksum == 0 && m_definition.GetLength() == 0)
        return ZXStringW();
    CInPacket in(m_definition);
    if (in.GetSections().empty())
        return in.ReadString();
    CInPacket plain;
    in.ReadCompressedSection(plain);
    return plain.ReadString();
}

std::u16string COfflineGameResultMgr::LocalFilePath() const
{
    std::u16string folder = m_folder.empty() ? GetSystemDirectoryW() : m_folder;
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return folder + kFileName;
}

bool COfflineGameResultMgr::SaveLocalFile()
{
    std::vector<std::uint8_t> bytes;
    {
        CCriticalSectionScope lock(m_lock);
        ZSocketQueue chunks;
        m_definition.Frame(chunks, 0, nullptr, false);
        for (const ZSocketBuffer::Ref& c : chunks)
            bytes.insert(bytes.end(), c->buf, c->buf + c->len);
    }
    // Written whole beside the file, then renamed over it: a crash leaves
    // the old file or the new one, never a torn one.
    const std::u16string path = LocalFilePath();
    const std::u16string temp = path + u"." + std::u16string(u"tmp");
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        LogError("COfflineGameResultMgr::SaveLocalFile, can't write the file\n");
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(f);
    CloseHandle(f);
    if (ok && BeforeRenameHook())
        BeforeRenameHook()();
    if (!ok || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temp.c_str());
        LogError("COfflineGameResultMgr::SaveLocalFile, can't write the file\n");
        return false;
    }
    return true;
}

void COfflineGameResultMgr::LoadLocalFile()
{
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(LocalFilePath(), bytes) || bytes.empty())
        return;
    CInPacket in;
    int state = CInPacket::RS_HEADER;
    for (std::size_t at = 0; at < bytes.size() && state != CInPacket::RS_COMPLETED;) {
        const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(1460, bytes.size() - at));
        ZSocketBuffer::Ref chunk = ZSocketBuffer::Alloc(n);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + n),
                  chunk->buf);
        state = in.Feed(chunk);
        at += n;
    }
    if (state != CInPacket::RS_COMPLETED) {
        LogError("COfflineGameResultMgr::LoadLocalFile, nLastState != CInPacket::RS_COMPLETED");
        return;
    }
    ZXStringW text;
    if (in.ReadCompressedTable() == 0) {
        text = in.ReadString();
    } else {
        CInPacket plain;
        in.ReadCompressedSection(plain);
        text = plain.ReadString();
    }
    if (!InitDynamicInfo(text))
        Clear();
}

void COfflineGameResultMgr::SetTimeOffset(double seconds)
{
    CCriticalSectionScope lock(m_lock);
    m_timeOffset = seconds;
}

double COfflineGameResultMgr::GetTimeOffset()
{
    CCriticalSectionScope lock(m_lock);
    return m_timeOffset;
}

SYSTEMTIME COfflineGameResultMgr::ServerNow()
{
    SYSTEMTIME now {};
    if (m_clock)
        now = m_clock();
    else
        GetLocalTime(&now);
    // Whole seconds forward, or backward when negative.
    const auto offset = static_cast<std::int64_t>(GetTimeOffset());
    if (offset != 0)
        ShiftSystemTime(now, offset);
    return now;
}

SYSTEMTIME COfflineGameResultMgr::ServerToday()
{
    SYSTEMTIME t = ServerNow();
    t.wHour = t.wMinute = t.wSecond = t.wMilliseconds = 0;
    return t;
}

std::vector<COfflineGameResultMgr::SRunning> COfflineGameResultMgr::RunningFor(std::int32_t playerId,
                                                                              const SYSTEMTIME& today)
{
    std::vector<SRunning> out;
    const SSortedOfflineGameResultList* list = m_perPlayer.Lookup(BaseIdOf(playerId));
    if (!list)
        return out;
    for (std::int16_t index : list->indices) {
        const SStaticInfo* s = m_static.Lookup(index);
        const SDynamicInfo* d = m_dynamic.Lookup(index);
        if (s && d && NotAfter(d->start, today) && NotAfter(today, d->end))
            out.push_back({s, d});
    }
    return out;
}

std::int16_t COfflineGameResultMgr::GetTrainingBonus(std::int32_t playerId)
{
    const SYSTEMTIME today = ServerToday();
    CCriticalSectionScope lock(m_lock);
    const std::vector<SRunning> running = RunningFor(playerId, today);
    return running.empty() ? 0 : running.front().info->bonus;
}

ZXStringW COfflineGameResultMgr::GetRolloverText(std::int32_t playerId, int variant)
{
    const SYSTEMTIME today = ServerToday();
    const COBPermanentData* data = Data();
    CCriticalSectionScope lock(m_lock);
    const bool first = variant == 1;
    const char16_t* stats = first ? u"\n   (모든 스탯 +%d, 남은 기간 %d일" : u" (모든 스탯 +%d, 남은 기간 %d일";
    const std::u16string lessThan = Localized(u" 미만");
    ZXStringW text;
    int line = 0;
    for (const SRunning& r : RunningFor(playerId, today)) {
        const std::int64_t left = static_cast<std::int64_t>(SystemTimeDiffSeconds(r.dynamic->end, today)) / 86400;
        const bool under = left <= 0;
        const char16_t* colour = line > 0 ? u"lightgray" : first ? u"blue" : u"white";
        const std::int32_t team = r.dynamic->lastTeamId;
        const bool ownText = r.info->targetKind != 0 || (!first && (team == 111205 || team == 4000001));
        const ZXStringW name = ownText ? r.info->text : data ? data->GetTeamName(team) : ZXStringW();
        ZXStringW piece;
        if (first)
            text += u"\n";
        else if (line > 0)
            text += u"\n";
        text += piece.Format(u"<font color='%s'>", colour);
        text += name;
        // A translation that asks for other arguments is shown as it stands.
        std::u16string values;
        FormatTranslated(values, stats, "ii", static_cast<std::int32_t>(r.info->bonus),
                         static_cast<std::int32_t>(under ? 1 : left));
        text += ZXStringW(values.c_str(), static_cast<int>(values.size()));
        if (under)
            text += ZXStringW(lessThan.c_str());
        text += first ? u") </font>" : u")</font>";
        ++line;
    }
    return text;
}

std::int16_t GetTrainingBonus(std::int32_t playerId, COfflineGameResultMgr* mgr)
{
    if (!mgr)
        mgr = COfflineGameResultMgr::GetInstance();
    return mgr->GetTrainingBonus(playerId);
}

std::int16_t AddTrainingBonusStats(const PlayerStatBlock& source, PlayerStatBlock& dest, std::int32_t playerId,
                                   COfflineGameResultMgr* mgr)
{
    dest = source;
    const std::int16_t bonus = GetTrainingBonus(playerId, mgr);
    for (std::int16_t& a : dest.attr)
        a = static_cast<std::int16_t>(a + bonus);
    return bonus;
}
