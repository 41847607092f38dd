// Multiple-selection list boxes under a user's clicks, and what the file
// chooser does with Windows name-buffer limits and case-blind patterns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <string>
#include <vector>

#include "platform/window/dialog.h"
#include "platform/window/filedialog.h"
#include "platform/window/wnd_p.h"

using namespace platform;

namespace {

// Drives a dialog built from an in-memory template through real mouse clicks on its Qt widget and
// through dialog calls by control id, checking that both agree on the selection: list 10 takes
// several entries, list 20 only one. The second test swaps in a canned file dialog answer to check
// the name-buffer limit, then matches file names against a case-blind pattern.
const DialogTemplate kLists{601,
                            "Lists",
                            {200, 120},
                            {"Microsoft Sans Serif", 8},
                            {
                                {10,
                                 Ctl::ListBox,
                                 "",
                                 {4, 4, 80, 100},
                                 Style::MultipleSel | Style::HScrollBar | Style::VScrollBar},
                                {20, Ctl::ListBox, "", {100, 4, 80, 100}},
                            }};

class ListsDlg : public CDialog {
public:
    ListsDlg() : CDialog(kLists) {}
};

TEST(ListBox, AClickTogglesAnEntryOfAMultipleSelectionList) {
    ListsDlg dlg;
    ASSERT_TRUE(dlg.Create());
    QWidget* w = WidgetOf(dlg);
    w->show();
    // The clicks below are aimed at item rectangles, so the window must be on screen first; after
    // 30 seconds without it the test stops here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, 30000));
    auto* list = qobject_cast<QListWidget*>(ItemWidget(dlg, 10));
    ASSERT_NE(list, nullptr);
    const std::string longPath = "/" + std::string(300, 'p') + "/trace.sor";
    for (const std::string& s : {std::string("a"), std::string("b"), longPath})
        dlg.AddString(10, s);
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list widget around it.
    auto click = [&](int row) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    click(0);
    click(2);
    EXPECT_EQ(dlg.GetSelItems(10), (std::vector<int>{0, 2}));
    click(0);
    EXPECT_EQ(dlg.GetSelItems(10), std::vector<int>{2});
    EXPECT_EQ(dlg.GetSelCount(10), 1);
    EXPECT_EQ(dlg.GetSel(10, 2), 1);
    // The three entries are rows 0 to 2, so row 3 is the first one out of range.
    EXPECT_EQ(dlg.GetSel(10, 3), CB_ERR);
    // Row -1 addresses every entry at once, taking the count from 1 to 3.
    EXPECT_EQ(dlg.SetSel(10, -1, true), 0);
    EXPECT_EQ(dlg.GetSelCount(10), 3);
    EXPECT_EQ(dlg.SetSel(10, 5, true), CB_ERR);
    // A long path is shown whole and scrolled to.
    dlg.SetHorizontalExtent(10, 1000);
    EXPECT_EQ(dlg.GetHorizontalExtent(10), 1000);
    QCoreApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // A plain list box keeps one entry selected.
    dlg.AddString(20, "x");
    dlg.AddString(20, "y");
    dlg.ChooseItem(20, 0);
    dlg.ChooseItem(20, 1);
    EXPECT_EQ(dlg.GetSelItems(20), std::vector<int>{1});
}

TEST(FileChooser, NamesBeyondTheBufferAreRefusedAndPatternsIgnoreCase) {
    FileDialogHandler old = SetFileDialogHandler([](const FileDialogCall&) {
        return FileDialogResult{IDOK, {"/d/ab.sor", "/d/c.sor"}};
    });
    // "/d" + 1, "ab.sor" + 1, "c.sor" + 1, and 1: 17 characters.
    EXPECT_EQ(FileNameBufferLength({"/d/ab.sor", "/d/c.sor"}), 17u);
    // The limit is inclusive: 17 just holds the names, while 16 turns the handler's IDOK into
    // IDCANCEL with no paths and an error code.
    for (const auto& [max, fits] : {std::pair{17, true}, std::pair{16, false}}) {
        CFileDialog dlg(true, {}, {}, OFN_ALLOWMULTISELECT, "*.sor|*.sor||");
        dlg.m_ofn.nMaxFile = max;
        EXPECT_EQ(dlg.DoModal(), fits ? IDOK : IDCANCEL) << max;
        EXPECT_EQ(dlg.GetPathNames().size(), fits ? 2u : 0u) << max;
        EXPECT_EQ(dlg.CommDlgExtendedError(), fits ? 0u : FNERR_BUFFERTOOSMALL) << max;
    }
    // The handler outlives this test, so the previous one is put back.
    SetFileDialogHandler(old);

    // No case-insensitive option is set on the expression, so the pattern text itself has to
    // accept both cases.
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(
        QString::fromStdString(CaseBlindPattern("*.sor"))));
    for (const char* name : {"a.sor", "B.SOR", "c.Sor"})
        EXPECT_TRUE(re.match(name).hasMatch()) << name;
    EXPECT_FALSE(re.match("a.bmp").hasMatch());
}

}  // namespace
