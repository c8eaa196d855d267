#include "platform/testing/capture.h"

#include "platform/testing/tempname.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>

std::string CommandOutput(std::string const& command, int* status)
{
    std::string out;
    int ended = -1;
    const std::string line = "exec </dev/null\n" + command;
    if (std::FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int wait = pclose(pipe);
        if (wait != -1 && WIFEXITED(wait))
            ended = WEXITSTATUS(wait);
        else if (wait != -1 && WIFSIGNALED(wait))
            ended = 128 + WTERMSIG(wait);
    }
    if (status)
        *status = ended;
    return out;
}

bool CommandSucceeds(std::string const& command)
{
    int status = -1;
    CommandOutput(command + " >/dev/null 2>&1", &status);
    return status == 0;
}

std::vector<std::string> OutputLines(std::string const& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, next - at));
        at = next;
    }
    return lines;
}

std::vector<std::string> PythonOutputLines(std::string const& program, int* status, std::string const& interpreter)
{
    const std::filesystem::path script = UniqueTempPath("ob2-python", ".py");
    std::ofstream(script) << program;
    std::vector<std::string> lines = OutputLines(CommandOutput(interpreter + " '" + script.string() + "'", status));
    std::filesystem::remove(script);
    for (std::string& l : lines)
        l.erase(l.find_last_not_of("\r\n") + 1);
    return lines;
}
