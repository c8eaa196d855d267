#pragma once
// The club leaders' dialogs: the invitation of a user into the club (from
// the user menu with the user known, or from the management page with the
// name typed), and the club league's opening with its three stepped
// numeric fields (the entry fee, the application period, the duration).
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

constexpr char16_t kClubInviteLayout[] = u"xml\\_club_invite_popup.xml";
constexpr char16_t kClubLeagueOpenLayout[] = u"xml\\_club_league_open_popup.xml";
constexpr std::uint16_t kClubInviteRequest = 253;
constexpr std::uint16_t kClubLeagueOpenRequest = 265;
constexpr std::uint16_t kClubLeagueOpenReply = 317;
constexpr int kClubLeagueOpenWaitMs = 600000;

enum : int { kInviteBack = 0, kInviteOk = 1, kInviteCancel = 2, kInviteName = 3, kInviteCaption1 = 4, kInviteCaption2 = 5 };

class PClubInvitePopup : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    PClubInvitePopup();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The user menu's target: the name shown and locked, the ids sent.
    void SetTarget(std::uint32_t account, std::uint32_t character, const std::u16string& name);
    std::uint32_t TargetAccount() const { return m_account; }
    std::uint32_t TargetCharacter() const { return m_character; }

private:
    std::uint32_t m_account = 0, m_character = 0;
};

// Opens the invitation over the screen; with a target (non-zero ids) its
// name box is filled and locked. False when the layout is missing.
bool ShowClubInvitePopup(std::uint32_t account = 0, std::uint32_t character = 0, const std::u16string& name = {});

// One numeric field: label (0), value box (1), plus (2), minus (3), unit
// (4), range hint (5).
enum : int { kOpenCheckLabel = 0, kOpenCheckValue = 1, kOpenCheckPlus = 2, kOpenCheckMinus = 3, kOpenCheckUnit = 4, kOpenCheckHint = 5 };

class PClubLeagueOpenCheck : public CInrCtrl {
public:
    void Setup(const std::u16string& label, const std::u16string& unit, const std::u16string& hint, std::int32_t step,
               std::int32_t minimum, std::int32_t maximum);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildTextChanged(CPaneID* id, std::intptr_t param) override;
    // The box's digits as one number (others dropped; more than ten digits
    // give -1).
    std::int32_t GetValue() const;
    // The value plus d, held to the range, written back.
    void Step(std::int32_t d);
    // True when the value is on the step and in the range; else the
    // matching message is shown.
    bool Validate() const;
    void SetValueText(const std::u16string& text);

private:
    std::u16string m_label, m_unit, m_hint;
    std::int32_t m_step = 1, m_min = 0, m_max = 0;
    bool m_rewriting = false;
};

enum : int {
    kLeagueOpenBack = 0, kLeagueOpenTitle = 1, kLeagueOpenText = 2, kLeagueOpenFee = 3, kLeagueOpenApply = 4,
    kLeagueOpenDays = 5, kLeagueOpenCondition = 6, kLeagueOpenQuestion = 7, kLeagueOpenOk = 8, kLeagueOpenCancel = 9
};
// The fields' steps and ranges.
constexpr std::int32_t kLeagueFeeStep = 500, kLeagueFeeMin = 1000, kLeagueFeeMax = 30000;
constexpr std::int32_t kLeagueApplyStep = 1, kLeagueApplyMin = 1, kLeagueApplyMax = 200;
constexpr std::int32_t kLeagueDaysStep = 1, kLeagueDaysMin = 3, kLeagueDaysMax = 30;
constexpr int kLeagueMinPlayers = 4;

class PClubLeagueOpenPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<COBDialog>>>;

public:
    PClubLeagueOpenPopup();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PClubLeagueOpenCheck* Field(int child) { return GetChild<PClubLeagueOpenCheck>(child); }
};

// Runs the opening dialog modally; the code it ended with (-1 when the
// layout is missing).
int RunClubLeagueOpenPopup();
