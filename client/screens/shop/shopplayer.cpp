// The shop's try-on preview (see shopplayer.h).
#include "client/screens/shop/shopplayer.h"

#include "client/core/app/log.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/dataservices.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/squadcheck.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/screens/shop/myitems.h"
#include "client/screens/shop/shopscreen.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/shoptryon.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>

namespace {

// Shows one squad player at a time with fourteen positions, filled first from the items he really
// wears and then from items being tried on, and draws the 3D model and rating bars from them.
// Reset and SelectPlayer rebuild the positions from the worn-item pool, which drops tried-on
// items; TryOn and TakeOff change positions and redraw. The player list, the index and the
// positions must be filled in that order, because each is read through the one before. A nonzero
// wearer number marks an item as really worn, and such items are neither replaced by a try-on nor
// taken off.
SLocalizedText g_previewTexts[] = {u"이미 선수에게 장착된 아이템은 미리 보기 할수 없습니다."};
CLocalizedTextRelease g_previewTextsRelease(g_previewTexts);

void PreviewShow(CPane* pane, bool on)
{
    if (pane)
        pane->Show(on ? 1 : 0, 1);
}

// Gives 0 for every kind other than kPlayer, without reading item.player. Callers take 0 to mean
// that no player wears the item.
std::uint32_t PreviewWearer(OBDPItem const& item) { return item.kind == OBDPItem::kPlayer ? item.player.PlayerNumber() : 0; }

// Fails for code 0 and when no accessory lookup is set; the order of the tests keeps an unset
// lookup from being called. Read rule only after a true result.
bool PreviewRule(std::uint32_t code, SShopAccessoryRule& rule)
{
    SShopTryOnRules const& rules = ShopTryOnRules();
    return code != 0 && rules.accessory && rules.accessory(code, rule);
}

// The search starts at the parent, so a pane never finds itself. RefreshView uses it to learn
// which screen holds the preview.
template <class T>
T* PreviewAncestor(CPane* p)
{
    for (p = p ? p->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* t = dynamic_cast<T*>(p))
            return t;
    return nullptr;
}

// The captain: the player the squad's first tactic block names.
std::uint32_t PreviewCaptain(COBLeagueContext const& league) { return league.m_tactics[0].roles[0]; }

// The pointer leads into league.m_squad, so the caller must keep the league context alive while
// using it, as ShopPreviewRatings does with its shared_ptr.
OBMMPlayer const* PreviewSquadPlayer(COBLeagueContext const& league, std::uint32_t id)
{
    for (OBMMPlayer const& p : league.m_squad)
        if (p.playerId == id)
            return &p;
    return nullptr;
}

} // namespace

// A null id means the data is for this row itself; otherwise it is for a child and goes to the
// base class. An item without an accessory rule clears the name and disables the button, so that a
// reused row keeps nothing of its former item.
int PShopAccessoryListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (id)
        return CInrCtrl::OnChildItemData(id, param);
    // The integer holds a CTRLDATA pointer, so it must be turned back into exactly that type
    // before the dynamic_cast checks for an OBDPItem.
    auto* item = dynamic_cast<OBDPItem*>(reinterpret_cast<CTRLDATA*>(param));
    if (!item)
        return CInrCtrl::OnChildItemData(id, param);
    SShopAccessoryRule rule;
    const bool shown = PreviewRule(item->GetItemCode(), rule);
    if (auto* name = dynamic_cast<CTxtCtrl*>(GetChildByIndex(0)))
        name->SetText(shown ? rule.name : std::u16string(), 1);
    if (CPane* button = GetChildByIndex(1))
        button->Enable(shown ? 1 : 0);
    return 1;
}

PShopAccessoryList::PShopAccessoryList()
{
    for (int i = 0; i < kShopTryOnPositions; ++i)
        RegisterChildCreator(&NewPane<PShopAccessoryListItem>, SStaticID {i});
}

// Builds two totals: the base stats with the card's bonus, and those plus the accessories and the
// player's own bonus block. ShowRatings highlights the difference, so the bonus block counts as a
// raise too: a group of 300 in base and 312 in withItems gives 12. Without a league or when the
// player is not in the squad, every sum stays 0.
SShopPreviewRatings ShopPreviewRatings(std::uint32_t player, std::array<std::uint32_t, 14> const& codes,
                                       bool trainingBonus)
{
    SShopPreviewRatings r;
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    OBMMPlayer const* p = league ? PreviewSquadPlayer(*league, player) : nullptr;
    if (!p)
        return r;
    // A copy, so that the bonuses added below do not change the squad's record.
    PlayerStatBlock base = p->baseStats;
    SCard card;
    ApplyCardStatBonus(CMyCardPool::GetInstance(), &base, &card, player, &p->baseStats, false);
    // This must come before withItems is copied from base: the training bonus is then in both sums
    // and does not show up as a raise from the accessories.
    if (trainingBonus)
        AddTrainingBonusStats(base, base, static_cast<std::int32_t>(player));
    PlayerStatBlock withItems = base;
    GetDataServices().AddAccessoryBonusStats(withItems, codes.data(), static_cast<std::int32_t>(player), base);
    PlayerStatBlock total;
    AddStatArrays(total, withItems, p->bonusStats);
    GetAttributeGroupSums(base, r.base);
    GetAttributeGroupSums(total, r.withItems);
    return r;
}

PShopPlayer::PShopPlayer() { RegisterChildCreator(&NewPane<PShopAccessoryList>, SStaticID {kPreviewPositions}); }

int PShopPlayer::OnInitialUpdate()
{
    if (CPane* stats = GetChildByIndex(kPreviewStats))
        PreviewShow(stats->GetChildByIndex(kPreviewStatsHidden), false);
    return CInrCtrl::OnInitialUpdate();
}

// Clicks inside the position list are used up here without effect. The two arrows go round the
// player list, and with no players they fall through to the base class.
int PShopPlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!GetPaneID())
        return 0;
    const int child = CPaneID::GetIndex(id, 0);
    if (child == kPreviewPositions)
        return 1;
    if (CPaneID::Length(id) == 1 && (child == kPreviewPrev || child == kPreviewNext) && !m_players.empty()) {
        const int n = static_cast<int>(m_players.size());
        // Adding n - 1 steps back without a negative remainder: with 11 players, back from 0 gives
        // (0 + 10) % 11 = 10, and forward from 10 gives 0.
        SelectPlayer((m_index + (child == kPreviewNext ? 1 : n - 1)) % n);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PShopPlayer::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!GetPaneID())
        return 0;
    if (CPaneID::IsDirect(id, kPreviewCombo)) {
        if (auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kPreviewCombo))) {
            const int sel = combo->GetCurSel();
            if (sel >= 0 && sel < static_cast<int>(combo->Items().size())) {
                // The row's data is the player id that FillCombo stored there, so the player is
                // found by id and not by row number.
                const auto id32 = static_cast<std::uint32_t>(combo->Items()[static_cast<std::size_t>(sel)].data);
                // The player already shown is skipped, because SelectPlayer would refill the
                // positions and drop what is tried on.
                for (int i = 0; i < static_cast<int>(m_players.size()); ++i)
                    if (m_players[static_cast<std::size_t>(i)].id == id32 && i != m_index)
                        SelectPlayer(i);
            }
        }
        return 1;
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

// The bounds test also covers an empty list, where m_index is still 0 but names nobody.
std::uint32_t PShopPlayer::Player() const
{
    return m_index >= 0 && m_index < static_cast<int>(m_players.size()) ? m_players[static_cast<std::size_t>(m_index)].id : 0;
}

std::array<std::uint32_t, 14> PShopPlayer::Codes() const
{
    std::array<std::uint32_t, 14> codes {};
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = m_positions[i].GetItemCode();
    return codes;
}

// Code 0 is refused first, so that a tile without a product never counts as worn.
bool PShopPlayer::Wears(std::uint32_t code) const
{
    return code != 0 && std::any_of(m_positions.begin(), m_positions.end(),
                                    [code](OBDPItem const& p) { return p.GetItemCode() == code; });
}

// Without a league it returns before clearing anything, so the former players and positions stay.
void PShopPlayer::Reset()
{
    if (CPane* stats = GetChildByIndex(kPreviewStats))
        PreviewShow(stats->GetChildByIndex(kPreviewStatsHidden), false);
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return;
    m_players.clear();
    const std::uint32_t first = PreviewCaptain(*league);
    COBPermanentData const* data = COBPermanentData::Published();
    for (OBMMPlayer const& p : league->m_squad) {
        SShopPreviewPlayer row;
        row.id = p.playerId;
        row.position = p.GetPosition(0);
        row.name = ToU16String(p.displayName);
        if (row.name.empty() && data)
            row.name = ToU16String(data->GetPlayerFullName(static_cast<std::int32_t>(p.playerId)));
        // The captain goes to the front and the others keep the squad's order: a squad of 7, 9, 4
        // with captain 4 becomes 4, 7, 9. An index into m_players is therefore not an index into
        // m_squad.
        if (p.playerId == first)
            m_players.insert(m_players.begin(), row);
        else
            m_players.push_back(row);
    }
    if (m_index >= static_cast<int>(m_players.size()))
        m_index = 0;
    // ShowRatings only ever widens the ranges, so they are put back to their starting values here.
    if (CPane* stats = GetChildByIndex(kPreviewStats))
        for (int b = 0; b < 5; ++b)
            if (auto* bar = dynamic_cast<CPrgCtrl*>(stats->GetChildByIndex(kPreviewBars[b])))
                bar->SetRange(kPreviewBarRanges[b]);
    FillCombo();
    FillPositions();
    RefreshView();
    UpdateAll();
}

// An index outside the list is ignored. Choosing a player drops the tried-on items, even when he
// is the current one.
void PShopPlayer::SelectPlayer(int index)
{
    if (index < 0 || index >= static_cast<int>(m_players.size()))
        return;
    m_index = index;
    FillCombo();
    FillPositions();
    RefreshView();
    UpdateAll();
    LogInfo("[PShopPlayer] player %u", Player());
}

void PShopPlayer::FillCombo()
{
    auto* combo = dynamic_cast<CComboCtrl*>(GetChildByIndex(kPreviewCombo));
    if (combo) {
        combo->ResetContent();
        for (SShopPreviewPlayer const& p : m_players)
            combo->AddItem(ToU16String(GetPositionName(p.position, true)) + u" " + p.name,
                           static_cast<std::int32_t>(p.id), 0, 0, {});
    }
    const std::uint32_t current = Player();
    if (auto* line = dynamic_cast<CImgCtrl*>(GetChildByIndex(kPreviewLine)); line && current)
        line->SetState(GetPositidaZuri(m_players[static_cast<std::size_t>(m_index)].position) + 1);
    // Selected last, because ResetContent has removed the rows that an earlier selection pointed
    // to.
    if (combo && current)
        combo->SetCurSel(m_index, 0);
}

// Starts from blank positions, so tried-on items are gone afterwards. Only usable items with an
// accessory rule that the current player wears are placed.
void PShopPlayer::FillPositions()
{
    m_positions.fill(OBDPItem());
    const std::uint32_t current = Player();
    if (current) {
        CUserItemPool* pool = CUserItemPool::GetInstance();
        for (OBDPItem const& worn : pool->wornItems) {
            if (PreviewWearer(worn) != current || !worn.IsUsable())
                continue;
            SShopAccessoryRule rule;
            if (!PreviewRule(worn.GetItemCode(), rule))
                continue;
            // Asks for the rule's usual position first. When a worn item already holds it, the
            // second call passes true to ask for the alternative; a negative answer leaves the
            // item out.
            const int first = ShopTryOnPosition(rule, false);
            const bool taken = first >= 0 && PreviewWearer(m_positions[static_cast<std::size_t>(first)]) != 0;
            const int at = ShopTryOnPosition(rule, taken);
            if (at >= 0)
                m_positions[static_cast<std::size_t>(at)] = worn;
        }
    }
    RefreshPositions();
}

// Needed after every change to m_positions, since the list holds copies. Empty positions are added
// as well, so that each record keeps its position's place in the list.
void PShopPlayer::RefreshPositions()
{
    auto* list = dynamic_cast<PShopAccessoryList*>(GetChildByIndex(kPreviewPositions));
    if (!list)
        return;
    list->Items().RemoveAll();
    for (OBDPItem const& p : m_positions)
        list->Items().Add(ZRef<OBDPItem>(new OBDPItem(p)));
    list->SetPage(0);
    list->RefreshItems(1);
}

// Checks all positions before changing one. A really worn item of the same code or kind refuses
// with the box; the same item already tried on refuses silently, which CShopMain::ToggleTryOn uses
// as the sign to take it off.
bool PShopPlayer::TryOn(OBDPItem const& item)
{
    const std::uint32_t code = item.GetItemCode();
    SShopAccessoryRule rule;
    if (!PreviewRule(code, rule))
        return false;
    for (OBDPItem const& p : m_positions) {
        SShopAccessoryRule other;
        const bool sameCode = p.GetItemCode() == code;
        const bool sameKind = PreviewRule(p.GetItemCode(), other) && other.kind == rule.kind;
        if ((sameCode || sameKind) && PreviewWearer(p) != 0) {
            ShopBox(ToU16String(g_previewTexts[0].GetString()));
            return false;
        }
        if (sameCode && sameKind)
            return false;
    }
    // Asks only for the usual position, so a tried-on item already there is replaced.
    const int at = ShopTryOnPosition(rule, false);
    if (at < 0)
        return false;
    m_positions[static_cast<std::size_t>(at)] = item;
    RefreshPositions();
    RefreshView();
    return true;
}

// Clears every position that holds the code without a wearer; what the player really wears stays.
// False means that nothing was cleared and nothing redrawn.
bool PShopPlayer::TakeOff(OBDPItem const& item)
{
    if (PreviewWearer(item) != 0)
        return false;
    bool changed = false;
    for (OBDPItem& p : m_positions)
        if (p.GetItemCode() == item.GetItemCode() && item.GetItemCode() != 0 && PreviewWearer(p) == 0) {
            p = OBDPItem();
            changed = true;
        }
    if (changed) {
        RefreshPositions();
        RefreshView();
    }
    return changed;
}

// Redraws the model and the ratings and then tells the screen around the preview, so that its
// tiles follow each change. Without a league everything stays as it was.
void PShopPlayer::RefreshView()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return;
    auto* view = dynamic_cast<C3DPlayerCtrl*>(GetChildByIndex(kPreview3D));
    const std::uint32_t current = Player();
    if (current) {
        SShopTryOnRules const& rules = ShopTryOnRules();
        S3DPlayerLook look;
        look.playerId = static_cast<std::int32_t>(current);
        look.teamId = league->GetTeamId();
        look.home = true;
        // The rule's result replaces the whole look, so the three values set above count only when
        // no look rule is set.
        if (rules.look)
            look = rules.look(Codes(), current, current == PreviewCaptain(*league));
        PreviewShow(view, true);
        // The view reset first: a control has no model layer, and takes no
        // player, until it is given one.
        if (view) {
            view->SetPlayer(0, 0);
            view->SetPlayerData(look);
        }
        PreviewShow(GetChildByIndex(kPreviewNobody), false);
        PreviewShow(GetChildByIndex(kPreviewLine), true);
        ShowRatings();
    } else {
        PreviewShow(view, false);
        PreviewShow(GetChildByIndex(kPreviewNobody), true);
        PreviewShow(GetChildByIndex(kPreviewLine), false);
    }
    // MarkWornSlots only asks Wears, so this call up to the shop panel does not lead back here.
    if (auto* main = PreviewAncestor<CShopMain>(this)) {
        if (PShopItemSlotList2x3* grid = main->Grid())
            grid->MarkWornSlots();
    } else if (auto* mine = PreviewAncestor<CShopMyItemMain>(this)) {
        mine->UpdatePager();
    }
}

void PShopPlayer::ShowRatings()
{
    CPane* stats = GetChildByIndex(kPreviewStats);
    if (!stats)
        return;
    const std::uint32_t current = Player();
    const SShopPreviewRatings r = ShopPreviewRatings(current, Codes(), m_trainingBonus);
    for (int b = 0; b < 5; ++b) {
        auto* bar = dynamic_cast<CPrgCtrl*>(stats->GetChildByIndex(kPreviewBars[b]));
        if (!bar)
            continue;
        // The range grows before the value is set: a rating of 350 on a bar of 333 makes the range
        // 350. It stays that wide for later players until Reset.
        if (r.withItems[b] > bar->GetMax())
            bar->SetRange(r.withItems[b]);
        bar->SetPos(r.withItems[b], kPreviewBarMs, 0);
        const int raise = r.withItems[b] - r.base[b];
        bar->SetHighlightTextColor(raise > 0 ? kPreviewRaisedColour : 0);
        // A raise of 1 or 2 is drawn as 3, the least width. With no raise, or a loss, the
        // highlight and its colour are cleared.
        bar->SetHighlight(raise > 0 ? std::max(raise, kPreviewMinRaise) : 0);
    }
    int position = 0;
    if (m_index >= 0 && m_index < static_cast<int>(m_players.size()))
        position = m_players[static_cast<std::size_t>(m_index)].position;
    PreviewShow(stats->GetChildByIndex(kPreviewLockedImage), position == kPreviewLockedPosition);
}
