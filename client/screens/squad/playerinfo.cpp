// The player information panes' fill, clear and visibility rules.
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/playerattr.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/names.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kInfoBarMs = 500;
constexpr int kInfoLevelFont = 28, kInfoLevelFontLong = 22;

std::u16string InfoText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void InfoSetText(CPane* pane, std::u16string const& text)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

template <class... A>
std::u16string InfoFormat(char16_t const* source, A const&... args)
{
    return InfoText(FormatLocalized(source, args...));
}

} // namespace

std::u16string GetLongPositionName(int code)
{
    static SLocalizedText names[] = {
        {u"골키퍼 (Goal Keeper)"},
        {u"최종 중앙 수비수 (Sweeper)"},
        {u"오른쪽 윙백 (Right Wing Back)"},
        {u"오른쪽 전담 수비수 (Right Back) "},
        {u"오른쪽 중앙 수비수 (Right Center Back)"},
        {u"중앙 수비수 (Center Back)"},
        {u"왼쪽 중앙 수비수 (Left Center Back)"},
        {u"왼쪽 전담 수비수 (Left Back)"},
        {u"왼쪽 윙백 (Left Wing Back)"},
        {u"오른쪽 수비형 미드필더 (Right Defense Midfielder)"},
        {u"오른쪽 중앙 수비형 미드필더 (Right Center Defense Midfielder)"},
        {u"중앙 수비형 미드필더 (Center Defense Midfielder)"},
        {u"왼쪽 중앙 수비형 미드필더 (Left Center Defense Midfielder)"},
        {u"왼쪽 수비형 미드필더 (Left Defense Midfielder)"},
        {u"오른쪽 윙미드필더 (Right Wing Midfielder)"},
        {u"오른쪽 미드필더 (Right Midfielder)"},
        {u"오른쪽 중앙 미드필더 (Right Center Midfielder)"},
        {u"중앙 미드필더 (Center Midfielder)"},
        {u"왼쪽 중앙 미드필더 (Left Center Midfielder)"},
        {u"왼쪽 미드필더 (Left Midfielder)"},
        {u"왼쪽 윙미드필더 (Left Wing Midfielder)"},
        {u"오른쪽 공격형 미드필더 (Right Attack Midfielder)"},
        {u"오른쪽 중앙 공격형 미드필더 (Right Center Attack Midfielder)"},
        {u"중앙 공격형 미드필더 (Center Attack Midfielder)"},
        {u"왼쪽 중앙 공격형 미드필더 (Left Center Attack Midfielder)"},
        {u"왼쪽 공격형 미드필더 (Left Attack Midfielder)"},
        {u"오른쪽 공격수 (Right Forward)"},
        {u"중앙 공격수 (Center Forward)"},
        {u"왼쪽 공격수 (Left Forward)"},
        {u"오른쪽 스트라이커 (Right Striker)"},
        {u"중앙 스트라이커 (Striker)"},
        {u"왼쪽 스트라이커 (Left Striker)"},
        {u"후보선수"},
        {u"대기선수"},
        {u"대기선수"},
        {u"대기선수"},
        {u"보관선수"},
        {u"훈련중"},
    };
    static CLocalizedTextRelease const release(names);
    if (code < 0 || code >= static_cast<int>(std::size(names)))
        return {};
    return names[code].GetText();
}

PPlayerInfo2::PPlayerInfo2()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new PPlayerAttr(); }, SStaticID {kInfoAttr});
    for (int t = 2; t <= kInfoExtraNumber; ++t)
        if (t != kInfoExperience)
            RegisterChildCreator([]() -> CPane* { return new CTxtCtrl(); }, SStaticID {t});
    RegisterChildCreator([]() -> CPane* { return new CPrgCtrl(); }, SStaticID {kInfoExperience});
    RegisterChildCreator([]() -> CPane* { return new CBtnCtrl(); }, SStaticID {kInfoExtraButton});
}

void PPlayerInfo2::ShowChild(int index, bool show)
{
    if (CPane* c = GetChildByIndex(index))
        c->Show(show ? 1 : 0, 0);
}

void PPlayerInfo2::Fill(std::uint32_t playerId, PlayerStatBlock const& own, INSTANTPLAYER const* instance)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayer const* record = data ? data->FindPlayer(static_cast<std::int32_t>(playerId)) : nullptr;
    const int code = own.preferredPosition & 0xFF;
    if (playerId != 0) {
        const int id = static_cast<int>(playerId);
        if (CPane* name = GetChildByIndex(kInfoName)) {
            InfoSetText(name, InfoText(GetPlayerNameWithIcon(id)));
            name->SetTooltipText(InfoText(GetPlayerFullName(id)));
        }
        if (record) {
            SYSTEMTIME const& b = record->birthDate;
            InfoSetText(GetChildByIndex(kInfoBirth), InfoFormat(u"%d.%d.%d", b.wYear, b.wMonth, b.wDay));
            InfoSetText(GetChildByIndex(kInfoHeight), InfoFormat(u"%d cm", record->height));
            InfoSetText(GetChildByIndex(kInfoFoot), InfoFormat(record->preferredFoot == 1 ? u"왼발" : u"오른발"));
            OBCountry const* country = data->FindCountry(record->nationality);
            InfoSetText(GetChildByIndex(kInfoCountry), country ? InfoText(country->name) : std::u16string());
            InfoSetText(GetChildByIndex(kInfoWeight), InfoFormat(u"%d kg", record->weight));
        }
        if (CPane* position = GetChildByIndex(kInfoPosition)) {
            InfoSetText(position, InfoText(GetPositionName(code, false)));
            position->SetTooltipText(GetLongPositionName(code));
        }
    }
    InfoSetText(GetChildByIndex(kInfoValue), InfoFormat(u"%d", own.Value32()));
    InfoSetText(GetChildByIndex(kInfoExtraNumber), InfoFormat(u"%d", instance ? static_cast<int>(instance->Value) : 0));
    if (auto* attr = GetChild<PPlayerAttr>(kInfoAttr)) {
        if (instance)
            attr->SetPlayer(m_side, playerId, own, instance->EffectiveStats, instance->CardBonusResult, &instance->Card,
                            instance->Accessories);
        else
            attr->SetPlayer(m_side, playerId, own, own);
    }
    m_block = own;
    m_player = playerId;
    InfoSetText(GetChildByIndex(kInfoLevel), u"");
    if (instance) {
        const int level = instance->LevelIndex + 1;
        if (auto* t = dynamic_cast<CFontCtrl*>(GetChildByIndex(kInfoLevel))) {
            t->SetFontSize(level >= 1000 ? kInfoLevelFontLong : kInfoLevelFont, 0);
            InfoSetText(t, InfoFormat(u"%d", level));
        }
    }
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kInfoExperience))) {
        bar->SetPos(0, 0, 0);
        const std::uint32_t experience = instance ? instance->Experience : 0;
        bar->Show(experience != 0 ? 1 : 0, 0);
        const int range = MaxExperienceOfStats(own);
        bar->SetRange(range);
        bar->SetPos(static_cast<std::int32_t>(experience), kInfoBarMs, 0);
        bar->SetTooltipText(InfoFormat(u"%d / %d", static_cast<int>(experience), range));
    }
}

void PPlayerInfo2::SetInstantPlayer(int side, INSTANTPLAYER const* player, bool detail)
{
    m_side = side;
    if (player) {
        Fill(player->PlayerId, player->BaseStats, player);
    } else {
        InfoSetText(GetChildByIndex(kInfoLevel), u"0");
        if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kInfoExperience))) {
            bar->SetRange(0);
            bar->SetPos(0, kInfoBarMs, 0);
            bar->Show(0, 0);
            bar->SetTooltipText(InfoFormat(u"%d / %d", 0, 0));
        }
    }
    ShowChild(kInfoName, !detail);
    for (int i = kInfoExtraFirst; i <= kInfoExtraNumber; ++i) ShowChild(i, detail);
    ShowChild(kInfoLevelLabel, true);
    ShowChild(kInfoLevel, true);
}

void PPlayerInfo2::SetPlayerById(std::uint32_t playerId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBPlayerVarAttrAndPosition const* base = data ? data->FindTeamPlayer(static_cast<std::int32_t>(playerId), 1) : nullptr;
    if (!base)
        return;
    m_side = 0;
    Fill(playerId, base->block, nullptr);
    ShowChild(kInfoName, true);
    for (int i : {int(kInfoLevelLabel), int(kInfoLevel), 18, 19, 20, int(kInfoExtraNumber)})
        ShowChild(i, false);
}

void PPlayerInfo2::Clear()
{
    for (int i = kInfoBirth; i <= kInfoName; ++i) InfoSetText(GetChildByIndex(i), u"");
    InfoSetText(GetChildByIndex(kInfoLevel), u"");
    if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(kInfoExperience)))
        bar->SetPos(0, kInfoBarMs, 0);
    if (auto* attr = GetChild<PPlayerAttr>(kInfoAttr)) {
        if (PPlayerAttrTree* tree = attr->Tree())
            tree->ResetRows();
        attr->SetPlayer(0, 0, PlayerStatBlock {}, PlayerStatBlock {});
    }
    m_block = PlayerStatBlock {};
    m_player = 0;
}

void PPlayerInfo2::ShowExtraButton(bool show)
{
    if (CPane* b = GetChildByIndex(kInfoExtraButton))
        b->Show(show ? 1 : 0, 1);
}

PPlayerInfoPane::PPlayerInfoPane()
{
    RegisterChildCreator([]() -> CPane* { return new CImgCtrl(); }, SStaticID {0});
    RegisterChildCreator([]() -> CPane* { return new PPlayerInfo2(); }, SStaticID {1});
}

PPlayerInfo2* PPlayerInfoPane::Body() { return GetChild<PPlayerInfo2>(1); }
