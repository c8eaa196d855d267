// The user information profile's history feed.
#include "client/screens/lobby/userinfohistory.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

std::u16string HistText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

std::u16string HistCount(char16_t const* format, std::int32_t n) { return HistText(FormatLocalized(format, n)); }

struct SLifetimeRecord {
    std::int32_t key;
    char16_t const* title;
    char16_t const* format;
};
constexpr SLifetimeRecord kLifetime[] = {
    {1001, u"최다연승 vs Com", u"%d 연승"},     {1002, u"최다연승 vs User", u"%d 연승"},
    {1003, u"한 경기 최다득점 기록", u"%d 점"}, {1004, u"통산 리그 경기수", u"%d 경기"},
    {1005, u"통산 멀티플레이 경기수", u"%d 경기"}, {1006, u"스타플레이어 최다 보유", u"%d 명"},
    {1007, u"빙고 카드 오픈 횟수", u"%d 회"},   {1012, u"통산 컵 경기수", u"%d 경기"},
};

} // namespace

std::u16string RecentMatchText(FreeData const& e)
{
    const std::int32_t r = e.m_nArg1 / 10000, a = e.m_nArg1 / 100 % 100, b = e.m_nArg1 % 100;
    const std::int32_t month = e.arg2 % 100000000 / 1000000, day = e.arg2 % 1000000 / 10000;
    const std::u16string text = HistText(e.text);
    const std::u16string kind = text.substr(0, text.find(u'|'));
    const std::u16string mode = kind == u"1" ? Localized(u"월드투어") : kind == u"2" ? Localized(u"원정대")
                                : kind == u"3"                     ? Localized(u"클럽리그")
                                                                   : std::u16string();
    const std::u16string result = kind == u"3" && a == b ? Localized(u"무") : Localized(r != 0 ? u"승" : u"패");
    return HistText(FormatLocalized(u"%d월 %d일  %d:%d %s(%s)", month, day, a, b, mode.c_str(), result.c_str()));
}

SUserInfoHistory BuildUserInfoHistory(ZMap<std::int32_t, FreeData, std::int32_t> const& freeData, std::int32_t ownLeague,
                                      bool clubs, TrophyLeagueLookup const& trophyLeague)
{
    SUserInfoHistory h;
    const COBPermanentData* data = COBPermanentData::Published();
    const auto add = [&h](std::int32_t key, std::u16string title, std::u16string value) {
        SUserInfoHistorylistitem line;
        line.key = key;
        line.title = std::move(title);
        line.value = std::move(value);
        h.lines.push_back(std::move(line));
    };
    // League titles (20001-20032) and cups won with a league's team
    // (21001-21025), when the league is known.
    const auto leagueLines = [&](std::int32_t low, std::int32_t high, char16_t const* title, std::int32_t& own) {
        for (auto const& p : freeData) {
            if (p.key <= low || p.key >= high)
                continue;
            const std::int32_t league = trophyLeague ? trophyLeague(p.key) : 0;
            const OBLeague* known = league && data ? data->FindLeague(league) : nullptr;
            if (!known)
                continue;
            add(p.key, HistText(FormatLocalized(title, HistText(known->name).c_str())), HistCount(u"%d 회", p.value.m_nArg1));
            if (league == ownLeague)
                own = p.value.m_nArg1;
        }
    };
    leagueLines(20000, 20033, u"%s 리그 우승", h.ownLeagueTitles);
    if (const FreeData* e = freeData.Lookup(71))
        add(71, Localized(u"The Europe Challenge Cup 우승"), HistCount(u"%d 회", e->m_nArg1));
    if (const FreeData* e = freeData.Lookup(72))
        add(72, Localized(u"The International Cup 우승"), HistCount(u"%d 회", e->m_nArg1));
    leagueLines(21000, 21026, u"%s 리그 팀으로 컵 우승", h.ownLeagueCups);
    for (auto const& p : freeData)
        for (SLifetimeRecord const& r : kLifetime)
            if (p.key == r.key && p.value.m_nArg1 > 0)
                add(p.key, Localized(r.title), HistCount(r.format, p.value.m_nArg1));
    if (const FreeData* e = freeData.Lookup(10007); e && e->arg2 > 0)
        add(10007, Localized(u"전설의 팀에게 승리"), HistCount(u"%d 회", e->arg2));
    std::vector<FreeData const*> recent;
    for (std::int32_t key = 900; key <= 909; ++key)
        if (const FreeData* e = freeData.Lookup(key))
            recent.push_back(e);
    std::stable_sort(recent.begin(), recent.end(), [](FreeData const* x, FreeData const* y) { return x->arg2 < y->arg2; });
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
        const std::u16string text = HistText((*it)->text);
        if (!clubs && text.substr(0, text.find(u'|')) == u"3")
            continue;
        add((*it)->id, Localized(u"최근 멀티플레이 전적"), RecentMatchText(**it));
    }
    return h;
}

int PUserInfoHistorylistitem2::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* line = id ? nullptr : dynamic_cast<SUserInfoHistorylistitem*>(reinterpret_cast<CTRLDATA*>(param));
    if (line && line->key != 0) {
        int child = 0;
        for (std::u16string const* text : {&line->title, &line->value})
            if (auto* t = GetChild<CTxtCtrl>(child++)) {
                t->SetText(*text, 1);
                t->SetTooltipText(*text);
            }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PUserInfoHistoryList2::PUserInfoHistoryList2()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PUserInfoHistorylistitem2>, SStaticID {static_cast<std::uint8_t>(r)});
}

void PUserInfoHistoryList2::SetLines(std::vector<SUserInfoHistorylistitem> const& lines)
{
    Items().RemoveAll();
    for (SUserInfoHistorylistitem const& line : lines)
        Items().Add(ZRef<SUserInfoHistorylistitem>(new SUserInfoHistorylistitem(line)));
    SetPage(0);
    RefreshItems(1);
}
