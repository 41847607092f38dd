#pragma once
// Records every message box while it lives and answers each with the next
// scripted button (or the box's default button when the script is empty).
#include <deque>
#include <string>
#include <vector>

#include "platform/window/msgbox.h"

class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Answers for the next boxes, in order.
    void Answer(int button) { answers_.push_back(button); }

    const std::vector<platform::MessageBoxCall>& Calls() const { return calls_; }
    std::vector<std::string> Texts() const;
    std::string Last() const { return calls_.empty() ? std::string() : calls_.back().text; }
    size_t Count() const { return calls_.size(); }
    void Clear() { calls_.clear(); }

private:
    std::vector<platform::MessageBoxCall> calls_;
    std::deque<int> answers_;
    platform::MessageBoxHandler previous_;
};
