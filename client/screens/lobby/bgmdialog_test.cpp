// The options screen's music page on its sample layouts, with lame-made
// tracks for every song: the ticks and "MP3List", play ticked, shuffle all,
// the volume raise, the scrolling title and previous / pause / next.
#include "client/screens/lobby/bgmdialog.h"

#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/screens/lobby/switches.h"
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/login/bgmlist.h"
#include "client/screens/login/option_test_support.h"
#include "platform/base/utf.h"
#include "platform/testing/capture.h"

#include <fstream>
#include <set>

namespace {

// A song's number is written with at least three digits and looked for as plain text. Song 1 is
// thus sought as "001", which "|002|015" does not contain, and song 12 as "012", which "|12" does
// not contain. An empty value means that every song is ticked.
TEST(bgm_Ticks, ASongIsTickedWhereItsNumberOccursInTheValue)
{
    struct Case {
        char16_t const* stored;
        int index;
        bool ticked;
    } const cases[] = {
        {u"", 7, true},
        {u"NONE", 0, false},
        {u"|abc", 0, false},
        {u"|002|015", 2, true},
        {u"|002|015", 15, true},
        {u"|002|015", 1, false},
        {u"|002|015", 20, false},
        // Found anywhere: song 1 inside the entry of song 1001, song 12 in
        // "x012y".
        {u"|1001", 1, true},
        {u"|1001", 1001, true},
        {u"|1001", 100, true},
        {u"x012y", 12, true},
        {u"|12", 12, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(BgmSongTicked(c.stored, c.index), c.ticked) << platform::Utf16ToUtf8(c.stored) << " " << c.index;
    // No ticks must be written as a word of their own: an empty text would be read back as all
    // songs ticked.
    EXPECT_EQ(FormatBgmTicks({}), u"NONE");
    EXPECT_EQ(FormatBgmTicks({2, 15, 1001}), u"|002|015|1001");
    // Under 1000 songs what is written is read back exactly.
    const std::u16string stored = FormatBgmTicks({0, 9, 10, 99, 100, 999});
    const std::set<int> ticked {0, 9, 10, 99, 100, 999};
    // Three-digit entries are parted by bars, so a three-digit search cannot match across two of
    // them. That is why the round trip is exact below 1000.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(BgmSongTicked(stored, i), ticked.count(i) == 1) << i;
}

// Shared by the list tests and, through the alias further down, by the panel tests. Each test
// starts with an empty stored value, that is with all songs ticked, unless it writes another value
// before opening the page.
class bgm_List : public OptionScreenSuite {
protected:
    void SetUp() override
    {
        if (CommandOutput("command -v lame sox", nullptr).empty())
            GTEST_SKIP() << "sox or lame missing";
        // The song titles of the Korean edition, as the sound manager has them.
        {
            // The titles are needed before the base set-up, since AddFiles names its files after
            // them. The manager made for this look-up is deleted again, so the test itself starts
            // with a new one.
            TextTestRegion probe("korea");
            CSoundMan::UseOfflineOutputForTesting(true);
            for (int i = 0; i < CSoundMan::GetInstance()->TitleCount(); ++i)
                titles.push_back(CSoundMan::GetInstance()->GetTitle(i));
            delete CSoundMan::Published();
        }
        OptionScreenSuite::SetUp();
        RegisterLobbyScreens();
        WriteRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"");
    }
    void TearDown() override
    {
        // The creator is global to the option screen and would otherwise outlast this suite. The
        // queue is run last, so calls left over from closing the screen do not reach the next
        // test.
        SetOptionMusicPageCreator(nullptr);
        OptionScreenSuite::TearDown();
        GetMainThreadCallQueue().Run();
    }
    // One tone of 0.2 seconds is encoded once, and the same bytes serve for every song, as the
    // tests compare titles and not sound. The process id in the directory name keeps test programs
    // running side by side apart.
    void AddFiles() override
    {
        const std::filesystem::path work = std::filesystem::temp_directory_path() / ("ob2bgm." + std::to_string(::getpid()));
        std::filesystem::create_directories(work);
        int status = -1;
        CommandOutput("sox -n -r 22050 -c 2 " + (work / "t.wav").string() + " synth 0.2 sine 330 && lame --quiet -b 64 " +
                          (work / "t.wav").string() + " " + (work / "t.mp3").string(),
                      &status);
        std::ifstream in(work / "t.mp3", std::ios::binary);
        const std::string mp3((std::istreambuf_iterator<char>(in)), {});
        std::filesystem::remove_all(work);
        for (std::u16string const& t : titles)
            files["mp3/" + platform::Utf16ToUtf8(t) + ".mp3"] = mp3;
    }
    // Opens the screen if there is none and turns to the music tab. Calling it after
    // Screen()->Close() therefore builds a new page from the stored value, which is how the tests
    // check what was saved. It may return null, so each test asserts it once before using Songs()
    // or List().
    CBgmDialog* Music()
    {
        if (!Screen() && !Open())
            return nullptr;
        Screen()->GetChild<CSelCtrlBase>(kOptionTabs)->SelectItem(2, 1, 0);
        return Screen()->GetChild<CBgmDialog>(kOptionMusic);
    }
    PBgm* Songs() { return Music()->GetChild<PBgm>(kBgmSongs); }
    PBgmList* List() { return Songs()->List(); }
    // Walks the list's items and not its row panes, so ticks on a page not currently shown are
    // counted too.
    std::vector<int> Ticked()
    {
        std::vector<int> t;
        for (auto const& r : List()->Items())
            if (r->ticked)
                t.push_back(r->index);
        return t;
    }
    // The fallback text tells a value that is missing from one that is stored but empty.
    static std::u16string Stored() { return ReadRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"(absent)"); }
    // The row counts within the page shown, so the song it stands for depends on the page the list
    // is on.
    void ClickRow(int row) { Click(List(), {row, kBgmRowButton}); }

    std::vector<std::u16string> titles;
};

// 38 songs at 20 rows a page need 2 pages. All songs are ticked already, yet the first press of
// the button ticks all again: the button follows its own toggle and not the state of the ticks.
// Closing the screen is what stores the result.
TEST_F(bgm_List, AllAreTickedAtFirstAndNoneAfterUntickingAll)
{
    ASSERT_EQ(titles.size(), 38u);
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(List()->ItemCount(), 38);
    EXPECT_EQ(List()->Rows(), 20);
    EXPECT_EQ(List()->GetPageCount(), 2);
    EXPECT_EQ(Ticked().size(), 38u);
    auto* row = dynamic_cast<PBgmListItem*>(List()->GetChildByIndex(5));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Song(), titles[5]);
    EXPECT_TRUE(row->GetChildByIndex(kBgmRowTick)->IsVisible());
    // The first press ticks all, the second unticks all.
    Click(Songs(), {kBgmTickAll});
    EXPECT_EQ(Ticked().size(), 38u);
    Click(Songs(), {kBgmTickAll});
    EXPECT_TRUE(Ticked().empty());
    EXPECT_FALSE(row->GetChildByIndex(kBgmRowTick)->IsVisible());
    Screen()->Close();
    EXPECT_EQ(Stored(), u"NONE");
    ASSERT_NE(Music(), nullptr);
    EXPECT_TRUE(Ticked().empty());
}

// Songs are clicked in the order 15, 2, 20, but stored by their place in the list.
TEST_F(bgm_List, TickedRowsAreStoredInListOrder)
{
    WriteRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"NONE");
    ASSERT_NE(Music(), nullptr);
    ClickRow(15);
    ClickRow(2);
    // On the second page, row 0 is song 20.
    List()->NextPage();
    ClickRow(0);
    // Song 21 is ticked and unticked again, so it must not be stored.
    ClickRow(1);
    ClickRow(1);
    EXPECT_EQ(Ticked(), (std::vector<int> {2, 15, 20}));
    Screen()->Close();
    EXPECT_EQ(Stored(), u"|002|015|020");
    ASSERT_NE(Music(), nullptr);
    EXPECT_EQ(Ticked(), (std::vector<int> {2, 15, 20}));
}

// The stored value names song 15 before song 2, and playing still starts with song 2: the list
// decides the order. Volume 5 is raised to 50 while 10 is left alone, so the limit for raising
// lies above 5 and not above 10.
TEST_F(bgm_List, PlayHandsTheTickedSongsOverAndRaisesAQuietVolume)
{
    WriteRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"|015|002");
    ASSERT_NE(Music(), nullptr);
    CSoundMan* sound = CSoundMan::GetInstance();
    sound->SetMusicVolume(5);
    Click(Songs(), {kBgmPlayTicked});
    EXPECT_EQ(sound->GetMusicVolume(), 50);
    EXPECT_TRUE(sound->IsMusicPlaying());
    // In list order, then round again.
    EXPECT_EQ(sound->GetCurrentTrackName(), titles[2]);
    sound->PlayNext();
    EXPECT_EQ(sound->GetCurrentTrackName(), titles[15]);
    sound->PlayNext();
    EXPECT_EQ(sound->GetCurrentTrackName(), titles[2]);
    // A volume of 10 stays.
    sound->SetMusicVolume(10);
    Click(Songs(), {kBgmPlayTicked});
    EXPECT_EQ(sound->GetMusicVolume(), 10);
    // Nothing ticked: an empty playlist, the music stops.
    Click(Songs(), {kBgmTickAll});
    Click(Songs(), {kBgmTickAll});
    ASSERT_TRUE(Ticked().empty());
    Click(Songs(), {kBgmPlayTicked});
    EXPECT_FALSE(sound->IsMusicPlaying());
}

// Starts with nothing ticked to show that shuffling ticks all songs itself. The loop notes the
// current track before moving on, so the first song played is counted; 38 steps have to cover the
// whole set of titles, which leaves no room for a repeat as long as the titles differ.
TEST_F(bgm_List, ShufflePlaysEverySongOnceInSomeOrder)
{
    WriteRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"NONE");
    ASSERT_NE(Music(), nullptr);
    CSoundMan* sound = CSoundMan::GetInstance();
    Click(Songs(), {kBgmShuffle});
    EXPECT_EQ(Ticked().size(), 38u);
    std::vector<std::u16string> order;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        order.push_back(sound->GetCurrentTrackName());
        sound->PlayNext();
    }
    EXPECT_EQ(std::set<std::u16string>(order.begin(), order.end()), std::set<std::u16string>(titles.begin(), titles.end()));
    EXPECT_NE(order, titles) << "a random order";
    // After a shuffle the tick-all toggle stands at 1: the next press unticks.
    Click(Songs(), {kBgmTickAll});
    EXPECT_TRUE(Ticked().empty());
}

using musicpanel_Panel = bgm_List;

// Pause is ticked although nobody pressed it, because the panel ticks it whenever no music plays.
TEST_F(musicpanel_Panel, WithoutMusicTheTitleIsASpaceAndPauseIsTicked)
{
    CBgmDialog* music = Music();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Title(), u" ");
    EXPECT_TRUE(music->GetChild<CRawBtnCtrl>(kBgmPause)->GetCheck());
}

TEST_F(musicpanel_Panel, TheTitleScrollsEveryHalfSecondAndStartsAgain)
{
    // The clock callback captures nothing, so the time it returns has to be static. It is
    // installed before the page opens, so that the title timer runs on it from the start.
    static int now = 0;
    CTimerMan::SetClock([] { return now; });
    CBgmDialog* music = Music();
    ASSERT_NE(music, nullptr);
    music->SetTitle(u"A & B");
    auto* text = music->GetChild<CTxtCtrl>(kBgmTitle);
    EXPECT_EQ(text->GetText(), u"A & B");
    std::vector<std::u16string> shown;
    for (int step = 1; step <= 6; ++step) {
        // Time moves in two parts, to 499 ms and then to 500, so the text is read just before each
        // tick is due. The first tick shows the whole title again and so cannot be compared with
        // the text before it. Five characters take ticks 1 to 5, and the sixth starts over.
        now += 499;
        CTimerMan::GetInstance()->Tick();
        const std::u16string before = text->GetText();
        now += 1;
        CTimerMan::GetInstance()->Tick();
        EXPECT_NE(text->GetText(), step == 1 ? u"" : before) << step;
        shown.push_back(text->GetText());
    }
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"A & B", u" & B", u"& B", u" B", u"B", u"A & B"}));
    // The clock is shared by the whole program, so the real one is put back for later tests.
    CTimerMan::SetClock(nullptr);
}

TEST_F(musicpanel_Panel, PreviousPauseAndNextDriveTheSoundManager)
{
    WriteRegistryText(CStateRegistry::GetInstance(), kBgmRegistryValue, u"|000|001|002");
    CBgmDialog* music = Music();
    ASSERT_NE(music, nullptr);
    CSoundMan* sound = CSoundMan::GetInstance();
    Click(Songs(), {kBgmPlayTicked});
    // The sound manager names the new track to the panel.
    EXPECT_EQ(music->Title(), titles[0]);
    EXPECT_FALSE(music->GetChild<CRawBtnCtrl>(kBgmPause)->GetCheck());
    Click(music, {kBgmNext});
    EXPECT_EQ(music->Title(), titles[1]);
    Click(music, {kBgmPrevious});
    Click(music, {kBgmPrevious});
    EXPECT_EQ(music->Title(), titles[2]) << "before the first, the last";
    // With 1 as its second argument the change is reported to the panel like a user's press, so
    // the panel's own handler pauses the music.
    music->GetChild<CRawBtnCtrl>(kBgmPause)->SetCheck(1, 1);
    EXPECT_FALSE(sound->IsMusicPlaying());
    // Paused by the user: nothing resumes it but the button.
    sound->ResumeMusic();
    EXPECT_FALSE(sound->IsMusicPlaying());
    music->GetChild<CRawBtnCtrl>(kBgmPause)->SetCheck(0, 1);
    EXPECT_TRUE(sound->IsMusicPlaying());
    // Closed, the panel hears nothing more.
    Screen()->Close();
    // The panel took itself off the sound manager on closing, so this track change must not reach
    // it. From here on the test looks at the manager alone, as the panel pointer may no longer be
    // valid.
    sound->PlayNext();
    EXPECT_TRUE(sound->IsMusicPlaying());
}

} // namespace
