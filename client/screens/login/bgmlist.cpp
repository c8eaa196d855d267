// The lobby's song list and its three buttons.
#include "client/screens/login/bgmlist.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/soundman.h"
#include "client/core/framework/zutil.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"
#include "platform/base/utf.h"

#include <vector>

namespace {

// Shuffling draws until every song was taken; past this many draws a song
// that was never drawn follows in list order, so that no generator keeps
// the list waiting.
constexpr int kShuffleDrawsPerSong = 64;

void RaiseQuietMusic(CSoundMan& sound)
{
    if (sound.GetMusicVolume() < kBgmQuietVolume)
        sound.SetMusicVolume(kBgmRaisedVolume);
}

} // namespace

bool BgmSongTicked(std::u16string const& stored, int index)
{
    if (stored.empty())
        return true;
    if (stored == kBgmNoneValue)
        return false;
    // Anywhere in the value, as the entries are written: "001" inside an
    // entry "1001" ticks song 1 too, which only lists past 999 songs meet.
    return stored.find(ToU16String(FormatLocalized(u"%03d", index))) != std::u16string::npos;
}

std::u16string FormatBgmTicks(std::list<int> const& ticked)
{
    if (ticked.empty())
        return kBgmNoneValue;
    std::u16string value;
    for (int index : ticked)
        value += ToU16String(FormatLocalized(u"|%03d", index));
    return value;
}

std::u16string BgmSongFile(std::u16string const& name) { return u"mp3\\" + name + u".mp3"; }

// ------------------------------------------------------------------ rows

int PBgmListItem::OnInitialUpdate()
{
    // Row buttons answer to a click without taking the check mark.
    if (auto* button = GetChild<CRawBtnCtrl>(kBgmRowButton))
        button->m_checkMode = 0;
    return CInrCtrl::OnInitialUpdate();
}

int PBgmListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = dynamic_cast<SBgmData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!id && record) {
        // A song's name is plain text ("Rust & Rain"), not markup.
        if (auto* name = GetChild<CTxtCtrl>(kBgmRowName))
            name->SetText(EscapeMarkupText(record->name), 1);
        if (CPane* tick = GetChildByIndex(kBgmRowTick))
            tick->Show(record->ticked ? 1 : 0, 0);
        m_song = record->name;
    }
    return CInrCtrl::OnChildItemData(id, param);
}

// ------------------------------------------------------------------ list

PBgmList::PBgmList()
{
    RegisterChildCreator(&NewPane<PBgmListItem>, SStaticID {SStaticID::kAny});
    // Rows are buttons to click, not a selection.
    m_selFlags |= SEL_NO_CHECK_SELECT;
}

int PBgmList::OnInitialUpdate()
{
    m_items.RemoveAll();
    CSoundMan* sound = CSoundMan::GetInstance();
    for (int i = 0; i < sound->TitleCount(); ++i) {
        ZRef<SBgmData> record = new SBgmData();
        record->index = i;
        record->name = sound->GetTitle(i);
        m_items.Add(record);
    }
    RefreshItems(1);
    if (CPane* parent = GetParent())
        parent->UpdateAll();

    const std::u16string stored = ReadRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"");
    int ticked = 0;
    for (ZRef<SBgmData>& record : m_items) {
        record->ticked = BgmSongTicked(stored, record->index) ? 1 : 0;
        ticked += record->ticked;
    }
    RefreshItems(1);
    LogInfo("[PBgmList] %d songs, %d ticked", static_cast<int>(m_items.GetCount()), ticked);
    return TSelCtrl::OnInitialUpdate();
}

void PBgmList::SaveTicks()
{
    std::list<int> ticked;
    for (ZRef<SBgmData> const& record : m_items)
        if (record->ticked)
            ticked.push_back(record->index);
    const std::u16string value = FormatBgmTicks(ticked);
    WriteRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, value);
    LogInfo("[PBgmList] ticks saved: %s", platform::Utf16ToUtf8(value).c_str());
}

int PBgmList::OnClose()
{
    SaveTicks();
    return TSelCtrl::OnClose();
}

int PBgmList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != kBgmRowButton)
        return TSelCtrl::OnChildBtnClicked(id, param);
    if (!dynamic_cast<PBgmListItem*>(GetChildByIndex(CPaneID::GetIndex(id, 0))))
        return 1;
    const int item = CPaneID::GetIndex(id, 0) + kBgmRowsPerPage * m_page;
    if (item >= 0 && item < m_items.GetCount()) {
        m_items[item]->ticked = m_items[item]->ticked ? 0 : 1;
        RefreshItems(1);
    }
    return 0;
}

void PBgmList::TickAll()
{
    for (ZRef<SBgmData>& record : m_items)
        record->ticked = m_tickAll ? 0 : 1;
    RefreshItems(1);
    m_tickAll = m_tickAll ? 0 : 1;
}

std::list<std::u16string> PBgmList::TickedFiles()
{
    std::list<std::u16string> files;
    for (ZRef<SBgmData> const& record : m_items)
        if (record->ticked)
            files.push_back(BgmSongFile(record->name));
    return files;
}

std::list<std::u16string> PBgmList::ShuffleAll()
{
    std::list<std::u16string> files;
    const int count = m_items.GetCount();
    for (ZRef<SBgmData>& record : m_items)
        record->ticked = 0;
    int taken = 0;
    for (long long draws = 0; taken < count && draws < static_cast<long long>(count) * kShuffleDrawsPerSong; ++draws) {
        const int i = RandomInRange(static_cast<std::uint32_t>(count), 0);
        if (i < 0 || i >= count || m_items[i]->ticked)
            continue;
        m_items[i]->ticked = 1;
        files.push_back(BgmSongFile(m_items[i]->name));
        ++taken;
    }
    for (ZRef<SBgmData>& record : m_items)
        if (!record->ticked) {
            record->ticked = 1;
            files.push_back(BgmSongFile(record->name));
        }
    RefreshItems(1);
    m_tickAll = 1;
    return files;
}

// ------------------------------------------------------------------ panel

PBgm::PBgm()
{
    RegisterChildCreator(&NewPane<PBgmList>, SStaticID {kBgmList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kBgmPager});
}

int PBgm::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    PBgmList* list = List();
    if (!list)
        return TAutoPrevNextCtrl::OnChildBtnClicked(id, param);
    CSoundMan& sound = *CSoundMan::GetInstance();
    if (CPaneID::IsDirect(id, kBgmTickAll)) {
        list->TickAll();
        return 1;
    }
    if (CPaneID::IsDirect(id, kBgmPlayTicked)) {
        std::list<std::u16string> files = list->TickedFiles();
        RaiseQuietMusic(sound);
        LogInfo("[PBgm] the %d ticked songs play", static_cast<int>(files.size()));
        sound.SetPlaylist(files);
        return 1;
    }
    if (CPaneID::IsDirect(id, kBgmShuffle)) {
        std::list<std::u16string> files = list->ShuffleAll();
        RaiseQuietMusic(sound);
        LogInfo("[PBgm] all %d songs play shuffled", static_cast<int>(files.size()));
        sound.SetPlaylist(files);
        return 1;
    }
    return TAutoPrevNextCtrl::OnChildBtnClicked(id, param);
}
