// The item rules' facts and dialogs for the user's own team.
#include "client/screens/team/parts/tmitemhost.h"

#include "client/core/app/log.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/shop.h"
#include "client/data/rules/card.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/preferredpos.h"
#include "client/screens/team/parts/formationitems.h"
#include "client/screens/team/parts/leaguegrade.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/common/editdlg.h"
#include "client/ui/common/obdialog.h"

#include <climits>

namespace {

// Supplies the item rules with what they need to know about the user's league players, items and
// cards, and puts their questions on screen. Lookups go to the shared pools and static data on
// each call and the results are copied out as plain strings and numbers, through U16 for text, so
// callers hold no pointers into those stores. Missing data comes back as an empty optional, an
// empty string or 0. The only state kept here is the optional asker for experience transformation.
std::u16string U16(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// The edit dialog counts bytes of the nation's code page: two a character.
constexpr int kEditBytesPerChar = 2;

} // namespace

void CLeagueItemHost::Message(std::u16string const& text) { ShowMessageBox(text, 1); }
bool CLeagueItemHost::Confirm(std::u16string const& text) { return ShowMessageBox(text, 3); }
namespace {
// One asker serves every host. While it is null, ConfirmForPlayer falls back to the plain
// confirmation box.
FExpTransformationAsker g_expAsker = nullptr;
} // namespace

void SetExpTransformationAsker(FExpTransformationAsker asker) { g_expAsker = asker; }
FExpTransformationAsker GetExpTransformationAsker() { return g_expAsker; }

bool CLeagueItemHost::ConfirmForPlayer(std::u16string const& text, std::uint32_t player, int number)
{
    return g_expAsker ? g_expAsker(player, number, text) : Confirm(text);
}

std::optional<std::u16string> CLeagueItemHost::EditText(std::u16string const& prompt, int maxChars)
{
    std::u16string text;
    // The limit is passed in bytes, so 10 characters become 20. A false answer from the dialog
    // gives nullopt, which callers can tell apart from a text left empty.
    if (!ShowEditDialog(prompt, text, 1, maxChars * kEditBytesPerChar, 0xFF000000u, 0))
        return std::nullopt;
    return text;
}

int CLeagueItemHost::ChoosePreferredPosition(std::uint32_t player)
{
    LogInfo("[CLeagueItemHost] preferred-position popup for %u", player);
    return RunPreferredPosChange(player);
}

bool CLeagueItemHost::AskGradeDown(std::u16string const& text)
{
    // The first button closes; the second asks for the grade change.
    const std::u16string close = Localized(u"닫기"), grade = Localized(u"등급조절");
    // The box answers true for its first button, which closes here, so the result is negated to
    // make true mean that the grade change was chosen.
    return !ShowMessageBox(text, 3, nullptr, &close, &grade);
}

void CLeagueItemHost::OpenGradeDown() { ShowLeagueGradeDownPopup(); }

std::optional<STmItemPlayer> CLeagueItemHost::LeaguePlayer(std::uint32_t player)
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    // Without a league, or when the player is not in it, there is nothing to report and the static
    // record is not consulted.
    OBMMPlayer const* p = league ? league->FindPlayer(player) : nullptr;
    if (!p)
        return std::nullopt;
    STmItemPlayer out;
    // A player without a static record keeps the default kind and may still get a name from his
    // league record below.
    if (OBPlayer const* s = COBPermanentData::GetInstance()->FindPlayer(static_cast<std::int32_t>(player))) {
        out.kind = s->playerClass;
        out.name = U16(s->displayName);
    }
    // Derived from the kind, so it has to follow the lookup that fills it in.
    out.seasonPlayer = IsSeasonPlayerKind(out.kind);
    out.level = static_cast<int>(p->levelIndex);
    out.gamesPlayed = static_cast<int>(p->baseStats.gamesPlayed);
    // A rented player takes no drink, becomes no card and hands on no
    // experience.
    const bool rented = p->specialKind >= 1 && p->specialKind <= 10;
    out.acceptsDrinks = out.convertible = out.transferable = !rented;
    out.statTotal = SumPlayerStats(p->baseStats, false);
    // Comes last so that the league record's own name replaces the static one; an empty name
    // leaves that in place.
    if (!p->displayName.IsEmpty())
        out.name = U16(p->displayName);
    return out;
}

std::optional<int> CLeagueItemHost::OwnedItemValue(std::uint32_t code)
{
    OBUserInventory const* held = CUserItemPool::GetInstance()->FindItem(code);
    // A record with a count below one is treated as not owned, so a returned value is at least 1.
    // OwnedItemCount reports the stored count, or 0 without a record.
    if (!held || held->Count() < 1)
        return std::nullopt;
    return held->Count();
}

int CLeagueItemHost::OwnedItemCount(std::uint32_t code)
{
    OBUserInventory const* held = CUserItemPool::GetInstance()->FindItem(code);
    return held ? held->Count() : 0;
}

std::u16string CLeagueItemHost::ItemName(std::uint32_t code)
{
    OBItemInfo const* info = CShop::GetInstance()->FindItemInfoByCode(static_cast<std::int32_t>(code));
    return info ? U16(info->GetName()) : std::u16string();
}

bool CLeagueItemHost::FixedAmountItem(std::uint32_t code) { return code == kFixedDrinkA || code == kFixedDrinkB; }

int CLeagueItemHost::UniformCardCount()
{
    // The pool is copied into a local list just to be counted, so the number is that of the moment
    // of the call.
    ZList<SCard> cards;
    CMyCardPool::GetInstance()->CopyCards(cards);
    return cards.GetCount();
}

int CLeagueItemHost::ExperienceForStatTotal(int statTotal)
{
    // Both ends of a band belong to it and the first match wins, so the order of the table matters
    // if bands overlap. A total outside all bands is worth 0.
    for (SExpExtractorItem const& band : COBPermanentData::GetInstance()->m_expExtractor)
        if (statTotal >= band.low && statTotal <= band.high)
            return band.value;
    return 0;
}

std::u16string CLeagueItemHost::BannedWord(std::u16string const& text)
{
    ZXStringW const* word = COBPermanentData::GetInstance()->FindBannedWord(text.c_str());
    // An empty result means that no banned word was found; otherwise the word itself is returned.
    return word ? U16(*word) : std::u16string();
}

bool CLeagueItemHost::IsKoreanName(std::u16string const& text) { return IsHangulOnly(text); }
