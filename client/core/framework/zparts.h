#pragma once
// Work shared out in parts: a runner runs part(0) .. part(parts - 1),
// possibly on several threads, and returns when every part has finished
// (rethrowing a part's exception once none is running).
#include <functional>

using ZPartRunner = std::function<void(int parts, const std::function<void(int)>& part)>;
