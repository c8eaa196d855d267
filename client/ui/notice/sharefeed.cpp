/*
 * Drives a share in a web view: it builds the feed dialog's address, opens it and reads the result
 * from the addresses the view reports. Feed and log-out both return to the login-success page, so
 * switchAccount tells the two returns apart. SwitchAccount sets it; the next such return opens the
 * feed again through ShareFeed, which clears it, and the return after that is read as the post's
 * result.
 */
#include "client/ui/notice/sharefeed.h"

#include "platform/base/utf.h"
#include "platform/trace/trace.h"

std::u16string EscapeQueryValue(std::u16string const& value)
{
    static char const hex[] = "0123456789ABCDEF";
    std::u16string out;
    // Works on UTF-8 bytes, unsigned so that the shift below yields 0 to 15: '&' becomes %26 and
    // 'é' becomes %C3%A9.
    for (unsigned char c : platform::Utf16ToUtf8(value)) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == '_' || c == '~';
        if (keep) {
            out += static_cast<char16_t>(c);
        } else {
            out += u'%';
            out += static_cast<char16_t>(hex[c >> 4]);
            out += static_cast<char16_t>(hex[c & 15]);
        }
    }
    return out;
}

CFacebookShare::CFacebookShare(IWebView& view, SShareSettings settings) : m_view(view), m_settings(std::move(settings))
{
}

std::u16string CFacebookShare::FeedAddress() const
{
    // An index outside the array, such as -1 or 7, sends an empty picture value.
    std::u16string const& picture =
        pictureIndex >= 0 && pictureIndex < static_cast<int>(pictures.size()) ? pictures[pictureIndex][0] : u"";
    std::pair<char16_t const*, std::u16string> const keys[] = {
        {u"app_id", appId}, {u"link", link},       {u"picture", picture},
        {u"name", name},    {u"caption", caption}, {u"description", u" "},
        {u"redirect_uri", m_settings.loginSuccess}, {u"display", u"popup"},
    };
    std::u16string address = m_settings.feedHost + u"/dialog/feed";
    char16_t sep = u'?';
    for (auto const& [key, value] : keys) {
        address += sep;
        address += key;
        address += u'=';
        address += EscapeQueryValue(value);
        sep = u'&';
    }
    return address;
}

std::u16string CFacebookShare::LogoutAddress() const
{
    return m_settings.logoutPage + u"?result=1&next=" + EscapeQueryValue(m_settings.loginSuccess);
}

bool CFacebookShare::ShareFeed()
{
    switchAccount = 0;
    std::u16string address = FeedAddress();
    // Measured after escaping, where one Hangul syllable takes nine characters.
    if (address.size() > kMaxWebAddress) {
        TraceLine("share feed address too long: " + std::to_string(address.size()));
        return false;
    }
    return NavigateWebView(m_view, address);
}

void CFacebookShare::SwitchAccount()
{
    NavigateWebView(m_view, LogoutAddress());
    switchAccount = 1;
}

CFacebookShare::Outcome CFacebookShare::OnNavigate(std::u16string const& address)
{
    // Only the start is compared, since the result follows as query text.
    if (address.compare(0, m_settings.loginSuccess.size(), m_settings.loginSuccess) != 0)
        return Outcome::None;
    if (switchAccount) {
        ShareFeed();
        return Outcome::Reshared;
    }
    return address.find(u"post_id") != std::u16string::npos ? Outcome::Posted : Outcome::Cancelled;
}
