// The club emblem and dissolution popups on their sample layouts: the
// emblem parts wrapping round in the club model's selection, the button
// that ends the emblem popup, and the dissolution word. With OB2_CLUB_SHOTS
// naming a folder (under an X server) both are drawn, grabbed there and
// read with Tesseract.
#include "client/screens/club/clubpopups.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clublobby.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/modal_test_support.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/imemanager.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/text/text_test_support.h"
#include "platform/imm/imm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

namespace {

// Names the environment variable that both the grabbing base class and Read look up; it needs
// static storage because the fixture passes the array as a template argument.
constexpr char kClubShotsVariable[] = "OB2_CLUB_SHOTS";
// The emblem editor has a layout of its own beside the popup's, so both are put into the test
// folder. A test that opens a further popup needs its layout added here, since SetUp copies only
// the names in this list.
constexpr char const* kLayouts[] = {"_club_mark_modi_popup.xml", "_club_mark_modi_editor.xml", "_club_unreg_popup.xml",
                                    "_club_open_intro_popup.xml"};

// Collects the messages instead of opening a box, so a click on confirm returns at once and the
// test can compare what the user would have been told.
class CTestUnregPopup : public PClubUnregPopup {
public:
    std::vector<std::u16string> told;

protected:
    void Tell(const std::u16string& text) override { told.push_back(text); }
};

std::map<std::string, std::string> ClubImages()
{
    std::map<std::string, std::string> files;
    const std::filesystem::path root = TestSourceDir() / "data/sample/img/club";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".bmp")
            continue;
        // Binary mode keeps the picture bytes unchanged on platforms that translate line ends.
        std::ifstream in(e.path(), std::ios::binary);
        files["img/club/" + std::filesystem::relative(e.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

class club_Popups : public TGrabSuite<kClubShotsVariable>, protected ScriptedModalLoop {
protected:
    // The folder comes before the root pane, so layouts and pictures are in place when a popup is
    // created. The club model is a singleton shared by the tests, hence the reset to a known state
    // before each one.
    void SetUp() override
    {
        std::map<std::string, std::string> files = ClubImages();
        for (char const* name : kLayouts)
            files[std::string("xml/") + name] = ReadSampleLayout(name);
        AddSamplePictures(files);
        folder = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        SetClientConnectionForTesting(&connection);
        model().Reset(false, false);
    }
    // Undoes SetUp while the fixture still exists: the client connection points at a member of
    // this object and must be cleared before that member dies. The panes are deleted before the
    // folder that served their files.
    void TearDown() override
    {
        SetModalLoop({});
        model().Reset(false, false);
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        folder.reset();
    }
    static CClubManager_Client& model() { return *CClubManager_Client::GetInstance(); }
    // Gives "?" when the pane is null, the child is missing or it is not a text control, so a
    // wrong layout shows up as a failed comparison instead of a crash and stays distinct from a
    // control whose text is empty.
    static std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        return t ? t->GetText() : u"?";
    }
    // Both the output folder and an X display are needed; with either missing the picture checks
    // are skipped and the rest of each test still runs.
    static bool Shooting() { return std::getenv(kClubShotsVariable) && std::getenv("DISPLAY"); }
    // Tesseract's reading of the last grab (kor+eng), blanks removed.
    static std::string Read(const char* name)
    {
        const char* dir = std::getenv(kClubShotsVariable);
        if (!Shooting())
            return {};
        // The popup alone (the backdrop trimmed), enlarged, light text on
        // dark turned dark on light: what Tesseract reads best.
        const std::string shot = (std::filesystem::path(dir) / name).string();
        const std::string prepared = shot + ".ocr.png";
        // The tr at the end removes spaces and line ends, so expected strings must be written
        // without blanks. Only the prepared copy is deleted, whatever tesseract returned; the
        // grabbed picture stays in the folder.
        const std::string command = "convert '" + shot + "' -fuzz 5% -trim +repage -resize 300% -colorspace Gray -negate '" +
                                    prepared + "' && OMP_THREAD_LIMIT=1 tesseract '" + prepared +
                                    "' - -l kor+eng --psm 11 2>/dev/null | tr -d ' \\n'; rm -f '" + prepared + "'";
        std::string out;
        if (std::FILE* p = popen(command.c_str(), "r")) {
            char buf[256];
            // The text arrives in pieces of at most 255 bytes, which may split a multi-byte
            // syllable; appending them all before any search puts it together again.
            while (std::fgets(buf, sizeof buf, p))
                out += buf;
            pclose(p);
        }
        return out;
    }
    std::unique_ptr<TextTestRegion> folder;
    CPaneMan* pm = nullptr;
    CSentRecorder connection;
};

// Path of a control inside the emblem editor, outermost index first: the next-mark button is {2,
// 5}. The popup's own buttons use a path of one index, such as {3} for OK.
ZRef<CPaneID> Editor(int child) { return CPaneID::Make({kMarkModiEditor, child}); }

} // namespace

TEST_F(club_Popups, EmblemPartsWrapRound)
{
    struct Case
    {
        int value, d, count, expected;
    };
    // Both ends and the steps between: 14 + 1 in a set of 15 gives 0, and 0 - 1 in a set of 10
    // gives 9. The second needs care because the C++ remainder of -1 by 10 is -1, not 9.
    const Case cases[] = {{14, 1, 15, 0}, {0, -1, 10, 9}, {5, -1, 6, 4}, {5, 1, 6, 0}, {0, 1, 15, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(StepClubEmblemPart(c.value, c.d, c.count), c.expected) << c.value << " " << c.d;
}

TEST_F(club_Popups, EmblemPopupStepsTheModelsSelectionAndEndsWithItsButton)
{
    // My club's emblem: mark 15 (value 14), background 1 (value 0),
    // insignia value 9 from the server, held to the set.
    Club::SClubInfo club;
    club.clubId = 3;
    club.mark[0] = 14;
    club.mark[1] = 0;
    // Outside the six insignia colours on purpose: the popup must start from 5, the last valid
    // value, shown as number 6.
    club.mark[2] = 9;
    model().StoreClub(club);
    model().SetMyClubId(3);
    model().SetMyGrade(1, false);

    InstallModalLoop();
    PClubMarkModiPopup* popup = nullptr;
    // Queued before the popup is opened, because RunClubMarkModiPopup does not return until the
    // popup ends; the steps run from within its modal loop and have to press a closing button
    // themselves.
    Then([&] {
        popup = FindTopmost<PClubMarkModiPopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        CPane* editor = popup->GetChildByIndex(kMarkModiEditor);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(Text(popup, kMarkModiTitle), u"클럽마크를 선택해 주세요.");
        EXPECT_EQ(Text(editor, kMarkEdLabel1), u"마크캐릭터");
        EXPECT_EQ(Text(editor, kMarkEdLabel2), u"마크배경");
        EXPECT_EQ(Text(editor, kMarkEdLabel3), u"휘장색상");
        EXPECT_EQ(Text(editor, kMarkEdMarkName), u"마크_15");
        EXPECT_EQ(Text(editor, kMarkEdInsigniaName), u"휘장_6") << "an insignia above 0-5 is held to the last";
        EXPECT_EQ(popup->Names(0).size(), 15u);
        EXPECT_EQ(popup->Names(1).size(), 10u);
        EXPECT_EQ(popup->Names(2).size(), 6u);
        GrabRoot("club_mark_modi.png");
        // Next on mark 15 shows mark 1; previous on background 1 shows 10.
        popup->OnChildBtnClicked(Editor(kMarkEdMarkNext).get(), 0);
        popup->OnChildBtnClicked(Editor(kMarkEdBgPrev).get(), 0);
        // Values count from 0 while names and picture files count from 1: the mark goes 14 to 0
        // and shows 1, the background 0 to 9 and shows 10, the insignia 5 to 4 and shows 5.
        popup->OnChildBtnClicked(Editor(kMarkEdInsigniaPrev).get(), 0);
        EXPECT_EQ(Text(editor, kMarkEdMarkName), u"마크_1");
        EXPECT_EQ(Text(editor, kMarkEdBgName), u"배경_10");
        EXPECT_EQ(Text(editor, kMarkEdInsigniaName), u"휘장_5");
        EXPECT_EQ(editor->GetChildByIndex(kMarkEdBgImage)->GetBkImagePath(), u"club\\new\\mark\\club_mark_bg10.tga");
        EXPECT_EQ(editor->GetChildByIndex(kMarkEdMarkImage)->GetBkImagePath(), u"club\\new\\mark\\club_mark1.tga");
        EXPECT_EQ(editor->GetChildByIndex(kMarkEdInsigniaImage)->GetBkImagePath(), u"club\\new\\insignia_5.tga");
        ZRef<CPaneID> ok = CPaneID::Make({kMarkModiOk});
        popup->OnChildBtnClicked(ok.get(), 0);
    });
    EXPECT_EQ(RunClubMarkModiPopup(), kMarkModiOk);
    // The selection is read from the model after the popup is gone, as its opener would do. The
    // insignia at 4 proves that the step started from the held value 5 and not from the server's
    // 9, which would have led to 8.
    EXPECT_EQ(model().Draft().mark, 0);
    EXPECT_EQ(model().Draft().markBg, 9);
    EXPECT_EQ(model().Draft().insignia, 4);
    if (Shooting()) {
        const std::string text = Read("club_mark_modi.png");
        EXPECT_NE(text.find("클럽마크를선택해주세요"), std::string::npos) << text;
        EXPECT_NE(text.find("마크캐릭터"), std::string::npos) << text;
    }
}

TEST_F(club_Popups, EmblemPopupWithoutAClubShowsNothingUntilAStep)
{
    // A draft value without an own club: the popup opens with name and picture empty, yet the
    // first step works from this 3, giving value 2 and the name with number 3.
    model().Draft().mark = 3;
    InstallModalLoop();
    Then([&] {
        auto* popup = FindTopmost<PClubMarkModiPopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        CPane* editor = popup->GetChildByIndex(kMarkModiEditor);
        EXPECT_EQ(Text(editor, kMarkEdMarkName), u"");
        EXPECT_EQ(editor->GetChildByIndex(kMarkEdMarkImage)->GetBkImagePath(), u"");
        popup->OnChildBtnClicked(Editor(kMarkEdMarkPrev).get(), 0);
        EXPECT_EQ(Text(editor, kMarkEdMarkName), u"마크_3");
        ZRef<CPaneID> cancel = CPaneID::Make({kMarkModiCancel});
        popup->OnChildBtnClicked(cancel.get(), 0);
    });
    EXPECT_EQ(RunClubMarkModiPopup(), kMarkModiCancel);
    // Cancel does not put the old value back: the draft stays at 2 although it was 3 on opening.
    // The returned button is what tells the opener whether to use the selection.
    EXPECT_EQ(model().Draft().mark, 2);
}

TEST_F(club_Popups, DissolutionNeedsTheExactWord)
{
    struct Case
    {
        const char16_t* typed;
        bool sends;
    };
    // The comparison is exact: a trailing space or only the first half of the word is refused just
    // like an empty edit.
    const Case cases[] = {{u"지금해체", true}, {u"지금해체 ", false}, {u"", false}, {u"지금", false}};
    for (const Case& c : cases) {
        // The recorder belongs to the fixture and outlives each case, so messages of the case
        // before would spoil the counts below.
        connection.sent.clear();
        // This popup is not modal, so it is created directly and needs no scripted loop. The
        // reference held here keeps it readable after the click has closed it.
        ZRef<CTestUnregPopup> popup = new CTestUnregPopup();
        ASSERT_TRUE(popup->Create());
        EXPECT_EQ(Text(popup.get(), kUnregTitle), u"클럽 해체");
        EXPECT_EQ(Text(popup.get(), kUnregText), u"클럽 해체를 원하시면  '지금해체'를 입력하세요.");
        auto* edit = dynamic_cast<CEditCtrl*>(popup->GetChildByIndex(kUnregWord));
        ASSERT_NE(edit, nullptr);
        edit->SetText(c.typed, 0);
        if (c.sends)
            GrabRoot("club_unreg.png");
        ZRef<CPaneID> confirm = CPaneID::Make({kUnregConfirm});
        // The click counts as handled, with result 1, whether or not the word matched.
        EXPECT_EQ(popup->OnChildBtnClicked(confirm.get(), 0), 1);
        if (c.sends) {
            ASSERT_EQ(connection.sent.size(), 1u);
            EXPECT_EQ(connection.sent[0].id, 256);
            // The request carries no fields, neither the typed word nor a club id; the word is
            // checked on the client alone.
            EXPECT_TRUE(connection.sent[0].fields.empty());
            EXPECT_TRUE(popup->told.empty());
        } else {
            EXPECT_TRUE(connection.sent.empty()) << "case " << (&c - cases);
            EXPECT_EQ(popup->told, (std::vector<std::u16string> {u"해체가 취소되었습니다."}));
        }
        EXPECT_EQ(popup->GetParent(), nullptr) << "closed either way";
    }
    const std::string text = Read("club_unreg.png");
    if (Shooting())
        EXPECT_NE(text.find("클럽해체클럽해체를원하시면"), std::string::npos) << text;

    // Cancel closes the popup without sending anything, even though no word was typed.
    ZRef<CTestUnregPopup> popup = new CTestUnregPopup();
    ASSERT_TRUE(popup->Create());
    ZRef<CPaneID> cancel = CPaneID::Make({kUnregCancel});
    popup->OnChildBtnClicked(cancel.get(), 0);
    EXPECT_EQ(popup->GetParent(), nullptr);
    EXPECT_TRUE(connection.sent.empty());
}

// The word typed as a user types it, through the input method's commit
// into the popup's edit on its sample layout (which must take four
// syllables), sends the dissolution.
TEST_F(club_Popups, DissolutionWordTypedThroughTheInputMethod)
{
    // The input method's state is global, so it is reset before and after the test to keep a
    // composition from leaking into another one.
    platform::ImeResetForTesting();
    ZRef<CTestUnregPopup> popup = new CTestUnregPopup();
    ASSERT_TRUE(popup->Create());
    auto* edit = dynamic_cast<CEditCtrl*>(popup->GetChildByIndex(kUnregWord));
    ASSERT_NE(edit, nullptr);
    CImeManager* ime = CImeManager::GetInstance();
    ime->SetNation(0);
    // The messages below go to the pane manager and not to the edit, so the edit must hold the
    // focus to receive them.
    edit->SetFocus();
    for (const platform::SImeMessage& m : platform::ImeFromCommit(u"지금해체"))
        pm->OnWindowMessage(m.message, m.wParam, m.lParam);
    // Checked before confirming, so that an edit cutting the word short is told apart from a
    // failing comparison in the popup.
    EXPECT_EQ(edit->GetText(), u"지금해체");
    ZRef<CPaneID> confirm = CPaneID::Make({kUnregConfirm});
    popup->OnChildBtnClicked(confirm.get(), 0);
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, 256);
    delete CImeManager::Published();
    platform::ImeResetForTesting();
}

// The introduction: the own club's text offered, a paste cut to 150
// characters with the counter following, the refusals (nothing left, a
// '<') keeping the popup open, back keeping the trimmed text in the draft,
// next ending with 5 once the text passes.
TEST_F(club_Popups, IntroductionCutsAtItsLimitRefusesAndEndsWithItsButton)
{
    Club::SClubInfo club;
    club.clubId = 3;
    club.introduction = u"함께 뛰는 클럽입니다.";
    model().StoreClub(club);
    model().SetMyClubId(3);
    model().SetMyGrade(1, false);
    std::vector<std::u16string> told;
    SClubLobbyServices& services = ClubLobbyServices();
    // The services object is shared, and the replacement captures the local vector by reference;
    // the original is kept here and restored at the end so that no later call reaches a dead
    // vector.
    const auto tell = services.tell;
    services.tell = [&](const std::u16string& text) { told.push_back(text); };
    const auto press = [](PClubOpenIntroPopup* popup, int button) {
        ZRef<CPaneID> id = CPaneID::Make({button});
        popup->OnChildBtnClicked(id.get(), 0);
    };

    InstallModalLoop();
    Then([&] {
        auto* popup = FindTopmost<PClubOpenIntroPopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        auto* edit = popup->GetChild<CEditCtrl>(kIntroEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(Text(popup, kIntroTitle), u"클럽 소개 글을 입력해 주세요.");
        EXPECT_EQ(edit->GetText(), u"함께 뛰는 클럽입니다.") << "the own club's introduction";
        // The counter includes blanks and punctuation: the nine syllables, two spaces and the full
        // stop make 12.
        EXPECT_EQ(Text(popup, kIntroCounter), u"모든 클럽 목록에 공지할 클럽 소개 글을 설정합니다. (12/150자)");
        // The opener's captions: the confirming button's first.
        auto* next = popup->GetChild<CBtnCtrl>(kIntroNext);
        auto* back = popup->GetChild<CBtnCtrl>(kIntroBack);
        ASSERT_TRUE(next && back);
        EXPECT_EQ(next->GetText(), u"다음  ▶");
        EXPECT_EQ(back->GetText(), u"◀  이전");
        GrabRoot("club_open_intro.png");
        ZRef<CPaneID> changed = CPaneID::Make({kIntroEdit});
        // Exactly at the limit nothing is lost, while 200 characters lose their last 50. The
        // change handler is called by hand after each SetText, standing in for the notification
        // that typing would cause.
        for (const std::size_t length : {150u, 200u}) {
            edit->SetText(std::u16string(length, u'가'), 0);
            popup->OnChildTextChanged(changed.get(), 0);
            EXPECT_EQ(edit->GetText().size(), 150u) << length;
        }
        EXPECT_EQ(Text(popup, kIntroCounter), u"모든 클럽 목록에 공지할 클럽 소개 글을 설정합니다. (150/150자)");
        // Refused: the popup stays.
        edit->SetText(u" \t\r\n ", 0);
        press(popup, kIntroNext);
        edit->SetText(u"우리 <b>클럽</b>", 0);
        press(popup, kIntroNext);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[0], u"클럽 소개를 작성해 주세요.");
        // The typed character is the ASCII '<', but the message shows its full-width form, so the
        // two must not be compared as equal.
        EXPECT_EQ(told[1], u"[＜] 는 사용할 수 없는 단어입니다.");
        // Only the outer blanks go; the one between the words stays. That the popup still reacts
        // here also shows that the two refusals left it open.
        edit->SetText(u"  새 소개  ", 0);
        press(popup, kIntroBack);
    });
    EXPECT_EQ(RunClubOpenIntroPopup(kClubWizardNext, kClubWizardBack), kIntroBack);
    EXPECT_EQ(ToU16String(model().Draft().introduction), u"새 소개") << "back keeps the trimmed text";

    // Forgets the own club stored above, so the popup has to take its text from the draft.
    model().Reset(false, false);
    model().Draft().introduction = u"처음 소개";
    Then([&] {
        auto* popup = FindTopmost<PClubOpenIntroPopup>(pm->GetRoot(), true);
        ASSERT_NE(popup, nullptr);
        auto* edit = popup->GetChild<CEditCtrl>(kIntroEdit);
        EXPECT_EQ(edit->GetText(), u"처음 소개") << "without a club the draft's own";
        edit->SetText(std::u16string(150, u'나'), 0);
        press(popup, kIntroNext);
    });
    EXPECT_EQ(RunClubOpenIntroPopup(kClubOk, kClubCancel), kIntroNext);
    // Next stores the text as well: the draft held 5 characters on opening and now holds the 150
    // typed ones.
    EXPECT_EQ(model().Draft().introduction.GetLength(), 150);
    // The count is still the two refusals from the first run, so neither back nor the accepted
    // text raised a message.
    EXPECT_EQ(told.size(), 2u) << "150 characters pass";
    services.tell = tell;
    if (Shooting()) {
        const std::string text = Read("club_open_intro.png");
        EXPECT_NE(text.find("클럽소개글을입력해주세요"), std::string::npos) << text;
    }
}
