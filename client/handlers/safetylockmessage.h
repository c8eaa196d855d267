#pragma once
// Message 180, the safety-lock answers and server events: the state record
// goes into the safety-lock client, and the events that concern no open
// popup are told to the user here. The popups read the kind and the result
// again when the message is offered to the panes.
#include <cstdint>
#include <string>

class CClientSocket;
class CInPacket;

// What the handler reaches of screens that live elsewhere. The default
// shows the client's message box with one button, updates the current main
// screen and only logs the authentication-code popup, which the recovery
// screens install.
class ISafetyLockMessageUi
{
public:
    virtual ~ISafetyLockMessageUi() = default;
    virtual void ShowMessage(const std::u16string& text);
    // A text holding a password: never written to a log.
    virtual void ShowSecretMessage(const std::u16string& text);
    virtual void RefreshMainScreen();
    virtual void OpenAuthCodePopup();
};
// Null restores the default.
void SetSafetyLockMessageUi(ISafetyLockMessageUi* ui);

// Kinds of message 180 that the handler answers itself.
enum : std::uint8_t
{
    kSafetyLockActivated = 0,
    kSafetyLockPhoneSent = 6,
    kSafetyLockCodeChecked = 7,
    kSafetyLockReset = 8,
    kSafetyLockPasswordReset = 9,
    kSafetyLockFailuresReset = 14,
};
// The result that asks for the safety item.
constexpr std::uint8_t kSafetyLockNeedsItem = 109;

int OnSafetyLockMessage(CInPacket& in);
void RegisterSafetyLockHandler(CClientSocket& socket);
