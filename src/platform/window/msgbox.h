#pragma once
// The one message box every message of the program goes through. Without a
// window layer it writes the text to stderr and answers the default button;
// the window layer installs real boxes; tests install a recorder.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum MessageBoxType : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
};
enum MessageBoxAnswer : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

struct MessageBoxCall {
    std::string text;     // UTF-8
    std::string caption;  // UTF-8; empty means the program's own title
    unsigned type = MB_OK;
};
using MessageBoxHandler = std::function<int(const MessageBoxCall&)>;

// Shows a message and returns the button pressed.
int MessageBox(const std::string& text, const std::string& caption = {}, unsigned type = MB_OK);

// The first button of a box of this type (what Enter would press).
int DefaultAnswer(unsigned type);

// The window layer's real boxes.
void SetMessageBoxGuiHandler(MessageBoxHandler handler);
// A handler that takes precedence over everything (tests). Returns the one it
// replaces so a recorder can put it back.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// While one exists, the messages of the GUI thread are kept in it, each
// answered with its first button, instead of being shown: a caller that runs
// a step many times (a batch over many files) shows what the steps said in
// its own way. The one made last keeps them.
class CMessageCapture {
public:
    CMessageCapture();
    ~CMessageCapture();
    CMessageCapture(const CMessageCapture&) = delete;
    CMessageCapture& operator=(const CMessageCapture&) = delete;

    const std::vector<MessageBoxCall>& Messages() const { return m_messages; }

private:
    friend int MessageBox(const std::string&, const std::string&, unsigned);
    std::vector<MessageBoxCall> m_messages;
    CMessageCapture* m_pOuter = nullptr;
};

}  // namespace platform
