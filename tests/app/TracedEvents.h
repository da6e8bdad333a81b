// The events a headless run of the program traces on standard output, for the command-line tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testutil {

// Runs the shell command `cmd` (which traces to standard output) and returns every JSON object it
// printed, one a line; the command is expected to exit 0.
inline std::vector<nlohmann::json> TracedEvents(const std::string& cmd) {
    std::vector<nlohmann::json> out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        auto ev = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
        if (ev.is_object()) out.push_back(std::move(ev));
    }
    return out;
}

}  // namespace testutil
