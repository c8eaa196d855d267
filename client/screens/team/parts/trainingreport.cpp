// The training report popup.
#include "client/screens/team/parts/trainingreport.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Shows training reports in a popup: records become list rows, and the selected row becomes a
// detail text. ShowTrainingReportPopup creates the popup and then calls SetReports, which fills
// the list through BuildTrainingReportRows; each row item paints itself in OnChildItemData. A
// selection runs through OnChildSelChanged and ShowDetail to TrainingReportDetail. Look-ups of
// players, regions, names and items go through one shared table of services, which
// SetTrainingReportServices can replace.
std::u16string ReportU16(ZXString<char16_t> const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }
std::u16string ReportNum(long long v)
{
    // to_string yields only ASCII digits and a minus sign, so widening char by char is a correct
    // conversion to UTF-16.
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}
std::u16string ReportTr(const char16_t* text) { return Localized(text); }

STrainingReportServices DefaultReportServices()
{
    STrainingReportServices s;
    // The caller does not own the returned player; the code here reads it at once and does not
    // store it.
    s.squadPlayer = [](std::uint32_t player) -> OBMMPlayer const* {
        std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
        return league ? league->FindPlayer(player) : nullptr;
    };
    s.region = [](std::int32_t id) -> STrainingRegion const* {
        COBPermanentData* data = GetPermanentData();
        return data ? data->FindTrainingRegion(id) : nullptr;
    };
    s.nameWithIcon = [](std::uint32_t p) { return ReportU16(GetPlayerNameWithIcon(static_cast<int>(p))); };
    s.fullNameWithIcon = [](std::uint32_t p) { return ReportU16(GetPlayerFullNameWithIcon(static_cast<int>(p))); };
    s.statName = [](int i) { return ReportU16(GetAttributeName(i)); };
    s.positionName = [](int code) { return ReportU16(GetPositionName(code, false)); };
    s.teamPositionName = [](std::uint32_t player) {
        COBPermanentData* data = GetPermanentData();
        const std::int32_t id = static_cast<std::int32_t>(player);
        // A player who cannot be found is passed on as position -1.
        OBPlayerVarAttrAndPosition const* p = data ? data->FindTeamPlayer(id, data->FindMainTeamOfPlayer(id)) : nullptr;
        return ReportU16(GetPositidaZuriName(p ? p->position : -1));
    };
    s.item = [](std::uint32_t key, STrainingReportItem& item) {
        OBItemInfo const* info = CShop::GetInstance()->FindItemInfo(static_cast<std::int32_t>(key));
        // An unknown key returns before item is touched, so the caller's fields stay as they were.
        if (!info)
            return false;
        item.iconName = ReportU16(info->iconName);
        item.name = ReportU16(info->name);
        item.iconName2 = ReportU16(info->GetIconName2());
        return true;
    };
    s.nickname = [] { return ReportU16(CMyInfo::GetInstance()->GetNickname()); };
    return s;
}

STrainingReportServices& ReportServices()
{
    // Built on first use, and handed out by reference so that SetTrainingReportServices can
    // replace the table in place.
    static STrainingReportServices s = DefaultReportServices();
    return s;
}

void SetReportText(CPane* pane, int child, std::u16string const& text)
{
    // A null pane, a missing child and a child that is not a text control are all skipped
    // silently.
    if (auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr)
        t->SetText(text, 1);
}
void ShowReportChild(CPane* pane, int child, bool show)
{
    if (CPane* p = pane ? pane->GetChildByIndex(child) : nullptr)
        p->Show(show ? 1 : 0, 0);
}

} // namespace

// Replaces the table as a whole; entries left empty are not filled from the defaults. A table
// without squadPlayer counts as a request to restore the defaults. Only item is tested before it
// is called, so a replacement must supply every other entry that will be reached.
void SetTrainingReportServices(STrainingReportServices services)
{
    ReportServices() = services.squadPlayer ? std::move(services) : DefaultReportServices();
}

// The numbers are not contiguous: 5 to 9 have no name and give an empty text, like any other
// unknown type.
std::u16string TrainingPlayerTypeName(std::uint32_t type)
{
    switch (type) {
    case 0: return ReportTr(u"일반 선수");
    case 1: return ReportTr(u"월드컵 선수");
    case 2: return ReportTr(u"W 선수");
    case 3: return ReportTr(u"전설의 선수");
    case 4: return ReportTr(u"오르바 월드 일레븐 선수");
    case 10: return ReportTr(u"2010' 시즌별 선수");
    case 11: return ReportTr(u"2011' 시즌별 선수");
    default: return u"";
    }
}

// This is the short line in the list row; TrainingReportDetail writes the longer text for the same
// result kinds.
std::u16string TrainingReportSummary(std::int32_t resultKind)
{
    switch (resultKind) {
    case STrainingReportPlayer::kTypeChanged: return u"선수타입이 변경되었습니다.";
    case STrainingReportPlayer::kStatPoints: return u"스탯포인트를 획득했습니다.";
    case STrainingReportPlayer::kAttributes: return u"능력치가 상승했습니다.";
    case STrainingReportPlayer::kLevel: return u"레벨이 상승했습니다.";
    case STrainingReportPlayer::kExperience: return u"경험치가 상승했습니다.";
    case STrainingReportPlayer::kSponsorItem: return u"훈련지에서 아이템을 협찬 받았습니다.";
    case STrainingReportPlayer::kReport: return u"선수보고서를 작성했습니다.";
    default: return u"";
    }
}

// On false neither output is written, so the caller must test the result before using text or
// colour.
bool TrainingReportGrade(std::int32_t grade, std::u16string& text, std::uint32_t& colour)
{
    switch (grade) {
    case 0: text = u"보통", colour = 0xff666666u; return true;
    case 1: text = u"좋음", colour = 0xffdd2217u; return true;
    case 2: text = u"탁월", colour = 0xff790095u; return true;
    default: return false;
    }
}

std::u16string TrainingReportLength(const STrainingReportPlayer& row)
{
    // inHours holds the record's kindOffset, not a plain flag: a length of 5 reads "5경기" when it
    // is 0 and "5시간" when it is 3.
    return ReportNum(row.length) + (row.inHours == 0 ? u"경기" : u"시간");
}

std::u16string TrainingReportRowImage(std::int32_t line)
{
    switch (line) {
    case 0: return u"training\\list_c_3.tga";
    case 1: return u"training\\list_c_2.tga";
    case 2: return u"training\\list_c_4.tga";
    case 3: return u"training\\list_c_1.tga";
    default: return u"";
    }
}

// Both output pointers may be null. showItem is cleared before any return, so a row without an
// item keeps the item panes hidden, and item is written only when its look-up succeeds.
std::u16string TrainingReportDetail(const STrainingReportPlayer& row, bool* showItem, STrainingReportItem* item)
{
    if (showItem)
        *showItem = false;
    // The sign is tested before the cast, since a negative id would become a large unsigned one.
    OBMMPlayer const* player = row.playerId > 0 ? ReportServices().squadPlayer(static_cast<std::uint32_t>(row.playerId)) : nullptr;
    if (!player)
        return u"";
    const auto& v = row.values;
    const int n = v.GetCount();
    // BuildTrainingReportRows stores unsigned values in signed slots; this undoes it, so a stored
    // -1 reads as 4294967295. The 64-bit result also leaves room for the + 1 added to levels
    // below.
    auto at = [&v](int i) { return static_cast<long long>(static_cast<std::uint32_t>(v[i])); };
    std::u16string t;
    // Each kind requires an exact number of values before it indexes them; with another count the
    // text stays empty.
    switch (row.result) {
    case STrainingReportPlayer::kTypeChanged:
        if (n == 2)
            t = u"훈련결과 선수타입이 변경되었습니다.\n - " + TrainingPlayerTypeName(static_cast<std::uint32_t>(at(0))) +
                u" -> " + TrainingPlayerTypeName(static_cast<std::uint32_t>(at(1)));
        break;
    case STrainingReportPlayer::kStatPoints:
        if (n == 1)
            t = u"훈련결과 스탯포인트를 획득했습니다.\n - 획득한 스탯포인트 : " + ReportNum(at(0));
        break;
    case STrainingReportPlayer::kAttributes:
        if (n == kReportAttributes) {
            t = u"훈련결과 선수의 능력치가 상승했습니다.\n";
            // Picks the separator: gains of 0, 2, 0, 1 list only the second and fourth attribute,
            // as " - name +2, name +1".
            bool first = true;
            for (int i = 0; i < kReportAttributes; ++i)
                if (v[i] > 0) {
                    t += first ? u" - " : u", ";
                    first = false;
                    t += ReportServices().statName(i) + u" +" + ReportNum(at(i));
                }
        }
        break;
    case STrainingReportPlayer::kLevel:
        if (n == 1) {
            // levelIndex counts from 0 and is taken as the level after the gain, so the old level
            // is worked out backwards: index 9 with a gain of 2 shows 9 - 2 + 1 = 8 and then 10.
            const long long level = player->levelIndex;
            t = u"훈련결과 선수가 " + ReportNum(at(0)) + u" 레벨 상승했습니다.\n - " + ReportNum(level - at(0) + 1) + u" 레벨 -> " +
                ReportNum(level + 1) + u" 레벨";
        }
        break;
    case STrainingReportPlayer::kExperience:
        // The values are level index and experience before, then the same pair after: 4, 120, 5,
        // 10 shows level 5 (120) to level 6 (10).
        if (n == 4)
            t = u"훈련결과 선수의 경험치가 상승했습니다.\n - " + ReportNum(at(0) + 1) + u" 레벨(경험치:" + ReportNum(at(1)) +
                u") -> " + ReportNum(at(2) + 1) + u" 레벨(경험치:" + ReportNum(at(3)) + u")";
        break;
    case STrainingReportPlayer::kSponsorItem:
        if (n == 1) {
            t = u"훈련지역에서 다음과 같은 아이템을 협찬 받았습니다.\n";
            // Set even if the item look-up then fails: the panes appear, and ShowDetail decides by
            // the icon name whether to fill them.
            if (showItem)
                *showItem = true;
            STrainingReportItem found;
            if (item && ReportServices().item && ReportServices().item(static_cast<std::uint32_t>(at(0)), found))
                *item = found;
        }
        break;
    case STrainingReportPlayer::kReport:
        if (n == 2) {
            // The first value is the player who wrote the report, the second the player it is
            // about; the position named further on belongs to the second.
            const std::u16string a = ReportServices().nameWithIcon(static_cast<std::uint32_t>(at(0)));
            const std::u16string b = ReportServices().nameWithIcon(static_cast<std::uint32_t>(at(1)));
            t = a + u" 선수가 훈련지에서 " + b + u" 선수에 대한 보고서를 보냈습니다.\n" + a + u" 선수는 보고서에서 " + b +
                u" 선수를 이적 시장에서 원래 계약비용의 1/3 가격으로 영입할 수 있을 것이라며,\n훌륭한 " +
                ReportServices().teamPositionName(static_cast<std::uint32_t>(at(1))) +
                u"를 적은 비용으로 영입할 좋은 기회라고 말하고 있습니다.";
        }
        break;
    default: break;
    }
    return t;
}

std::vector<ZRef<STrainingReportPlayer>> BuildTrainingReportRows(std::vector<STrainingReportRecord> const& records)
{
    std::vector<ZRef<STrainingReportPlayer>> rows;
    for (STrainingReportRecord const& r : records) {
        OBMMPlayer const* player = ReportServices().squadPlayer(r.playerId);
        // Player, current training and region are resolved in turn, each only if the one before
        // exists. Any gap leaves region null and the record is dropped, so there may be fewer rows
        // than records.
        OBTrainingRecord const* training = player ? FindCurrentTraining(*player) : nullptr;
        STrainingRegion const* region = training ? ReportServices().region(training->bytes[0]) : nullptr;
        if (!region)
            continue;
        ZRef<STrainingReportPlayer> row = new STrainingReportPlayer();
        row->playerId = static_cast<std::int32_t>(r.playerId);
        row->position = player->baseStats.preferredPosition;
        row->state = GetPositidaZuri(row->position);
        row->name = ZXStringW(ReportServices().nameWithIcon(r.playerId).c_str());
        row->secondText = region->name;
        // The six lengths: the three in matches, then the three in hours.
        const int entry = training->bytes[1] + r.kindOffset;
        // bytes[1] picks one of three lengths and kindOffset the group: 1 + 3 = 4 is the second
        // length in hours. An entry outside 0 to 5 gives 0 instead of reading past the array.
        row->length = entry >= 0 && entry < 6 ? region->length[entry] : 0;
        row->grade = r.grade;
        row->result = r.resultKind;
        for (std::uint32_t v : r.values)
            row->values.Add(static_cast<std::int32_t>(v));
        row->inHours = r.kindOffset;
        rows.push_back(row);
    }
    return rows;
}

// The base class must load first, because the button is looked up among the children. The trigger
// added here is what brings the button's state changes to OnStateChanged.
int PTrainingReportListItem::LoadFromXml(CMarkup& element, CPane* parent)
{
    if (!CInrCtrl::LoadFromXml(element, parent))
        return 0;
    if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kReportRowButton)))
        AddTrigger(button, true);
    return 1;
}

// In the states of kReportLineStates the button carries the line picture itself, set in
// OnChildItemData, so the separate line image is hidden. An empty row has no line image in any
// state.
void PTrainingReportListItem::OnStateChanged(TStateTrigger<BTN_STATE>*, BTN_STATE state)
{
    const bool lineState = std::find(std::begin(kReportLineStates), std::end(kReportLineStates), state) !=
                           std::end(kReportLineStates);
    auto* row = dynamic_cast<STrainingReportPlayer*>(m_itemData.get());
    ShowReportChild(this, kReportRowLine, !lineState && row && row->playerId > 0);
}

int PTrainingReportListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        // The integer is cast back to CTRLDATA* first, and dynamic_cast then checks the real type;
        // null or other data takes the branch that blanks the row.
        auto* row = dynamic_cast<STrainingReportPlayer*>(reinterpret_cast<CTRLDATA*>(param));
        if (row && row->playerId > 0) {
            if (auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kReportRowButton))) {
                const std::u16string image = TrainingReportRowImage(row->state);
                for (BTN_STATE s : kReportLineStates) {
                    // The state data is replaced as a whole, so the old colour is carried over,
                    // with 0xFFFFFFFF where the state had none.
                    BTNSTATEDATA const* old = button->BtnData(s);
                    button->TStateMachine<BTN_STATE>::SetStateData(s, new BTNSTATEDATA(image, old ? old->color : 0xFFFFFFFFu));
                }
                // New data can arrive while the button is already in a line state. No state change
                // would follow to call OnStateChanged, so the visibility is worked out here too.
                ShowReportChild(this, kReportRowLine,
                                std::find(std::begin(kReportLineStates), std::end(kReportLineStates),
                                          button->GetBtnState()) == std::end(kReportLineStates));
            } else {
                ShowReportChild(this, kReportRowLine, true);
            }
            if (auto* line = dynamic_cast<CImgCtrl*>(GetChildByIndex(kReportRowLine)))
                line->TStateTrigger<int>::SetState(row->state);
            SetReportText(this, kReportRowPosition, ReportServices().positionName(row->position));
            SetReportText(this, kReportRowName, ReportU16(row->name));
            SetReportText(this, kReportRowRegion, ReportU16(row->secondText));
            SetReportText(this, kReportRowLength, TrainingReportLength(*row));
            std::u16string grade;
            std::uint32_t colour = 0;
            if (TrainingReportGrade(row->grade, grade, colour))
                if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kReportRowGrade))) {
                    t->SetFontColor(colour);
                    t->SetText(grade, 1);
                }
            const std::u16string summary = TrainingReportSummary(row->result);
            if (!summary.empty())
                SetReportText(this, kReportRowSummary, summary);
        } else {
            ShowReportChild(this, kReportRowLine, false);
            // Relies on the text children being numbered without gaps from kReportRowPosition to
            // kReportRowSummary; a child placed between them would be blanked as well.
            for (int c = kReportRowPosition; c <= kReportRowSummary; ++c)
                SetReportText(this, c, u"");
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

PTrainingReportList::PTrainingReportList()
{
    // Ids 0 to kReportRows - 1 are tied to the row class, so each row gets the painting and
    // trigger code above.
    for (int r = 0; r < kReportRows; ++r)
        RegisterChildCreator(&NewPane<PTrainingReportListItem>, SStaticID {r});
}

PTrainingReportPopup::PTrainingReportPopup() : Base(kTrainingReportLayout, 2)
{
    RegisterChildCreator(&NewPane<PTrainingReportList>, SStaticID {kReportList});
}

// The item panes start hidden, as no row is selected yet; ShowDetail shows them only for a
// sponsored item.
int PTrainingReportPopup::OnInitialUpdate()
{
    for (int c : {kReportItemFrame, kReportItemImage, kReportItemText})
        ShowReportChild(this, c, false);
    SetReportText(this, kReportAddressee, u"To. " + ReportServices().nickname());
    SetReportText(this, kReportHeader, kReportHeaderText);
    return Base::OnInitialUpdate();
}

// Replaces the list's contents rather than adding to them. The scroll offset is reset before the
// refresh, so the rows are painted from the first report on.
void PTrainingReportPopup::SetReports(std::vector<STrainingReportRecord> const& records)
{
    PTrainingReportList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    for (ZRef<STrainingReportPlayer> const& row : BuildTrainingReportRows(records))
        list->Items().Add(row);
    list->SetScrollOffset(0);
    list->RefreshItems(1);
    LogInfo("[PTrainingReportPopup] %d of %d reports listed", list->ItemCount(), static_cast<int>(records.size()));
}

// Hides the item panes first, so those of the row shown before do not linger. A null row clears
// both the player's name and the result text.
void PTrainingReportPopup::ShowDetail(const STrainingReportPlayer* row)
{
    for (int c : {kReportItemFrame, kReportItemImage, kReportItemText})
        ShowReportChild(this, c, false);
    bool showItem = false;
    STrainingReportItem item;
    const std::u16string text = row ? TrainingReportDetail(*row, &showItem, &item) : u"";
    // The player's name shows for every squad player, also when his
    // result kind or value count gives no text.
    const bool known = row && row->playerId > 0 && ReportServices().squadPlayer(static_cast<std::uint32_t>(row->playerId));
    SetReportText(this, kReportPlayer, known ? ReportServices().fullNameWithIcon(static_cast<std::uint32_t>(row->playerId)) : u"");
    SetReportText(this, kReportResult, text);
    if (showItem) {
        for (int c : {kReportItemFrame, kReportItemImage, kReportItemText})
            ShowReportChild(this, c, true);
        // An empty icon name means the look-up found nothing to show, so image and text are left
        // alone.
        if (!item.iconName.empty()) {
            if (CPane* img = GetChildByIndex(kReportItemImage))
                img->SetBkImage(u"item\\" + item.iconName + u"_s.tga", 0, 0);
            SetReportText(this, kReportItemText, item.name + u"x" + item.iconName2);
        }
    }
}

int PTrainingReportPopup::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (PTrainingReportList* list = List(); list && CPaneID::IsDirect(id, kReportList)) {
        const int sel = list->GetCurSel();
        // The selection is relative to the first visible item: row 2 with first index 5 is item 7.
        // A negative selection is kept at -1, since -1 + 5 would wrongly point at item 4.
        const int index = sel < 0 ? -1 : sel + list->GetFirstIndex();
        auto& items = list->Items();
        // Selecting a blank row past the last report gives null, which clears the detail area.
        ShowDetail(index >= 0 && index < items.GetCount() ? items[index].get() : nullptr);
        return 1;
    }
    return Base::OnChildSelChanged(id, param);
}

int PTrainingReportPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::IsDirect(id, kReportClose)) {
        LogInfo("[PTrainingReportPopup] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Returns false only when the popup cannot be created; an empty record list still opens it with no
// rows.
bool ShowTrainingReportPopup(std::vector<STrainingReportRecord> const& records)
{
    // Scripted walks reach the popup's children by index ("trainingreport
    // 22"): the popup may open under a screen still sliding in, so the
    // topmost pane is not always it.
    static const bool registered = [] {
        // Runs inside the initialiser of a function-local static, so the finder is registered once
        // however often the popup opens.
        RegisterInputScriptFinder("trainingreport", [](std::string const& argument) -> CPane* {
            auto* popup = FindTopmost<PTrainingReportPopup>(CPaneMan::PublishedRoot(), true);
            // atoi gives 0 for text that is not a number, so such an argument reaches child 0.
            return popup ? popup->GetChildByIndex(std::atoi(argument.c_str())) : nullptr;
        });
        return true;
    }();
    (void)registered;
    ZRef<PTrainingReportPopup> popup = new PTrainingReportPopup();
    if (popup->Create() == 0)
        return false;
    // Must follow Create: SetReports returns without doing anything while List() finds no list.
    popup->SetReports(records);
    return true;
}
