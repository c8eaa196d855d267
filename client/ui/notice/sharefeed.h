#pragma once
// The social share popup's page logic: the feed-dialog address, the
// switch-account log-out and what each reported navigation means.
#include "client/ui/notice/webview.h"

#include <array>
#include <string>


// Longest address the page control accepts.
constexpr size_t kMaxWebAddress = 2083;

// Each query value percent-encoded as UTF-8 (letters, digits and "-._~"
// kept), so a text holding '&' or '=' cannot add keys of its own.
std::u16string EscapeQueryValue(std::u16string const& value);

class CFacebookShare {
public:
    enum class Outcome { None, Reshared, Posted, Cancelled };

    CFacebookShare(IWebView& view, SShareSettings settings = WebPageSettings().share);

    // Builds the feed-dialog address and opens it; false (nothing opened)
    // when the escaped address would be longer than kMaxWebAddress.
    bool ShareFeed();
    // The switch-account button: log out, then the feed again once the
    // login-success page comes back.
    void SwitchAccount();
    Outcome OnNavigate(std::u16string const& address);

    std::u16string FeedAddress() const;
    IWebView& View() const { return m_view; }
    std::u16string LogoutAddress() const;

    std::u16string appId, link, name, caption;
    int pictureIndex = 0;  // 0..6
    std::array<std::array<std::u16string, 3>, 7> pictures;
    int switchAccount = 0;

private:
    IWebView& m_view;
    SShareSettings m_settings;
};

// Shown when the post was made.
inline constexpr char16_t kSharedMessage[] = u"페이스북에 글을 공유하였습니다.";
inline constexpr char16_t kShareHint[] =
    u"<font color='lightblue'>  - 공용PC에서는 로그인 상태 유지를 설정하지 마세요.\n  - 옵션창에서 페이스북을 로그아웃 할 "
    u"수 있습니다.</font>";
