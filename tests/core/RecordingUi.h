// Test double for the screen hooks: records what the core asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/UiHooks.h"

struct RecordingUi : kavrel::UiHooks {
    int fullRedraws = 0;
    int fastRedraws = 0;
    std::map<int, std::string> panels;
    std::vector<std::string> messages;
    bool answer = true;

    void redraw(bool full) override { (full ? fullRedraws : fastRedraws)++; }
    void statusText(int panel, const std::string& text) override { panels[panel] = text; }
    void message(const std::string& text) override { messages.push_back(text); }
    bool confirm(const std::string& text) override {
        messages.push_back(text);
        return answer;
    }
};
