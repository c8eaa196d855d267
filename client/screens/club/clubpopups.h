#pragma once
// The club master's popups: the emblem change, which steps the mark
// character, the mark background and the insignia colour through their
// sets in the club model's emblem selection and ends with the button that
// closed it (the club management screen sends the change), and the
// dissolution, which sends message 256 once the user typed the word.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr char16_t kClubMarkModiLayout[] = u"xml\\_club_mark_modi_popup.xml";
constexpr char16_t kClubUnregLayout[] = u"xml\\_club_unreg_popup.xml";

// The emblem popup's children and those of its editor.
enum : int { kMarkModiTitle = 1, kMarkModiEditor = 2, kMarkModiOk = 3, kMarkModiCancel = 4 };
enum : int {
    kMarkEdInsigniaImage = 0, kMarkEdLabel1 = 1, kMarkEdLabel2 = 2, kMarkEdLabel3 = 3, kMarkEdMarkPrev = 4,
    kMarkEdMarkNext = 5, kMarkEdMarkName = 6, kMarkEdBgPrev = 7, kMarkEdBgNext = 8, kMarkEdBgName = 9,
    kMarkEdInsigniaPrev = 10, kMarkEdInsigniaNext = 11, kMarkEdInsigniaName = 12, kMarkEdBgImage = 13,
    kMarkEdMarkImage = 14
};
// The three parts' set sizes: mark characters, backgrounds, insignia
// colours.
constexpr int kClubMarkCount = 15, kClubMarkBgCount = 10, kClubInsigniaCount = 6;

// Steps a part's value by d within 0..count-1, wrapping at both ends.
int StepClubEmblemPart(int value, int d, int count);

class PClubMarkModiPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PClubMarkModiPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // 0 the mark character, 1 the background, 2 the insignia colour.
    void Step(int part, int d);
    const std::vector<std::u16string>& Names(int part) const { return m_names[part]; }

private:
    void ShowPart(int part);
    std::vector<std::u16string> m_names[3];
};

enum : int { kUnregBackdrop = 0, kUnregConfirm = 1, kUnregCancel = 2, kUnregWord = 3, kUnregTitle = 4, kUnregText = 5 };
constexpr std::uint16_t kClubDissolveRequest = 256;
constexpr char16_t kClubDissolveWord[] = u"지금해체";

class PClubUnregPopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubUnregPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

protected:
    // The "cancelled" box; tests replace it.
    virtual void Tell(const std::u16string& text);
};

// Open the popups over the screen: the emblem popup modally (the index of
// the button that closed it, -1 when closed or missing), the dissolution
// popup as a plain popup (false when its layout is missing).
// The club's introduction: typed in an edit of at most 150 characters
// (a longer paste is cut), counted below the title; back ends with 4
// (the text kept in the club model's draft), next with 5 once the text
// passes the checks (not empty, no banned word, no '<'). The club
// management screen and the opening of a club run it.
constexpr char16_t kClubOpenIntroLayout[] = u"xml\\_club_open_intro_popup.xml";
constexpr int kClubIntroMaxChars = 150;
enum : int { kIntroTitle = 1, kIntroCounter = 2, kIntroEdit = 3, kIntroBack = 4, kIntroNext = 5 };

class PClubOpenIntroPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PClubOpenIntroPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    // The captions of the confirming button 5 (first) and of button 4
    // (second); with swap the two trade places first.
    void SetButtonCaptions(const std::u16string& first, const std::u16string& second, bool swap);

private:
    void ShowCount();
};

// The club's main-screen skin: stepped through the seven skins (wrapping)
// over a preview of the club's honours board, insignia, league and league
// tour in that skin. Mode 1 opens a club (the draft's emblem and name, the
// cost note), mode 0 changes the own club's skin (the draft taken from the
// club first). Buttons 10 and 11 end it with 10 and 11.
constexpr char16_t kClubOpenSkinLayout[] = u"xml\\_club_open_skin_popup.xml";
enum : int {
    kSkinPopupTitle = 1, kSkinPopupCost = 2, kSkinPopupPreview = 3, kSkinPopupLeague = 4, kSkinPopupInsignia = 5,
    kSkinPopupDown = 7, kSkinPopupUp = 8, kSkinPopupName = 9, kSkinPopupFirst = 10, kSkinPopupSecond = 11,
    kSkinPopupTour = 12
};
// Opening a club: the manager level and the LP it costs, both waived while
// feature 27 is on; the members a club holds.
constexpr int kClubOpenLevel = 50, kClubOpenCost = 200000, kClubOpenMaxMembers = 100;
constexpr int kClubOpenFreeFeature = 27;

class PClubOpenSkinPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    explicit PClubOpenSkinPopup(int mode);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The captions of the confirming button 11 (first) and of button 10
    // (second); with swap the two trade places first.
    void SetButtonCaptions(const std::u16string& first, const std::u16string& second, bool swap);
    void Step(int d);

private:
    void ShowSkin();
    int m_mode;
};

// An emblem part's name and picture in an emblem selector (the mark
// character 0, the background 1, the insignia colour 2, from the club
// model's draft), and the names of a part's values.
void ShowClubEmblemPart(CPane* editor, int part, const std::vector<std::u16string>& names, int insigniaSize);
std::vector<std::u16string> ClubEmblemNames(int part);

// The first step of opening a club: what a club is and what it takes; open
// (4) checks the manager's level, his grade and his LP, and a failure
// closes the popup (-1) after its box.
constexpr char16_t kClubOpenInfoLayout[] = u"xml\\_club_open_info_popup.xml";
enum : int { kOpenInfoTitle = 1, kOpenInfoText = 2, kOpenInfoQuestion = 3, kOpenInfoOpen = 4, kOpenInfoCancel = 5 };

class PClubOpenInfoPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PClubOpenInfoPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};
// The first failing check of opening a club, empty when all pass.
std::u16string ClubOpenRefusal(int managerLevel, std::int32_t grade, std::int64_t lp, bool free);

// The second step: the club's name (at most 14 characters) and its emblem.
// Next (6) checks the name here, then asks the server (236), whose answer
// (288) ends the popup; back (5) keeps the trimmed name.
constexpr char16_t kClubOpenNameMarkLayout[] = u"xml\\_club_open_namemark_popup.xml";
enum : int { kNameMarkTitle = 1, kNameMarkLabel = 2, kNameMarkEdit = 3, kNameMarkSelector = 4, kNameMarkBack = 5, kNameMarkNext = 6 };
constexpr std::uint16_t kClubNameCheckRequest = 236;
constexpr std::uint16_t kClubNameCheckReply = 288;
constexpr int kClubNameMaxChars = 14;

class PClubOpenNameMarkPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PClubOpenNameMarkPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;

private:
    std::vector<std::u16string> m_names[3];
};

// The four steps run one after the other as their buttons lead: the last
// step's result (11 when the club is to be made), or the result that
// ended the wizard.
int RunClubOpenWizard();

// Two buttons' captions, with swap their horizontal places exchanged first.
void SetClubPopupButtons(CPane* a, CPane* b, const std::u16string& first, const std::u16string& second, bool swap);

int RunClubMarkModiPopup();
// The introduction popup, modal, with the captions of its confirming and
// its other button: its result, -1 when it could not open.
int RunClubOpenIntroPopup(const std::u16string& confirm, const std::u16string& other);
// The skin popup, modal, in that mode, with the captions of its confirming
// and its other button: its result, -1 when it could not open.
int RunClubOpenSkinPopup(int mode, const std::u16string& confirm, const std::u16string& other);
// The captions the wizard and the club management give the two popups.
constexpr char16_t kClubWizardNext[] = u"다음  ▶", kClubWizardBack[] = u"◀  이전", kClubDone[] = u"완료",
                   kClubOk[] = u"확인", kClubCancel[] = u"취소";
bool ShowClubUnregPopup();
