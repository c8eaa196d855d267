#include "tools/localdata/localdata.h"

#include "client/core/app/stringtable.h"
#include "client/data/region/regioninfo.h"
#include "platform/base/utf.h"

#include <cstdlib>
#include <memory>
#include <sstream>

namespace ob2local {

namespace {

std::vector<std::string> Lines(std::string const& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        first = false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

// The files hold UTF-16: text that is not UTF-8 would reach the screen as
// replacement characters.
bool WellFormed(std::string const& line, int n, std::string& error)
{
    if (platform::FirstIllFormedUtf8(line) == std::string::npos)
        return true;
    error = "line " + std::to_string(n) + ": not UTF-8 text";
    return false;
}

bool Skipped(std::string const& line) { return line.empty() || line[0] == '#'; }

std::vector<std::string> Split(std::string const& s, char by)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t next = s.find(by, at);
        out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos)
            return out;
        at = next + 1;
    }
}

ZXString<char16_t> Text(std::string const& utf8)
{
    std::string s;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\\' && i + 1 < utf8.size() && utf8[i + 1] == 'n') {
            s += '\n';
            ++i;
        } else {
            s += utf8[i];
        }
    }
    const std::u16string w = platform::Utf8ToUtf16(s);
    return ZXString<char16_t>(w.c_str(), static_cast<int>(w.size()));
}

bool Number(std::string const& s, std::int32_t& out)
{
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace

bool BuildStringTable(std::string const& text, std::vector<unsigned char>& out, std::string& error)
{
    ZList<OBLocalString> pairs;
    int n = 0;
    for (std::string const& line : Lines(text)) {
        ++n;
        if (!WellFormed(line, n, error))
            return false;
        if (Skipped(line))
            continue;
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos) {
            error = "line " + std::to_string(n) + ": no '|'";
            return false;
        }
        pairs.AddTail(OBLocalString {Text(line.substr(0, bar)), Text(line.substr(bar + 1))});
    }
    out = CStringTable::EncodePairs(pairs.GetCount(), pairs);
    return true;
}

bool BuildRegionInfo(std::string const& text, std::vector<unsigned char>& out, std::string& error)
{
    // The tree is built in the client's own record, which writes the file.
    std::unique_ptr<CRegionInfo> info(CRegionInfo::Published() ? nullptr : CRegionInfo::GetInstance());
    if (!info) {
        error = "region information already in use";
        return false;
    }
    int n = 0;
    for (std::string const& line : Lines(text)) {
        ++n;
        if (!WellFormed(line, n, error))
            return false;
        if (Skipped(line))
            continue;
        const std::vector<std::string> f = Split(line, '|');
        std::int32_t id = 0;
        if (f.size() < 4 || f.size() > 12 || !Number(f[0], id)) {
            error = "line " + std::to_string(n) + ": want id|region|province|city[|lists]";
            return false;
        }
        ZRef<SCity> city = info->AddCity(id, Text(f[1]), Text(f[2]), Text(f[3]));
        for (std::size_t k = 4; k < f.size(); ++k) {
            if (f[k].empty())
                continue;
            for (std::string const& v : Split(f[k], ',')) {
                std::int32_t value = 0;
                if (!Number(v, value)) {
                    error = "line " + std::to_string(n) + ": bad list value '" + v + "'";
                    return false;
                }
                city->lists[k - 4].Add(value);
            }
        }
    }
    out = info->EncodeFile();
    return true;
}

} // namespace ob2local
