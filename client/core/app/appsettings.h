#pragma once
// Texts and addresses of the client that the implementation chooses: one
// place for all of them.
#include <string_view>

namespace appsettings {
inline constexpr std::u16string_view kProductTitle = u"OrbaOnline 2";
// The regional portal's home page: by default, and for nation 3.
inline constexpr std::u16string_view kPortalHomePage = u"https://www.example.com/ob2/";
inline constexpr std::u16string_view kPortalHomePageJapan = u"https://www.example.jp/ob2/";
// The portal home page offered in nation 6 when the launcher token is
// missing.
inline constexpr std::u16string_view kPortalHomePageVietnam = u"https://www.example.vn/ob2/";
// Full-version download pages: default, nation 3, nation 1.
inline constexpr std::u16string_view kDownloadPage = u"https://www.example.com/ob2/download";
inline constexpr std::u16string_view kDownloadPageJapan = u"https://www.example.jp/ob2/download";
inline constexpr std::u16string_view kDownloadPageChina = u"https://www.example.cn/ob2/download";
// Machines on which the intro movies are not played: compared whole, and
// one matched anywhere inside the name.
inline constexpr std::string_view kNoMovieMachines[4] = {"OB2-BUILD01", "OB2-BUILD02", "OB2-QA01", "OB2-QA02"};
inline constexpr std::string_view kNoMovieMachinePart = "OB2-CAPTURE";
} // namespace appsettings
