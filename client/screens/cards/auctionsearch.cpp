// The auction market's player search.
#include "client/screens/cards/auctionsearch.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/clientutil.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/auctionguide.h"
#include "client/screens/cards/cardauction.h"
#include "client/screens/cards/cardpane.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/controls/selctrl.h"

namespace {

std::u16string U16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string L(char16_t const* source) { return U16(FormatLocalized(source)); }

// The override lives in a function-local static, so it is built on first use and shared by its
// callers here. An empty member means the program's own behaviour, hence the test of a member
// before it is called.
SAuctionSearchSeam& Seam()
{
    static SAuctionSearchSeam seam;
    return seam;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

} // namespace

std::u16string NormalizeAuctionKeyword(std::u16string const& keyword)
{
    std::size_t a = 0, b = keyword.size();
    while (a < b && IsSpace(keyword[a]))
        ++a;
    // The lower bound is the already advanced a, so a keyword of blanks ends with a equal to b and
    // gives an empty string instead of running below zero.
    while (b > a && IsSpace(keyword[b - 1]))
        --b;
    std::u16string out = keyword.substr(a, b - a);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// One qualifying character anywhere is enough: "a김" gives 1, "a" gives 2. Callers measure the
// normalized keyword against the result, since outer blanks would otherwise count towards its
// length.
int AuctionKeywordMinimum(std::u16string const& keyword, int nation)
{
    for (char16_t c : keyword)
        if (IsKsHangulSyllable(c) || (nation == 1 && IsGb2312Hanzi(c)))
            return 1;
    return 2;
}

bool SearchAuctionPlayersByName(std::u16string const& keyword, COBPermanentData const* data, int nation,
                                std::vector<std::uint32_t>& ids)
{
    const std::u16string k = NormalizeAuctionKeyword(keyword);
    if (static_cast<int>(k.size()) < AuctionKeywordMinimum(k, nation))
        return false;
    ids.clear();
    // Without static data an accepted keyword still returns true, with no ids; false is kept for a
    // keyword that is too short, which SubmitSearch reports to the user.
    if (!data)
        return true;
    ZArray<std::int32_t> found;
    data->SearchPlayersByName(k, found);
    for (std::int32_t id : found) {
        OBPlayer const* p = data->FindPlayer(id);
        if (!p || p->playerClass == 1)
            continue;
        if (p->firstName.GetLength() == 0 && p->lastName.GetLength() == 0 && p->displayName.GetLength() == 0)
            continue;
        ids.push_back(static_cast<std::uint32_t>(id));
    }
    return true;
}

int CSearchingDialog::OnInitialUpdate()
{
    // A dark backdrop at once: the search is short.
    if (PopupServices().showModalDimmer)
        PopupServices().showModalDimmer(this, 0);
    return Base::OnInitialUpdate();
}

bool AuctionSearchGuideNoticeHidden()
{
    return ReadRegistryDword(CStateRegistry::GetInstance(), kSearchGuideRegistryValue, 0) != 0;
}

void HideAuctionSearchGuideNotice() { WriteRegistryDword(CStateRegistry::GetInstance(), kSearchGuideRegistryValue, 1); }

PCardAuctionSearch::PCardAuctionSearch()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
}

// ---------------------------------------------------------------- the market's side

void SetAuctionSearchSeamForTesting(SAuctionSearchSeam seam) { Seam() = std::move(seam); }

bool PCardAuction::SearchByName(std::u16string const& keyword, std::vector<std::uint32_t>& ids)
{
    // The override replaces the lookup alone. Trimming and the length rule are applied here too,
    // so a refused keyword ends as on the other path: false, with the ids untouched.
    if (Seam().lookup) {
        const std::u16string k = NormalizeAuctionKeyword(keyword);
        if (static_cast<int>(k.size()) < AuctionKeywordMinimum(k, GetNationCode()))
            return false;
        ids = Seam().lookup(k);
        return true;
    }
    return SearchAuctionPlayersByName(keyword, COBPermanentData::Published(), GetNationCode(), ids);
}

void PCardAuction::SubmitSearch()
{
    PCardAuctionMarket* m = Market();
    auto* box = m ? m->GetChild<CEditCtrl>(PCardAuctionMarket::kSearchBox) : nullptr;
    const std::u16string keyword = box ? box->GetText() : std::u16string();
    // An empty box ends here in silence. A box holding only blanks gets past this test, is trimmed
    // to length 0 in SearchByName and brings up the too-short message.
    if (keyword.empty())
        return;
    std::vector<std::uint32_t> ids;
    if (!SearchByName(keyword, ids)) {
        LogInfo("[PCardAuction] keyword too short");
        cardauctionservices::Box(L(kKeywordTooShort));
        return;
    }
    // Five matches are still searched and a sixth leads to the guide. In the nation with code 1
    // the limit does not apply, so the request carries however many ids matched.
    if (static_cast<int>(ids.size()) > kAuctionSearchAtOnce && GetNationCode() != 1) {
        if (!AuctionSearchGuideNoticeHidden()) {
            int check = 0;
            if (Seam().guideNotice)
                check = Seam().guideNotice(L(kTooManyPlayers));
            else
                ShowMessageBox(L(kTooManyPlayers), 1, &check);
            if (check)
                HideAuctionSearchGuideNotice();
        }
        GoToGuide(keyword, ids);
        return;
    }
    StartSearch(keyword, ids);
}

void PCardAuction::StartSearch(std::u16string const& keyword, std::vector<std::uint32_t> const& ids)
{
    m_searchMode = 1;
    // A popup still open from an earlier search is reused. If its layout cannot be created, the
    // request below is sent all the same.
    if (!m_searching) {
        m_searching = new CSearchingDialog();
        if (!m_searching->Create()) {
            LogError("[CSearchingDialog] layout missing");
            m_searching = nullptr;
        }
    }
    // The old timer is stopped first, so a repeated search gets a full 20 seconds of its own.
    KillTimer(kSearchTimer);
    SetTimer(kSearchTimer, kAuctionSearchTimeoutMs, 0);
    CSendPacket p(kCardAuctionRequest);
    p.WriteU8(kAuctionSearch);
    PutString(p, keyword);
    // The count precedes the ids so that a reader knows how many follow; a count of zero is sent
    // as well.
    p.WriteU32(static_cast<std::uint32_t>(ids.size()));
    for (std::uint32_t id : ids)
        p.WriteU32(id);
    cardauctionservices::Send(*this, p, 0, 0);
    m_searchPlayers = ids;
    RebuildList(false);
    LogInfo("[PCardAuction] search of %d players sent", static_cast<int>(ids.size()));
}

void PCardAuction::EndSearchWait()
{
    KillTimer(kSearchTimer);
    if (m_searching) {
        m_searching->Close();
        m_searching = nullptr;
        LogInfo("[CSearchingDialog] closed");
    }
}

void PCardAuction::OnSearchTimeout()
{
    // m_searching stands for the wait. Once it is null the wait is over, and a timer call arriving
    // then must not tell the user that the search failed.
    if (!m_searching)
        return;
    EndSearchWait();
    LogInfo("[PCardAuction] search timed out");
    cardauctionservices::Box(L(kSearchTimedOut));
}

int PCardAuction::OnChildEditEnter(CPaneID* id, std::intptr_t param)
{
    PCardAuctionMarket* m = Market();
    // Enter in either name box arrives here, so the panes are compared by identity; an edit that
    // is neither box is left to the base class.
    if (m && FindByID<CPane>(id) == m->GetChildByIndex(PCardAuctionMarket::kSearchBox)) {
        SubmitSearch();
        return 1;
    }
    if (auto* guide = GetChild<PCardAuctionGuide>(kGuide))
        if (FindByID<CPane>(id) == guide->GetChildByIndex(PCardAuctionGuide::kNameBox)) {
            GuideNameSearch();
            return 1;
        }
    return CInrCtrl::OnChildEditEnter(id, param);
}

void PCardAuction::GoToGuide(std::u16string const& keyword, std::vector<std::uint32_t> const& ids)
{
    if (auto* tabs = GetChild<CSelCtrl>(kTabs)) {
        if (CPane* tab = tabs->GetChildByIndex(kAuctionTabGuide))
            tab->Show(1, 0);
        tabs->SelectItem(kAuctionTabGuide, 1, 1);
    }
    auto* view = GetChild<PCardAuctionGuideView>(kGuideView);
    auto* guide = GetChild<PCardAuctionGuide>(kGuide);
    // Mode 0 marks the players as a name search's result, the mode in which CollectRosterTypes has
    // an index to read, so this comes before that call.
    if (view)
        view->SetPlayers(std::vector<std::int32_t>(ids.begin(), ids.end()), 0);
    if (auto* box = guide ? guide->GetChild<CEditCtrl>(PCardAuctionGuide::kNameBox) : nullptr) {
        box->SetTextColor(kGuideTypedColour);
        box->SetText(keyword, 0);
    }
    std::vector<std::int32_t> kinds;
    if (view && guide && view->CollectRosterTypes(kinds)) {
        // Leagues are collected for a roster type and teams for a league, so both lists start
        // empty until the user has chosen a type.
        guide->FillTeams({});
        guide->FillLeagues({});
        guide->FillRosterTypes(kinds);
    }
    LogInfo("[PCardAuction] %d players: to the guide", static_cast<int>(ids.size()));
}

void RegisterAuctionSearch()
{
    // The current seam is copied, one member replaced and the whole set again, so the other
    // members keep their values.
    SCardScreenSeam seam = CardScreenSeam();
    seam.searchAuction = [](std::u16string const& name, std::vector<std::uint32_t> const& players) {
        // The page is looked up at each call, not at registration, because it may be closed or
        // reopened in between.
        auto* market = FindTopmost<PCardAuction>(CPaneMan::PublishedRoot(), true);
        if (!market) {
            LogInfo("[PCardAuction] no market page for the search of %d players", static_cast<int>(players.size()));
            return;
        }
        market->SelectTab(kAuctionTabMarket);
        // This enters behind SubmitSearch, so neither the keyword's length nor the limit of five
        // is checked for these players.
        market->StartSearch(name, players);
    };
    SetCardScreenSeam(seam);
}
