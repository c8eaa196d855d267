#pragma once
// Settings of the full screens in one place: values the server or the
// deployment expects, kept with their defaults.
#include <cstdint>
#include <string>

struct SScreenSettings {
    // The room password of automatic private rooms; the server expects it.
    std::u16string autoRoomPassword = u"vtaqnxkLpuowjsy";
    // The portal's shutdown report: its address (scheme, host and path of
    // the report page) and the service number. Empty: no report is sent,
    // so no run reaches a host beyond loopback unless configured.
    std::string shutdownReportUrl;
    std::uint32_t serviceNumber = 0;
    // The agent text of the report request.
    std::string shutdownReportAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)";
};

SScreenSettings& ScreenSettings();
