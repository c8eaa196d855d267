// The cure dialog: its list, its steps over the item sources and the
// item-use results.
#include "client/screens/team/parts/managecure.h"

#include "client/data/managers/itempools.h"

#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/screens/squad/playermenu.h"
#include "client/screens/squad/playermgt.h"
#include "client/screens/squad/squadcare.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

using formation_ui::SetText;

// Lists the injured players with the cure items each one takes, and spends those items in steps,
// one item source per step. Refresh fills m_rows and m_needed from the squad; CureAll copies the
// rows into m_queue and starts the first step. StartCure picks a source and sets m_stepItems,
// OnUseItem fills the request, and the reply comes through OnPacket to OnItemUseResult, which
// starts the next step, closes the dialog or stops. m_curing marks a running cure, m_waiting a
// step that needs a further message before the next one.
constexpr int kCureSources = 3;

// A grade outside 1 to 3 gives an empty text.
std::u16string GradeName(int grade)
{
    switch (grade) {
    case 1: return Localized(u"경미한 부상");
    case 2: return Localized(u"일반적 부상");
    case 3: return Localized(u"심각한 부상");
    default: return {};
    }
}

template <class T>
CPane* NewCurePane()
{
    return new T();
}

SCureWorld DefaultCureWorld()
{
    SCureWorld w;
    // The squad the game mode plays with: the AFC season's in an AFC game,
    // the World Cup's in World Cup play, else the league's.
    w.injured = [] { return InjuredOf(PlayerMgtModeSquad(CurrentPlayerMgtMode())); };
    w.itemsOf = [](int source) { return CUserItemPool::GetInstance()->GetUsableCountFrom(kCureItem, source); };
    w.nationCode = [] { return GetNationCode(); };
    w.nameOf = [](std::uint32_t player) { return ToU16String(GetPlayerNameWithIcon(static_cast<int>(player))); };
    w.itemName = [] {
        auto const& s = PlayerMenuServices();
        // The name service may be unset; the item name is then empty.
        return s.itemName ? s.itemName(kCureItem) : std::u16string();
    };
    w.tell = [](std::u16string const& text) { ShowMessageBox(text, 1); };
    w.useItem = [](CPane*, std::uint32_t item) { UseItem(CPaneMan::GetInstance()->GetRoot(), item, 1); };
    w.buyItem = [](std::uint32_t item) { BuyShopItem(item, 1, 0); };
    return w;
}

} // namespace

std::vector<SInjuryData> InjuredOf(std::vector<OBMMPlayer> const& squad)
{
    std::vector<SInjuryData> out;
    for (OBMMPlayer const& p : squad)
        if (p.status.injury != 0) {
            SInjuryData d;
            d.player = p.playerId;
            d.days = p.status.injury;
            out.push_back(d);
        }
    return out;
}

PCureListItem::PCureListItem()
{
    // The loop relies on the child ids running from 0 to 3 without a gap.
    for (int t = kName; t <= kNeeded; ++t)
        RegisterChildCreator(&NewCurePane<CTxtCtrl>, SStaticID {t});
}

int PCureListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // Data for the row itself comes with a null id; anything else goes to the base class. The
    // parameter has to hold a CTRLDATA pointer, because the cast back from an integer checks
    // nothing.
    auto* row = id ? nullptr : dynamic_cast<SInjuryData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    // A row without a player or with less than one day left is hidden, and its texts stay as they
    // were.
    const bool shown = row->player != 0 && row->days >= 1;
    Show(shown ? 1 : 0, 0);
    if (!shown)
        return 1;
    // The grade doubles as the number of items: a player of grade 2 shows 2 in the needed column.
    const int grade = GetInjuryIconState(row->days);
    SetText(GetChildByIndex(kGrade), GradeName(grade));
    SetText(GetChildByIndex(kDays), TmText(u"%d일 남음", "i", row->days));
    SetText(GetChildByIndex(kNeeded), TmText(u"%d개", "i", grade));
    SetText(GetChildByIndex(kName), nameOf ? nameOf(row->player) : std::u16string());
    return 1;
}

PCureList::PCureList()
{
    for (int i = 0; i < kCureRows; ++i)
        RegisterChildCreator(&NewCurePane<PCureListItem>, SStaticID {i});
}

PCureScrollList::PCureScrollList()
{
    RegisterChildCreator(&NewCurePane<PCureList>, SStaticID {0});
    for (int b = 1; b <= 3; ++b)
        RegisterChildCreator(&NewCurePane<CBtnCtrl>, SStaticID {b});
}

CCureDialog::CCureDialog() : CCureDialog(SCureWorld {}) {}

// Each callback is defaulted on its own, so a caller may replace just itemsOf and keep the rest.
// The other methods call them without a check, and calling an empty std::function would throw.
CCureDialog::CCureDialog(SCureWorld world) : Base(kCureLayout, 2), m_world(std::move(world))
{
    // What the caller left empty is the process's own.
    SCureWorld d = DefaultCureWorld();
    const auto orDefault = [](auto& mine, auto const& theirs) {
        if (!mine)
            mine = theirs;
    };
    orDefault(m_world.injured, d.injured);
    orDefault(m_world.itemsOf, d.itemsOf);
    orDefault(m_world.nationCode, d.nationCode);
    orDefault(m_world.nameOf, d.nameOf);
    orDefault(m_world.itemName, d.itemName);
    orDefault(m_world.tell, d.tell);
    orDefault(m_world.useItem, d.useItem);
    orDefault(m_world.buyItem, d.buyItem);
    RegisterChildCreator(&NewCurePane<CImgCtrl>, SStaticID {0});
    // Ids 1 to 10 are texts, including those without a name in the enum; kBuy, at 11, begins the
    // buttons.
    for (int t = kHeader; t < kBuy; ++t)
        RegisterChildCreator(&NewCurePane<CTxtCtrl>, SStaticID {t});
    for (int b : {int(kBuy), int(kCureAll), int(kClose)})
        RegisterChildCreator(&NewCurePane<CBtnCtrl>, SStaticID {b});
    RegisterChildCreator(&NewCurePane<PCureScrollList>, SStaticID {kList});
}

// A negative count is taken as 0 so that it can't lower the sum in ItemsOwned: -1, 2 and 3 give 5.
int CCureDialog::ItemsOf(int source) const { return std::max(0, m_world.itemsOf(source)); }

int CCureDialog::ItemsOwned() const
{
    int n = 0;
    for (int s = 0; s < kCureSources; ++s)
        n += ItemsOf(s);
    return n;
}

int CCureDialog::OnInitialUpdate()
{
    SetText(GetChildByIndex(kHeader),
            Localized(u"<font color='red'>부상</font>당한 모든 선수를 <font color='red'> 치료</font>합니다."));
    Refresh();
    return Base::OnInitialUpdate();
}

// Rereads the squad, so m_needed becomes a fresh sum and is not carried over from a running cure.
void CCureDialog::Refresh()
{
    m_rows.clear();
    for (SInjuryData const& d : m_world.injured())
        if (d.days != 0)
            m_rows.push_back(d);
    auto* scroll = GetChild<PCureScrollList>(kList);
    if (PCureList* list = scroll ? scroll->List() : nullptr) {
        // The rows need their name lookup before the list is refreshed, since a row filled without
        // it shows an empty name.
        for (int i = 0; i < list->Rows(); ++i)
            if (auto* row = list->GetChild<PCureListItem>(i))
                row->nameOf = m_world.nameOf;
        list->Items().RemoveAll();
        for (SInjuryData const& d : m_rows) {
            ZRef<SInjuryData> r = new SInjuryData(d);
            list->Items().Add(r);
        }
        list->RefreshItems(1);
    }
    // Three injured players fit without the buttons; a fourth shows them.
    if (scroll)
        for (int b = 1; b <= 3; ++b)
            formation_ui::ShowChild(scroll->GetChildByIndex(b), static_cast<int>(m_rows.size()) > kCureRows);
    // Players of grades 1, 2 and 3 add up to 6 items.
    m_needed = 0;
    for (SInjuryData const& d : m_rows)
        m_needed += GetInjuryIconState(d.days);
    SetText(GetChildByIndex(kTotal), TmText(u"총 %d개", "i", m_needed));
    SetText(GetChildByIndex(kOwned), TmText(u"%d개", "i", ItemsOwned()));
}

void CCureDialog::Shortage()
{
    m_world.tell(TmText(u"치료할 아이템이 부족합니다.\n<font color = 'blue'>%s</font>아이템으로 선수를 치료해 주세요.",
                        "s", m_world.itemName().c_str()));
    m_world.buyItem(kCureItem);
}

void CCureDialog::CureAll()
{
    if (m_needed == 0) {
        m_world.tell(Localized(u"치료할 선수가 없습니다."));
        Close();
        return;
    }
    // The count covers all sources together, as a cure may move from one to the next: 2, 2 and 1
    // items meet a need of 5.
    if (ItemsOwned() < m_needed) {
        Shortage();
        return;
    }
    std::vector<SCureEntry> queue;
    for (SInjuryData const& d : m_rows)
        queue.push_back({d.player, d.days});
    m_queue.Assign(std::move(queue));
    // Set before StartCure, which may end the cure at once through StopCure. The flag is tested
    // again afterwards, or the button that StopCure enabled would be disabled with no cure
    // running.
    m_curing = true;
    StartCure();
    if (m_curing)
        if (CPane* b = GetChildByIndex(kCureAll))
            b->Enable(0);
}

// Leaves m_queue as it is; the next CureAll assigns a new one from the rows reread here.
void CCureDialog::StopCure()
{
    m_curing = false;
    m_waiting = 0;
    Refresh();
    if (CPane* b = GetChildByIndex(kCureAll))
        b->Enable(1);
}

// Runs one step from the first source, in the order 0, 1, 2, that has items. With 2 items in
// source 0, 5 in source 1 and a need of 4, the first step takes 2; once source 0 is empty and
// those 2 are cured, the next takes 2 from source 1.
void CCureDialog::StartCure()
{
    m_waiting = 0;
    int source = -1;
    if (ItemsOf(0) > 0) {
        source = 0;
        m_waiting = 1;
    } else if (ItemsOf(1) > 0) {
        source = 1;
        // Source 1 waits for a continue message just when the nation code is 0; source 2 doesn't
        // wait, so its result leads straight on.
        m_waiting = m_world.nationCode() == 0 ? 1 : 0;
    } else if (ItemsOf(2) > 0) {
        source = 2;
    }
    if (source < 0) {
        StopCure();
        Shortage();
        return;
    }
    // Must be set before useItem, because WriteStep reads it when the request is filled. The cap
    // keeps a step from spending more than is left to cure.
    m_stepItems = std::min(ItemsOf(source), m_needed);
    LogInfo("[CCureDialog] step of %d items from source %d", m_stepItems, source);
    m_world.useItem(this, kCureItem);
}

// Returns 0 without a pending request and 1 otherwise, even when nothing could be written and the
// cure was stopped.
int CCureDialog::OnUseItem(int itemCode, int count)
{
    if (static_cast<std::uint32_t>(itemCode) != kCureItem)
        return Base::OnUseItem(itemCode, count);
    CSendPacket* request = PendingItemUseRequest();
    if (!request)
        return 0;
    if (!WriteStep(*request)) {
        request->Clear();
        StopCure();
    }
    return 1;
}

bool CCureDialog::WriteStep(CSendPacket& request) { return m_queue.WriteStep(request, m_stepItems, true); }

void CCureDialog::OnItemUseResult(CInPacket& in)
{
    if (!m_curing)
        return;
    const int cured = m_queue.ApplyResult(in);
    m_needed -= cured;
    if (cured == 0) {
        LogInfo("[CCureDialog] the result cured nothing: the cure stops");
        StopCure();
        return;
    }
    // OnPacket goes on from here when the awaited message arrives.
    if (m_waiting)
        return;
    if (m_queue.Empty())
        Close();
    else
        StartCure();
}

int CCureDialog::OnPacket(int type, CInPacket& packet)
{
    if (type == 89) {
        // Reading the result moves the position; it is put back below so that the base class gets
        // the packet from the same place.
        const std::uint32_t at = packet.GetReadPos();
        switch (ReadCureUseResult(packet, kCureItem)) {
        case ECureUseResult::Pairs: OnItemUseResult(packet); break;
        case ECureUseResult::Refused:
            // A use the server refused ends the cure.
            if (m_curing) {
                LogInfo("[CCureDialog] the item use was refused: the cure stops");
                StopCure();
            }
            break;
        case ECureUseResult::NotCure: break;
        }
        packet.SetReadPos(at);
        SetText(GetChildByIndex(kOwned), TmText(u"%d개", "i", ItemsOwned()));
    } else if ((type == kCureContinueA || type == kCureContinueB) && m_curing) {
        m_waiting = 0;
        if (m_queue.Empty())
            Close();
        else
            StartCure();
    }
    return Base::OnPacket(type, packet);
}

int CCureDialog::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kCureAll)) {
        CureAll();
        return 1;
    }
    // The owned count on screen isn't updated here; Refresh and type 89 packets do that.
    if (CPaneID::IsDirect(id, kBuy)) {
        m_world.buyItem(kCureItem);
        return 1;
    }
    if (CPaneID::IsDirect(id, kClose)) {
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

bool OpenCureDialog()
{
    ZRef<CCureDialog> dialog = new CCureDialog();
    return dialog->Create() != 0;
}
