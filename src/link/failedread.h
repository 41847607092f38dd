#pragma once
// After a read from the instrument failed, what a window shows is not what
// the instrument holds: an earlier read's cells, a file's, the defaults. A
// write of exactly those values would put them into the instrument as though
// they were its own. Until the user reads again, opens a file or changes a
// value, such a write is refused.
//
// Values read are the instrument's only on the connection they were read on.
// Once the program has connected again (to another instrument, or to the
// same one, which may have been changed meanwhile), a window left open shows
// another connection's values: a write of them is refused too, also after
// the user changed some (the rest are still the earlier instrument's), until
// a read on the current connection succeeds or a file is opened. A table is
// carried to another instrument by saving it and opening the file.
#include <cstdint>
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
    // A read on the open connection succeeded: the values shown are that
    // connection's instrument's.
    void ReadSucceeded();
    // A file was opened: the values shown are the file's, read on no
    // connection.
    void FileOpened() {
        Clear();
        m_connection = kNoConnection;
    }
    // For the start of a write of the values shown now. True, with the user
    // told to read again, when they are still those of the failed read, or
    // when they were read on an earlier connection: the caller sends
    // nothing.
    bool Refuses(const std::vector<std::string>& shown) const;
    // Whether a write of these values would be refused for the failed read,
    // without a word: a window that shows other values by itself (not by
    // the user's choice) keeps them refused by ReadFailed of what it shows
    // then.
    bool Holds(const std::vector<std::string>& shown) const { return m_failed && shown == m_shown; }
    // Whether the values were read on a connection that is no longer the
    // open one (without a word): what a window keeps of that read unshown
    // is the earlier instrument's too.
    bool ReadOnEarlierConnection() const;
    // The connection the values shown were read on, for a window that may
    // show them again later (an undo): set back with ShowsReadOn, the values
    // are refused as they were then.
    uint32_t Connection() const { return m_connection; }
    void ShowsReadOn(uint32_t connection) { m_connection = connection; }

private:
    static constexpr uint32_t kNoConnection = 0;

    std::vector<std::string> m_shown;
    bool m_failed = false;
    // The connection the values were read on, kNoConnection when they come
    // from no read (the defaults, a file).
    uint32_t m_connection = kNoConnection;
};
