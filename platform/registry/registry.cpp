#include "platform/registry/registry.h"

#include "platform/base/utf.h"
#include "platform/paths/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

struct HKEY__ {
    std::string folder; // the key's folder in the store
};

namespace {
struct Value {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};
// Keyed by the lower-cased name; the stored name keeps its case.
struct Entry {
    std::string name;
    Value value;
};
using Values = std::map<std::string, Entry>;

std::string Lower(std::string s)
{
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string StoreRoot()
{
    if (char const* d = std::getenv("OB2_REGISTRY_DIR"); d && *d)
        return d;
    return platform::Utf16ToUtf8(GetUserConfigFolder()) + "/registry";
}

// A key path "Software\Maker\Product" becomes folders of lower-cased,
// percent-escaped components; "." and ".." and empty parts are refused.
bool KeyFolder(std::string const& base, char16_t const* subKey, std::string& out)
{
    std::string key = platform::Utf16ToUtf8(subKey ? subKey : u"");
    out = base;
    size_t i = 0;
    while (i <= key.size()) {
        size_t j = key.find('\\', i);
        if (j == std::string::npos)
            j = key.size();
        std::string part = Lower(key.substr(i, j - i));
        i = j + 1;
        if (part.empty())
            continue;
        if (part == "." || part == "..")
            return false;
        std::string esc;
        for (unsigned char c : part) {
            if (c == '/' || c == '%' || c < 0x20) {
                char b[4];
                std::snprintf(b, sizeof b, "%%%02X", c);
                esc += b;
            } else {
                esc.push_back(static_cast<char>(c));
            }
        }
        out += "/" + esc;
    }
    return true;
}

std::string Hex(BYTE const* p, size_t n)
{
    static char const digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[p[i] >> 4]);
        s.push_back(digits[p[i] & 15]);
    }
    return s;
}

bool Unhex(std::string const& s, std::vector<BYTE>& out)
{
    if (s.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        auto v = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int a = v(s[i]), b = v(s[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out.push_back(static_cast<BYTE>(a * 16 + b));
    }
    return true;
}

// File: one line per value, "<hex name> <type> <hex data>". Damaged lines
// are skipped.
Values Load(std::string const& folder)
{
    Values v;
    FILE* f = std::fopen((folder + "/values").c_str(), "rb");
    if (!f)
        return v;
    std::string line;
    int c;
    auto flush = [&] {
        size_t a = line.find(' ');
        size_t b = a == std::string::npos ? a : line.find(' ', a + 1);
        if (b != std::string::npos) {
            std::vector<BYTE> name, data;
            std::string typeText = line.substr(a + 1, b - a - 1);
            char* end = nullptr;
            unsigned long type = std::strtoul(typeText.c_str(), &end, 10);
            if (!typeText.empty() && end && !*end && Unhex(line.substr(0, a), name) && Unhex(line.substr(b + 1), data)) {
                std::string n(name.begin(), name.end());
                v[Lower(n)] = Entry {n, Value {static_cast<DWORD>(type), data}};
            }
        }
        line.clear();
    };
    while ((c = std::fgetc(f)) != EOF) {
        if (c == '\n')
            flush();
        else
            line.push_back(static_cast<char>(c));
    }
    flush();
    std::fclose(f);
    return v;
}

bool Save(std::string const& folder, Values const& v)
{
    std::string tmp = folder + "/values.tmp." + std::to_string(getpid());
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (auto const& [k, e] : v) {
        std::string line = Hex(reinterpret_cast<BYTE const*>(e.name.data()), e.name.size()) + " " +
                           std::to_string(e.value.type) + " " + Hex(e.value.data.data(), e.value.data.size()) + "\n";
        ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    }
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(tmp.c_str(), (folder + "/values").c_str()) == 0)
        return true;
    std::remove(tmp.c_str());
    return false;
}

// Serialises writers of one key across processes.
struct KeyLock {
    int fd;
    explicit KeyLock(std::string const& folder)
    {
        fd = ::open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            flock(fd, LOCK_EX);
    }
    ~KeyLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool ValidKey(HKEY key)
{
    return key && key != HKEY_CURRENT_USER;
}

LONG OpenKey(HKEY root, char16_t const* subKey, HKEY* result, bool create, DWORD* disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::string base;
    if (root == HKEY_CURRENT_USER)
        base = StoreRoot();
    else if (ValidKey(root))
        base = root->folder;
    else
        return ERROR_INVALID_HANDLE;
    std::string folder;
    if (!KeyFolder(base, subKey, folder))
        return ERROR_BADKEY;
    bool exists = access(folder.c_str(), F_OK) == 0;
    if (!exists) {
        if (!create)
            return ERROR_FILE_NOT_FOUND;
        if (!CreateFolderTree(folder))
            return ERROR_ACCESS_DENIED;
    }
    if (disposition)
        *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = new HKEY__ {folder};
    return ERROR_SUCCESS;
}

std::string ValueKey(char16_t const* name)
{
    return Lower(platform::Utf16ToUtf8(name ? name : u""));
}
} // namespace

LONG RegCreateKeyExW(HKEY root, char16_t const* subKey, HKEY* result, DWORD* disposition)
{
    return OpenKey(root, subKey, result, true, disposition);
}

LONG RegOpenKeyExW(HKEY root, char16_t const* subKey, HKEY* result)
{
    return OpenKey(root, subKey, result, false, nullptr);
}

LONG RegCloseKey(HKEY key)
{
    if (!ValidKey(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, char16_t const* name, DWORD* type, BYTE* data, DWORD* size)
{
    if (!ValidKey(key))
        return ERROR_INVALID_HANDLE;
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    Values v = Load(key->folder);
    auto it = v.find(ValueKey(name));
    if (it == v.end())
        return ERROR_FILE_NOT_FOUND;
    Value const& val = it->second.value;
    if (type)
        *type = val.type;
    DWORD need = static_cast<DWORD>(val.data.size());
    if (data) {
        if (*size < need) {
            *size = need;
            return ERROR_MORE_DATA;
        }
        if (need > 0)  // an empty value has no bytes to copy, nor a buffer
            std::memcpy(data, val.data.data(), need);
    }
    if (size)
        *size = need;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, char16_t const* name, DWORD type, BYTE const* data, DWORD size)
{
    if (!ValidKey(key))
        return ERROR_INVALID_HANDLE;
    if (!data && size)
        return ERROR_INVALID_PARAMETER;
    KeyLock lock(key->folder);
    Values v = Load(key->folder);
    std::string n = platform::Utf16ToUtf8(name ? name : u"");
    v[Lower(n)] = Entry {n, Value {type, std::vector<BYTE>(data, data + size)}};
    return Save(key->folder, v) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LONG RegDeleteValueW(HKEY key, char16_t const* name)
{
    if (!ValidKey(key))
        return ERROR_INVALID_HANDLE;
    KeyLock lock(key->folder);
    Values v = Load(key->folder);
    if (!v.erase(ValueKey(name)))
        return ERROR_FILE_NOT_FOUND;
    return Save(key->folder, v) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}
