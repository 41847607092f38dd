/*
 * Swaps in a recording message box handler for the object's lifetime, then restores the previous
 * one, so nested logs must be destroyed in reverse order.
 */
#include "support/messagelog.h"

MessageLog::MessageLog() {
    previous_ = platform::SetMessageBoxHandler([this](const platform::MessageBoxCall& call) {
        calls_.push_back(call);
        // The call is already recorded here, so unscripted boxes are logged too.
        if (answers_.empty()) return platform::DefaultAnswer(call.type);
        int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

MessageLog::~MessageLog() {
    platform::SetMessageBoxHandler(std::move(previous_));
}

std::vector<std::string> MessageLog::Texts() const {
    std::vector<std::string> texts;
    for (const auto& c : calls_) texts.push_back(c.text);
    return texts;
}
