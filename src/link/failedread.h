#pragma once
// After a read from the instrument failed, what a window shows is not what
// the instrument holds: an earlier read's cells, a file's, the defaults. A
// write of exactly those values would put them into the instrument as though
// they were its own. Until the user reads again, opens a file or changes a
// value, such a write is refused.
#include <string>
#include <utility>
#include <vector>

class FailedReadGuard {
public:
    // A read failed while the window showed these values.
    void ReadFailed(std::vector<std::string> shown) {
        m_shown = std::move(shown);
        m_failed = true;
    }
    // A read succeeded, a file was opened or the user chose values.
    void Clear() {
        m_shown.clear();
        m_failed = false;
    }
    // For the start of a write of the values shown now. True, with the user
    // told to read again, when they are still those of the failed read: the
    // caller sends nothing.
    bool Refuses(const std::vector<std::string>& shown) const;
    // Whether a write of these values would be refused, without a word: a
    // window that shows other values by itself (not by the user's choice)
    // keeps them refused by ReadFailed of what it shows then.
    bool Holds(const std::vector<std::string>& shown) const { return m_failed && shown == m_shown; }

private:
    std::vector<std::string> m_shown;
    bool m_failed = false;
};
