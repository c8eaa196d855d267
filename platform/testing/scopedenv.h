#pragma once
// An environment variable set for a scope and put back as it was after.
#include <cstdlib>
#include <string>

struct ScopedEnv {
    const char* name;
    bool had;
    std::string value;
    ScopedEnv(const char* n, const std::string& v) : name(n), had(std::getenv(n) != nullptr)
    {
        if (had)
            value = std::getenv(n);
        setenv(n, v.c_str(), 1);
    }
    ~ScopedEnv() { had ? setenv(name, value.c_str(), 1) : unsetenv(name); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
};
