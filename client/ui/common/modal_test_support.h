#pragma once
// Shared by the tests that run menus and boxes modally: a modal loop whose
// every run takes the scripted steps in order until the pane ends it.
#include "client/ui/common/obdialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

class ScriptedModalLoop {
public:
    void InstallModalLoop()
    {
        SetModalLoop({[this] { return RunScript(); }, [this](int r) {
                          ended = true;
                          result = r;
                      }});
    }
    // A run with nothing left to do fails the test rather than wait.
    int RunScript()
    {
        ended = false;
        while (!ended) {
            if (script.empty()) {
                ADD_FAILURE() << "a modal run waits with nothing left to do";
                return -99;
            }
            auto step = std::move(script.front());
            script.pop_front();
            step();
        }
        return result;
    }
    void Then(std::function<void()> step) { script.push_back(std::move(step)); }

    std::deque<std::function<void()>> script;
    bool ended = false;
    int result = 0;
};
