// The player detail pane and its popup.
#include "client/screens/team/parts/playerinfodetail.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/textrules.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/playerattr.h"
#include "client/screens/squad/playerinfo.h"
#include "client/screens/squad/playerlist.h"
#include "client/screens/team/parts/tmitemmarks.h"
#include "client/ui/common/crestplayer.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Fills a detail pane from one squad player and wraps it in a popup. The pane's constructor
// registers a creator for each child index, and SetInstantPlayer later finds the children by the
// same indices, passing over those that are absent or of another type. The popup's Show creates
// the dialog first, then looks the player up on the local side and hands the result, which may be
// null, to the pane. The pane itself remembers just the player's id, so changed data appears after
// another SetInstantPlayer call.
constexpr int kDetailLevelFont = 28, kDetailLevelFontLong = 22;
constexpr std::uint32_t kDetailBlack = 0xFF000000u, kDetailWhite = 0xFFFFFFFFu;

std::u16string DetailString(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

void DetailText(CPane* pane, std::u16string const& text)
{
    // A dynamic_cast of a null pointer yields null, so a missing child is skipped just like one
    // that is no text control.
    if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

void DetailShow(CPane* pane, bool shown)
{
    if (pane)
        pane->Show(shown ? 1 : 0, 0);
}

void DetailLevel(CPane* pane, int shownLevel)
{
    // From 1000 on the level has four digits, and the font drops from 28 to 22 to make room; 999
    // still uses 28.
    if (auto* t = dynamic_cast<CFontCtrl*>(pane))
        t->SetFontSize(shownLevel >= 1000 ? kDetailLevelFontLong : kDetailLevelFont, 0);
    DetailText(pane, DetailString(FormatLocalized(u"%d", shownLevel)));
}

} // namespace

PPlayerInfoDetail::PPlayerInfoDetail()
{
    RegisterChildCreator(&NewPane<PPlayerAttrDetail>, SStaticID {kDetailAttr});
    RegisterChildCreator(&NewPane<PPlayerPentagonGraph>, SStaticID {kDetailPentagon});
    // Children 2 to 16 are all plain texts, including the five from kDetailBirth on, the position,
    // the level and its label, and the name.
    for (int t = 2; t <= kDetailName; ++t)
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kDetailCardFrame});
    RegisterChildCreator(&NewPane<PCrestPlayer>, SStaticID {kDetailCrest});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {kDetailCardBonus});
}

void PPlayerInfoDetail::SetInstantPlayer(INSTANTPLAYER const* player)
{
    // Both are shown before the null check, so an empty pane still reads level 0.
    DetailShow(GetChildByIndex(kDetailLevelLabel), true);
    DetailShow(GetChildByIndex(kDetailLevel), true);
    if (!player) {
        // Without a player just the id and the level are reset; the other children keep what they
        // showed before.
        m_player = 0;
        DetailText(GetChildByIndex(kDetailLevel), u"0");
        return;
    }
    const std::uint32_t p = player->PlayerId;
    const auto id = static_cast<std::int32_t>(p);
    m_player = p;
    if (auto* crest = GetChild<PCrestPlayer>(kDetailCrest)) {
        crest->SetPlayer(CurrentCrestTeam(), id, true);
    }
    COBPermanentData const* data = COBPermanentData::Published();
    // The record stays null when the static data is not published or does not know the player. The
    // brief texts are then left alone, while everything taken from the squad player is still
    // filled.
    OBPlayer const* record = data ? data->FindPlayer(id) : nullptr;
    if (CPane* name = GetChildByIndex(kDetailName)) {
        DetailText(name, DetailString(GetPlayerNameWithIcon(id)));
        name->SetTooltipText(DetailString(GetPlayerFullName(id)));
    }
    if (record) {
        SYSTEMTIME const& b = record->birthDate;
        // The parts are printed without leading zeros, as in 1990.3.7. The four children after
        // this one take height, foot, country and weight, so the layout must keep these five
        // indices in a row.
        DetailText(GetChildByIndex(kDetailBirth), DetailString(FormatLocalized(u"%d.%d.%d", b.wYear, b.wMonth, b.wDay)));
        DetailText(GetChildByIndex(kDetailBirth + 1), DetailString(FormatLocalized(u"%d cm", record->height)));
        // Preferred foot 1 reads as left; every other value reads as right.
        DetailText(GetChildByIndex(kDetailBirth + 2),
                   DetailString(FormatLocalized(record->preferredFoot == 1 ? u"왼발" : u"오른발")));
        // A record can only have come from published data, so data needs no null check of its own
        // here. An unknown country leaves the text empty.
        OBCountry const* country = data->FindCountry(record->nationality);
        DetailText(GetChildByIndex(kDetailBirth + 3), country ? DetailString(country->name) : std::u16string());
        DetailText(GetChildByIndex(kDetailBirth + 4), DetailString(FormatLocalized(u"%d kg", record->weight)));
    }
    // Only the low byte is the position code: 0x0105 gives 5.
    const int code = player->BaseStats.preferredPosition & 0xFF;
    if (CPane* position = GetChildByIndex(kDetailPosition)) {
        DetailText(position, DetailString(GetPositionName(code, false)));
        position->SetTooltipText(GetLongPositionName(code));
    }
    if (auto* attr = GetChild<PPlayerAttrDetail>(kDetailAttr))
        attr->SetPlayer(player->CardBonusResult, p, player->BaseStats, player->EffectiveStats, &player->Card,
                        player->Accessories);
    // The graph is fed the effective stats alone, while the attribute pane gets the base stats as
    // well.
    if (auto* pentagon = GetChild<PPlayerPentagonGraph>(kDetailPentagon)) {
        pentagon->ClearSeries();
        pentagon->SetPlayer(player->EffectiveStats);
    }
    // The uniform card: its frame and "+grade bonus" (two more doubled).
    const int kind = player->CardBonusResult;
    CPane* frame = GetChildByIndex(kDetailCardFrame);
    // A negative kind means there is no card to show, which hides both the frame and the bonus.
    DetailShow(frame, kind >= 0);
    if (auto* image = dynamic_cast<CImgCtrl*>(frame); image && kind >= 0)
        image->SetState(GetCardFrameIndex(player->Card.grade, player->Card.kind, player->Card.remainingGames, kind == 2));
    if (auto* bonus = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kDetailCardBonus))) {
        bonus->Show(kind >= 0 ? 1 : 0, 0);
        if (kind >= 0) {
            // If the grade is worth 3, kind 2 shows +5 and kinds 0 and 1 show +3.
            const int plus = UniformCardBonus(player->Card.grade) + (kind == 2 ? 2 : 0);
            bonus->SetText(DetailString(FormatLocalized(u"+%d", plus)), 1);
            // Only kind 1 gets black text; kinds 0 and 2 are white.
            bonus->SetFontColor(kind == 1 ? kDetailBlack : kDetailWhite);
        }
    }
    DetailText(GetChildByIndex(kDetailLevel), u"");
    // LevelIndex counts from zero, so index 0 reads as 1, and index 999 reads as 1000 and is the
    // first to use the smaller font.
    DetailLevel(GetChildByIndex(kDetailLevel), player->LevelIndex + 1);
}

CPlayerInfoDetailDialog::CPlayerInfoDetailDialog() : Base(kPlayerInfoDetailLayout, 2)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kDetailDialogClose});
    RegisterChildCreator(&NewPane<PPlayerInfoDetail>, SStaticID {kDetailDialogPane});
}

int CPlayerInfoDetailDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Two buttons can close the popup: the layout's own child 1 and the one CloseButton() returns.
    // Both are logged, but Close is called here only for the first; the other is left to the base
    // class, which receives every click.
    const bool own = CPaneID::IsDirect(id, kDetailDialogClose);
    if (own || (CloseButton() && FindPaneByID(id) == CloseButton()))
        LogInfo("[CPlayerInfoDetailDialog] closed");
    if (own)
        Close();
    return Base::OnChildBtnClicked(id, param);
}

ZRef<CPlayerInfoDetailDialog> CPlayerInfoDetailDialog::Show(std::uint32_t player)
{
    ZRef<CPlayerInfoDetailDialog> dialog = new CPlayerInfoDetailDialog();
    // If creation fails, the reference held here is dropped on return and the caller gets null.
    if (!dialog->Create())
        return nullptr;
    INSTANTTEAM const* side = CGameContext::GetInstance()->ownTeam.get();
    // A missing side is passed on as a null player, so the dialog still opens, with level 0.
    if (PPlayerInfoDetail* detail = dialog->Detail())
        detail->SetInstantPlayer(side ? side->GetPlayer(player) : nullptr);
    LogInfo("[CPlayerInfoDetailDialog] player %u", player);
    return dialog;
}
