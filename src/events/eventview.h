#pragma once
// The event-table window's view: a report list of the current trace's events
// that the trace window fills. Commands that reach it while it is active go
// on to the command target that start-up hands it (the trace window's view),
// so the menu works the same in both windows.
#include <functional>
#include <string>
#include <vector>

#include "platform/shell/docview.h"

class CEventView : public platform::CListView {
public:
    // Gives the target of the passed-on commands when one arrives, or null
    // while there is none; asked each time, since the target may come and go
    // after the table was made.
    using CommandTarget = std::function<platform::CCmdTarget*()>;

    // commands: the ids passed on; the view takes them whether or not there
    // is a target at the moment.
    explicit CEventView(CommandTarget target = {}, const std::vector<int>& commands = {});

    bool PreCreateWindow(platform::CreateStruct& cs) override;
    void OnInitialUpdate() override;

    // The heading of column col (0..7) for a language index; empty for an
    // index outside 0..2.
    static std::string ColumnHeading(int col, int language);
    static int ColumnWidth(int col);
    static constexpr int kColumnCount = 8;

private:
    CommandTarget m_commandTarget;
};
