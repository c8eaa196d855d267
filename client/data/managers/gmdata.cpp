// Operator data pushed by the server.
#include "client/data/managers/gmdata.h"

#include "client/net/clientsocket.h"
#include "client/net/packet.h"

#include <cstdarg>
#include <cstdio>

namespace {

// One "key = value" line (ASCII format) appended to the text.
void Line(std::u16string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Line(std::u16string& out, const char* format, ...)
{
    char buf[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    for (int i = 0; i < n && i < static_cast<int>(sizeof buf) - 1; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(buf[i]));
    out += u'\n';
}

void Open(std::u16string& out, const char* name, std::int32_t sn, bool withSn)
{
    if (withSn)
        Line(out, "%s%d = {", name, sn);
    else
        Line(out, "%s = {", name);
    Line(out, "SN = %d", sn);
}

void Close(std::u16string& out) { out += u"} \n"; }

void WriteTime(CSendPacket& p, const SYSTEMTIME& t)
{
    for (WORD w : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        p.WriteU16(w);
}

ZRef<CGMManipulatedData> ReadEntry(std::uint8_t kind, CInPacket& in)
{
    switch (kind) {
    case kGMWebBanner: {
        auto* e = new CGMWebBannerData;
        ZRef<CGMManipulatedData> keep(e);
        e->m_type = in.ReadU8();
        e->m_show = in.ReadU8() != 0;
        e->m_url = in.ReadString();
        return keep;
    }
    case kGMSnow: {
        auto* e = new CGMSnowData;
        ZRef<CGMManipulatedData> keep(e);
        e->m_show = in.ReadU8() != 0;
        return keep;
    }
    case kGMLegendaryProbability: {
        auto* e = new CGMLegendaryProbability;
        ZRef<CGMManipulatedData> keep(e);
        e->m_nationality = in.ReadU8();
        e->m_count = static_cast<std::int32_t>(in.ReadU32());
        // Grown as the pairs are read: a false count runs out of bytes.
        for (std::int32_t i = 0; i < e->m_count; ++i) {
            e->m_ids.push_back(in.ReadU32());
            e->m_percents.push_back(in.ReadU8());
        }
        return keep;
    }
    case kGMDailyItemLimit: {
        auto* e = new CGMDailyItemLimit;
        ZRef<CGMManipulatedData> keep(e);
        e->m_count = static_cast<std::int32_t>(in.ReadU32());
        for (std::int32_t i = 0; i < e->m_count; ++i) {
            CGMDailyItemLimit::SEntry& x = e->m_entries.emplace_back();
            x.itemCode = in.ReadU32();
            x.item = in.ReadU32();
            x.limitFlag = in.ReadU8();
            x.limitNum = in.ReadU32();
        }
        return keep;
    }
    case kGMWeeklyBoard: {
        auto* e = new CGMWeeklyBoard;
        ZRef<CGMManipulatedData> keep(e);
        e->m_missionId = in.ReadU8();
        e->m_startTime = ReadSystemTime(in);
        e->m_endTime = ReadSystemTime(in);
        return keep;
    }
    case kGMAbilityBonus: {
        auto* e = new CGMAbilityBonus;
        ZRef<CGMManipulatedData> keep(e);
        std::int32_t* v = &e->m_table.oneToOne;
        for (int i = 0; i < 26; ++i)
            v[i] = static_cast<std::int32_t>(in.ReadU32());
        return keep;
    }
    default:
        // A kind this client does not know carries nothing more: the next
        // entry follows at once. It is kept as a plain entry (kind 6) under
        // its SN, which no lookup answers with.
        return ZRef<CGMManipulatedData>(new CGMManipulatedData);
    }
}

} // namespace

std::u16string FormatGMTime(const SYSTEMTIME& t)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

void CGMManipulatedData::Serialize(CSendPacket& out) const
{
    out.WriteU8(m_kind);
    out.WriteU32(static_cast<std::uint32_t>(m_sn));
    SerializeBody(out);
}

void CGMWebBannerData::SerializeBody(CSendPacket& out) const
{
    out.WriteU8(m_type);
    out.WriteU8(m_show ? 1 : 0);
    out.WriteString(m_url);
}

void CGMWebBannerData::DumpText(std::u16string& out) const
{
    Open(out, "webBanner", m_sn, true);
    Line(out, "type = %d", m_type);
    Line(out, "show = %d", m_show ? 1 : 0);
    out += u"url = ";
    out.append(m_url.c_str() ? m_url.c_str() : u"", m_url.GetLength());
    out += u'\n';
    Close(out);
}

void CGMSnowData::SerializeBody(CSendPacket& out) const { out.WriteU8(m_show ? 1 : 0); }

void CGMSnowData::DumpText(std::u16string& out) const
{
    Open(out, "snowing", m_sn, true);
    Line(out, "show = %d", m_show ? 1 : 0);
    Close(out);
}

void CGMLegendaryProbability::SerializeBody(CSendPacket& out) const
{
    out.WriteU8(m_nationality);
    out.WriteU32(static_cast<std::uint32_t>(m_ids.size()));
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        out.WriteU32(m_ids[i]);
        out.WriteU8(m_percents[i]);
    }
}

void CGMLegendaryProbability::DumpText(std::u16string& out) const
{
    Open(out, "LegendaryProbability", m_sn, true);
    Line(out, "nationality = %d", m_nationality);
    Line(out, "count = %d", m_count);
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        Line(out, "id%d = %d", static_cast<int>(i), static_cast<int>(m_ids[i]));
        Line(out, "percent%d = %d", static_cast<int>(i), m_percents[i]);
    }
    Close(out);
}

void CGMDailyItemLimit::SerializeBody(CSendPacket& out) const
{
    out.WriteU32(static_cast<std::uint32_t>(m_entries.size()));
    for (const SEntry& e : m_entries) {
        out.WriteU32(e.itemCode);
        out.WriteU32(e.item);
        out.WriteU8(static_cast<std::uint8_t>(e.limitFlag));
        out.WriteU32(e.limitNum);
    }
}

void CGMDailyItemLimit::DumpText(std::u16string& out) const
{
    Open(out, "DailyItemLimit", m_sn, false);
    Line(out, "count = %d", m_count);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const int k = static_cast<int>(i);
        Line(out, "ItemCode%d = %d", k, static_cast<int>(m_entries[i].itemCode));
        Line(out, "Item%d = %d", k, static_cast<int>(m_entries[i].item));
        Line(out, "LimitFlag%d = %d", k, static_cast<int>(m_entries[i].limitFlag));
        Line(out, "LimitNum%d = %d", k, static_cast<int>(m_entries[i].limitNum));
    }
    Close(out);
}

void CGMWeeklyBoard::SerializeBody(CSendPacket& out) const
{
    out.WriteU8(m_missionId);
    WriteTime(out, m_startTime);
    WriteTime(out, m_endTime);
}

void CGMWeeklyBoard::DumpText(std::u16string& out) const
{
    Open(out, "weeklyboard", m_sn, true);
    Line(out, "missionid = %d", m_missionId);
    out += u"startTime = " + FormatGMTime(m_startTime) + u"\n";
    out += u"endTime = " + FormatGMTime(m_endTime) + u"\n";
    Close(out);
}

void CGMAbilityBonus::SerializeBody(CSendPacket& out) const
{
    const std::int32_t* v = &m_table.oneToOne;
    for (int i = 0; i < 26; ++i)
        out.WriteU32(static_cast<std::uint32_t>(v[i]));
}

void CGMAbilityBonus::DumpText(std::u16string& out) const
{
    const SAbilityBonusTable& t = m_table;
    Open(out, "AbilityBonus", m_sn, false);
    Line(out, "1vs1 = %d", t.oneToOne);
    Line(out, "WorldTour = %d", t.worldTour);
    Line(out, "LeaguePlay = %d", t.leaguePlay);
    Line(out, "CSNCondition = %d", t.csnCondition);
    Line(out, "NumberBottom = %d", t.numberBottom);
    Line(out, "NumberTop = %d", t.numberTop);
    const std::pair<const char*, const std::int32_t*> rows[] = {
        {"WinRate", t.winRate}, {"WinBonus", t.winBonus}, {"LoseCount", t.loseCount}, {"LoseBonus", t.loseBonus}};
    for (const auto& [name, values] : rows)
        for (int k = 0; k < SAbilityBonusTable::kSteps; ++k)
            Line(out, "%s%d = %d", name, k + 1, values[k]);
    Close(out);
}

void GMDataForClient::Read(CInPacket& in)
{
    m_data.RemoveAll();
    const std::uint32_t n = in.ReadU32();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t kind = in.ReadU8();
        const std::int32_t sn = static_cast<std::int32_t>(in.ReadU32());
        ZRef<CGMManipulatedData> entry = ReadEntry(kind, in);
        entry->m_sn = sn;
        m_data.SetAt(sn, entry);
    }
}

bool GMDataForClient::FindWebBannerUrl(std::uint8_t type, ZXStringW& url) const
{
    for (const auto& p : m_data) {
        const CGMManipulatedData* e = p.value.get();
        if (!e || e->m_kind != kGMWebBanner)
            continue;
        const auto* b = static_cast<const CGMWebBannerData*>(e);
        if (b->m_type == type && b->m_show) {
            url = b->m_url;
            return true;
        }
    }
    return false;
}

bool GMDataForClient::GetAbilityBonus(SAbilityBonusTable& out) const
{
    for (const auto& p : m_data) {
        const CGMManipulatedData* e = p.value.get();
        if (e && e->m_kind == kGMAbilityBonus) {
            out = static_cast<const CGMAbilityBonus*>(e)->m_table;
            return true;
        }
    }
    return false;
}

void RegisterGMDataHandler(CClientSocket& socket)
{
    socket.SetHandler(kGMDataMessage, [](CInPacket& in) {
        GMDataForClient::GetInstance()->Read(in);
        return 1;
    });
}
