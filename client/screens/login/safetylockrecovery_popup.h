#pragma once
// The safety-lock password recovery popups: the choice of the identity
// check, the phone number form (the server then texts a code) and the code
// form, which the handler of message 180 opens when the code was sent.
// Typed numbers and codes are wiped from the fields when a popup closes.
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/templates.h"

#include <string>

class CInPacket;
class CEditCtrl;
class CSelCtrl;

constexpr char16_t kFindPasswordLayout[] = u"xml\\_safetylock_find_password.xml";
constexpr char16_t kPhoneNumberLayout[] = u"xml\\_safetylock_phonenum.xml";
constexpr char16_t kPhoneAuthCodeLayout[] = u"xml\\_safetylock_phone_authnum.xml";

// The choice popup's children.
enum : int {
    kFindImage = 0,
    kFindDescription = 1,
    kFindOk = 2,
    kFindCancel = 3,
    kFindMethodList = 4,
};
// The phone number popup's children.
enum : int {
    kPhoneImage = 0,
    kPhoneCarrierList = 1,
    kPhoneDescription = 2,
    kPhoneOk = 3,
    kPhoneCancel = 4,
    kPhoneCarrierLabel = 5,
    kPhoneNumberLabel = 6,
    kPhoneFirstPart = 7, // 7, 8 and 9: the number's three parts
    kPhoneParts = 3,
};
// The code popup's children.
enum : int {
    kCodeImage = 0,
    kCodeDescription = 1,
    kCodeLabel = 2,
    kCodeField = 3,
    kCodeOk = 4,
    kCodeCancel = 5,
};
// The list rows' text child.
constexpr int kRowText = 1;
// Message 180's kind for a completed reset; with result 1 it closes the
// choice popup.
constexpr int kLockResetComplete = 13;

// The popups' base: the list rows get their record's text, and the fields
// are emptied when the popup closes.
template <class T>
class TSafetyLockRecoveryPopup : public TPartedInitPane<TShadowPane<TClosePane<COBDialog>>> {
public:
    using TPartedInitPane::TPartedInitPane;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
};

class PSafetyLockFindPassword : public TSafetyLockRecoveryPopup<PSafetyLockFindPassword> {
public:
    PSafetyLockFindPassword();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
};

class PSafetyLockPhoneNum : public TSafetyLockRecoveryPopup<PSafetyLockPhoneNum> {
public:
    PSafetyLockPhoneNum();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
};

class PSafetyLockPhoneAuthNum : public TSafetyLockRecoveryPopup<PSafetyLockPhoneAuthNum> {
public:
    PSafetyLockPhoneAuthNum();
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
};

// Reads kind and result of message 180 without moving the packet; false
// when they are not there.
bool PeekSafetyLockAnswer(CInPacket& packet, int& kind, int& result);

// Lets the handler of message 180 open the code popup (kind 6 without an
// error) and keeps the rest of its behaviour.
void InstallSafetyLockCodePopup();
