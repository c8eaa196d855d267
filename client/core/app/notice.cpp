// The start-up notice: download or file, HTML to markup, end-marker rule.
#include "client/core/app/notice.h"

#include "client/core/app/apppath.h"
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "platform/base/codepage.h"
#include "platform/base/utf_codec.h"
#include "platform/inet/urlrequest.h"


namespace {

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

template <class S>
void TrimBlanks(S& text)
{
    constexpr char kBlanks[] = " \t\r\n";
    auto isBlank = [&](auto c) {
        for (char b : std::string_view(kBlanks))
            if (c == static_cast<decltype(c)>(b))
                return true;
        return false;
    };
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    size_t lead = 0;
    while (lead < text.size() && isBlank(text[lead]))
        ++lead;
    text.erase(0, lead);
}

// The colour after '#': the strongest of the three pairs picks pure red,
// dark green or pure blue; no clear winner reads as dark grey.
std::u16string_view SnapColour(std::u16string_view rgb)
{
    auto r = rgb.substr(0, 2), g = rgb.substr(2, 2), b = rgb.substr(4, 2);
    if (r > g && r > b)
        return u"ff0000";
    if (g > r && g > b)
        return u"008000";
    if (b > r && b > g)
        return u"0000ff";
    return u"333333";
}

// Stores the converted text; true when it ended with the marker (the
// stored text then has every marker removed).
bool StoreNotice(std::u16string const& converted, FNoticeStore const& store)
{
    if (converted.empty())
        return false;
    store(converted);
    if (converted.size() < kNoticeEnd.size() ||
        std::u16string_view(converted).substr(converted.size() - kNoticeEnd.size()) != kNoticeEnd)
        return false;
    std::u16string text = converted;
    ReplaceAll(text, kNoticeEnd, u"");
    store(text);
    return true;
}

bool FetchNoticeOnce(SNoticeSettings const& settings, FNoticeStore const& store)
{
    std::string bytes;
    platform::SUrlRequestLimits limits{settings.connectTimeoutMs, settings.totalTimeoutMs};
    if (!platform::FetchUrl(settings.address, settings.agent, settings.maxBytes, bytes, limits))
        return false;
    // The answer is taken as a zero-terminated narrow string.
    bytes.resize(std::string(bytes.c_str()).size());
    TrimBlanks(bytes);
    std::u16string wide;
    if (!bytes.empty()) {
        int n = MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
        if (n > 0) {
            wide.resize(static_cast<size_t>(n));
            MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
        }
    }
    return StoreNotice(ConvertNoticeHtml(std::move(wide)), store);
}

} // namespace

SNoticeSettings& NoticeSettings()
{
    static SNoticeSettings settings;
    return settings;
}

void CollectXmlText(ZXmlDocument const& document, int node, std::u16string& text)
{
    // The tree is walked without recursion: a deeply nested notice costs
    // no stack.
    int const top = node < 0 ? -1 : document.At(node).parent;
    while (node >= 0) {
        auto const& n = document.At(node);
        if (n.kind == ZXmlDocument::kText) {
            text += n.name;
            text += u' ';
        } else if (n.firstChild >= 0) {
            node = n.firstChild;
            continue;
        }
        while (node >= 0 && document.At(node).next < 0) {
            node = document.At(node).parent;
            if (node == top)
                return;
        }
        if (node >= 0)
            node = document.At(node).next;
    }
}

std::u16string ConvertNoticeHtml(std::u16string html)
{
    ReplaceAll(html, u"</DIV>", u"\n</DIV>");
    ReplaceAll(html, u"</div>", u"\n</div>");

    // A '#' with fewer than six characters after it names no colour.
    for (size_t hash = html.find(u'#'); hash != std::u16string::npos; hash = html.find(u'#', hash + 1)) {
        if (html.size() - hash - 1 < 6)
            break;
        std::u16string const colour = html.substr(hash + 1, 6);
        ReplaceAll(html, colour, SnapColour(colour));
    }

    ReplaceAll(html, u"<BR><BR>", u"\n \n");
    ReplaceAll(html, u"<br><br>", u"\n \n");
    ReplaceAll(html, u"<BR>", u"\n");
    ReplaceAll(html, u"<br>", u"\n");

    static constexpr std::u16string_view kFonts[][2] = {
        {u"<FONT color=#ff0000>", u"REDSTART"},   {u"<FONT color=#008000>", u"GREENSTART"},
        {u"<FONT color=#0000ff>", u"BLUESTART"},  {u"<FONT color=#333333>", u"BLACKSTART"},
        {u"<FONT size=3>", u"BLACKSTART"},        {u"</FONT>", u"COLOREND"},
        {u"<font color=#ff0000>", u"REDSTART"},   {u"<font color=#008000>", u"GREENSTART"},
        {u"<font color=#0000ff>", u"BLUESTART"},  {u"<font color=#333333>", u"BLACKSTART"},
        {u"<font size=3>", u"BLACKSTART"},        {u"</font>", u"COLOREND"},
    };
    for (auto const& [from, to] : kFonts)
        ReplaceAll(html, from, to);

    // Every remaining tag goes; a text the kit had to mend is not trusted.
    // "&nbsp;" is no entity of XML but the notices' own blank, made one
    // after the trim below: it passes the reader as a private-use mark.
    constexpr std::u16string_view kNbsp = u"&nbsp;", kNbspMark = u"\uE000";
    ReplaceAll(html, kNbsp, kNbspMark);
    ZXmlDocument document;
    if (!document.Parse(html) || document.Repaired())
        return {};
    std::u16string text;
    CollectXmlText(document, document.At(0).firstChild, text);

    TrimBlanks(text);
    ReplaceAll(text, kNbspMark, u" ");
    static constexpr std::u16string_view kMarkup[][2] = {
        {u"REDSTART", u"<font color = 'red'>"},     {u"BLUESTART", u"<font color = 'blue'>"},
        {u"BLACKSTART", u"<font color = 'gray'>"},  {u"GREENSTART", u"<font color = 'green'>"},
        {u"COLOREND", u"</font>"},
    };
    for (auto const& [from, to] : kMarkup)
        ReplaceAll(text, from, to);
    return text;
}

void DownloadNotice(FNoticeStore const& store)
{
    SNoticeSettings const& settings = NoticeSettings();
    if (settings.address.empty())
        return;
    // An incomplete first copy is fetched once more; the second is kept
    // whatever it ends with.
    if (!FetchNoticeOnce(settings, store))
        FetchNoticeOnce(settings, store);
}

void LoadNotice(int nation, FNoticeStore const& store)
{
    std::u16string path = GetModuleFolder() + (nation == 1 ? u"\\notice\\gonggao.txt" : u"\\notice\\notice.dat");
    // The installation's UTF-8 file reader: a file without the UTF-8 mark
    // reads as empty.
    ZXStringA raw;
    if (LoadUtf8TextFile(ZXStringW(path.data(), static_cast<int>(path.size())), raw) <= 0)
        return;
    std::string bytes(raw.c_str(), static_cast<size_t>(raw.GetLength()));
    std::u16string text;
    bool invalid = false;
    platform::DecodeUtf8(bytes, text, &invalid);
    if (invalid)
        return;
    StoreNotice(ConvertNoticeHtml(std::move(text)), store);
}
