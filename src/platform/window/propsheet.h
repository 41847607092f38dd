#pragma once
// Property sheets: a dialog with one tab per page and the buttons OK, Cancel
// and Apply below the tabs.
//
// Pages are numbered in the order they are added; each tab reads its page's
// title (SetTitle, else the caption of the page's template). A page's window
// is created the first time its tab is shown: its OnInitDialog runs then,
// followed by OnSetActive. Leaving a tab runs the page's OnKillActive (false
// keeps the tab). OK first asks CanApply of every page that has a window, in
// page order: a page that refuses keeps the sheet open, and no page is left
// or applied. Then it runs the active page's OnKillActive, then OnApply of
// every page that has a window, in page order (OnApply runs the page's OnOK);
// a false from either keeps the sheet open. Apply does the same and keeps
// the sheet open; it is enabled once a page calls SetModified. Cancel, Escape
// and the close box end the sheet and run neither.
//
// The sheet holds its pages by pointer and owns none of them; a page that is
// destroyed first leaves the sheet.
#include <string>
#include <vector>

#include "platform/window/dialog.h"

namespace platform {

class CPropertySheet;

// The sheet's own controls.
constexpr int ID_APPLY_NOW = 0x3021;
constexpr int AFX_IDC_TAB_CONTROL = 0x3020;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(DialogTemplate tmpl);
    ~CPropertyPage() override;
    CPropertyPage(const CPropertyPage&) = delete;
    CPropertyPage& operator=(const CPropertyPage&) = delete;

    // The text of the page's tab; without one the template's caption.
    void SetTitle(std::string title);
    std::string Title() const;

    // The sheet the page was added to, or null.
    CPropertySheet* GetParentSheet() const { return m_sheet; }

    // The page becomes the shown one (after OnInitDialog on its first show).
    virtual bool OnSetActive();
    // The page is left (another tab, OK or Apply); false keeps it shown.
    virtual bool OnKillActive();
    // OK or Apply asks every page with a window before any page acts: false
    // (the page has said why) keeps the sheet open and nothing is applied.
    virtual bool CanApply();
    // OK or Apply reaches a page that has a window; by default it runs OnOK.
    // False keeps the sheet open.
    virtual bool OnApply();
    // A page's OK and Cancel do not end anything: the sheet does.
    void OnOK() override;
    void OnCancel() override;

    // Marks the page changed: the sheet's Apply button is enabled.
    void SetModified(bool changed = true);

private:
    friend class CPropertySheet;
    // Builds the page's window inside the sheet's tab (no OnInitDialog).
    bool CreatePageWindow(CPropertySheet& sheet);

    CPropertySheet* m_sheet = nullptr;
    std::string m_title;
    bool m_hasTitle = false;
    bool m_modified = false;
};

class CPropertySheet : public CDialog {
public:
    // The sheet's caption, its parent and the index of the page shown first.
    explicit CPropertySheet(std::string caption, CWnd* parent = nullptr, int selectPage = 0);
    ~CPropertySheet() override;
    CPropertySheet(const CPropertySheet&) = delete;
    CPropertySheet& operator=(const CPropertySheet&) = delete;

    // Adds a page (not owned) as the next page number; before the sheet's
    // window exists, or while it is shown (the page gets a new tab).
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    // The page by its number, or null.
    CPropertyPage* GetPage(int index) const;
    // The page's number, or -1.
    int GetPageIndex(const CPropertyPage* page) const;
    // Whether page index has a window (its tab has been shown).
    bool HasPageWindow(int index) const;

    // The shown page's number (before the window exists: the first page to
    // show); its page, or null.
    int GetActiveIndex() const { return m_active; }
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    // Shows page index as a click on its tab does (the shown page's
    // OnKillActive first); false when it could not.
    bool SetActivePage(int index);
    // True while the shown page is being left for another tab (inside its
    // OnKillActive), false when OK or Apply asks it.
    bool IsChangingPage() const { return m_switching; }

    // The sheet's caption.
    void SetTitle(const std::string& caption);
    // The text of tab index; SetTabText relabels that tab only.
    std::string TabText(int index) const;
    void SetTabText(int index, const std::string& text);

    bool OnInitDialog() override;
    // OK: the pages' leave and apply, then the end of the sheet with IDOK.
    void OnOK() override;
    void DestroyWindow() override;

    // Acting as the user: a click on tab index.
    void ClickTab(int index);

protected:
    // Every page's CanApply, then the active page's OnKillActive, then
    // OnApply of every page with a window; true when none refused.
    bool ApplyPages();

private:
    friend class CPropertyPage;
    void ForgetPage(CPropertyPage* page);
    void AddTab(CPropertyPage* page);
    void LayOut();
    void TabChosen(int index);
    bool ShowPage(int index);
    void UpdateApplyButton();

    std::vector<CPropertyPage*> m_pages;
    std::string m_caption;
    int m_active = 0;
    bool m_switching = false;
};

}  // namespace platform
