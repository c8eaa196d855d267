#pragma once
// The start-up notice: fetched from the portal (nation 0) or read from the
// installation (other nations), turned from the web page's HTML into the
// client's rich-text markup and handed to the local user's state.
#include "client/core/framework/zxml.h"

#include <cstddef>
#include <functional>
#include <string>

struct SNoticeSettings {
    // The portal's notice address with its query. Empty: no download, the
    // notice stays empty. Only http and https are requested, https verified.
    std::string address;
    std::string agent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";
    // The answer is read once into a buffer of this size less the end
    // byte; a longer notice is cut.
    std::size_t maxBytes = 32767;
    // Start-up is never held longer than this by an unreachable portal.
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
};
SNoticeSettings& NoticeSettings();

// Receives each text the notice steps store (the second store of a
// complete notice replaces the first).
using FNoticeStore = std::function<void(std::u16string const&)>;

// The marker that ends a complete notice.
inline constexpr std::u16string_view kNoticeEnd = u"[noticeend]";

std::u16string ConvertNoticeHtml(std::u16string html);
// Appends the data of every text node from `node` on along its siblings,
// each followed by a blank, descending into elements.
void CollectXmlText(ZXmlDocument const& document, int node, std::u16string& text);

// Nation 0: at most two reads of the notice address.
void DownloadNotice(FNoticeStore const& store);
// Other nations: "notice\notice.dat" ("notice\gonggao.txt" in nation 1)
// under the program folder, UTF-8.
void LoadNotice(int nation, FNoticeStore const& store);
