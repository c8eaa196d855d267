#pragma once
// The lobby's song list: one row per song of the sound manager, ticked to
// play; buttons tick or untick all, play the ticked songs in list order, or
// play every song in a random order. The ticked set outlives the run in the
// state registry value "MP3List" ("|%03d" per ticked song, "NONE" for none,
// absent for all).
#include "client/ui/controls/ctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <list>
#include <set>
#include <string>

constexpr char16_t kBgmRegistryValue[] = u"MP3List";
constexpr char16_t kBgmNoneValue[] = u"NONE";
constexpr int kBgmRowsPerPage = 20;
// Play raises a music volume below this to kBgmRaisedVolume first.
constexpr int kBgmQuietVolume = 10;
constexpr int kBgmRaisedVolume = 50;

enum : int { kBgmList = 0, kBgmTickAll = 1, kBgmPlayTicked = 2, kBgmShuffle = 3, kBgmPager = 4 };
enum : int { kBgmRowButton = 0, kBgmRowTick = 1, kBgmRowName = 2 };

class SBgmData : public CTRLDATA {
public:
    std::u16string first, second, name;
    int ticked = 0;
    int index = 0;
    bool operator==(SBgmData const& o) const
    {
        return first == o.first && second == o.second && name == o.name && ticked == o.ticked && index == o.index;
    }
};

// Whether a stored "MP3List" value ticks song `index`: every song for no
// value, none for "NONE", else the song whose "%03d" occurs in the value.
bool BgmSongTicked(std::u16string const& stored, int index);
// The value to store for the ticked indexes, in list order.
std::u16string FormatBgmTicks(std::list<int> const& ticked);
// The sound manager's file of a song.
std::u16string BgmSongFile(std::u16string const& name);

class PBgmListItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnInitialUpdate() override;
    std::u16string const& Song() const { return m_song; }

private:
    std::u16string m_song;
};

class PBgmList : public TSelCtrl<SBgmData> {
public:
    PBgmList();
    int OnInitialUpdate() override;
    int OnClose() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void SetOwner(CPane* owner) { m_owner = owner; }

    void TickAll();
    // The files of the ticked songs in list order.
    std::list<std::u16string> TickedFiles();
    // Every song ticked, their files in a random order.
    std::list<std::u16string> ShuffleAll();
    void SaveTicks();

private:
    int m_tickAll = 0;
    CPane* m_owner = nullptr;
};

class PBgm : public TAutoPrevNextCtrl<PBgmList, CInrCtrl> {
public:
    PBgm();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PBgmList* List() { return GetChild<PBgmList>(kBgmList); }
};
