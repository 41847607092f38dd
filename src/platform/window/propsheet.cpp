/*
 * Runs a tabbed dialog whose page windows are built only when first shown. OnInitDialog creates
 * the tab control with one empty holder widget per page; a tab change then arrives through Qt's
 * currentChanged signal in TabChosen, which asks the old page to leave and lets ShowPage build or
 * reactivate the new one. OK and Apply share ApplyPages, and only OK ends the dialog. Page numbers
 * and tab indexes must stay equal, so slots in m_pages are emptied but not removed. Sheet and
 * pages point at each other, and whichever is destroyed first clears the other's pointer.
 */
#include "platform/window/propsheet.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "platform/window/wnd_p.h"

namespace platform {

namespace {

DialogTemplate AsChild(DialogTemplate tmpl) {
    tmpl.style |= DialogStyle::Child;
    tmpl.style &= ~DialogStyle::Resizable;
    return tmpl;
}

// The sheet's buttons sit below the tabs; the tab control is added when the
// window is built, once the pages are known.
DialogTemplate SheetTemplate(const std::string& caption) {
    // The buttons all start at the origin because LayOut places them once the size of the tabs is
    // known.
    return DialogTemplate{
        0,
        caption,
        {0, 0},
        {"MS Shell Dlg", 8},
        {
            {IDOK, Ctl::Button, "OK", {0, 0, 50, 14}, Style::Default},
            {IDCANCEL, Ctl::Button, "Cancel", {0, 0, 50, 14}},
            {ID_APPLY_NOW, Ctl::Button, "&Apply", {0, 0, 50, 14}, Style::Disabled},
        }};
}

// Null until OnInitDialog has adopted the tab control, which is how the other methods tell whether
// tabs exist yet.
QTabWidget* TabsOf(const CWnd& sheet) {
    return qobject_cast<QTabWidget*>(ItemWidget(sheet, AFX_IDC_TAB_CONTROL));
}

}  // namespace

// --- pages ---------------------------------------------------------------------

CPropertyPage::CPropertyPage(DialogTemplate tmpl) : CDialog(AsChild(std::move(tmpl))) {}

CPropertyPage::~CPropertyPage() {
    if (m_sheet) m_sheet->ForgetPage(this);
}

void CPropertyPage::SetTitle(std::string title) {
    m_title = std::move(title);
    m_hasTitle = true;
}

std::string CPropertyPage::Title() const {
    return m_hasTitle ? m_title : Template().title;
}

bool CPropertyPage::OnSetActive() {
    return true;
}
bool CPropertyPage::OnKillActive() {
    return true;
}
bool CPropertyPage::CanApply() {
    return true;
}
bool CPropertyPage::OnApply() {
    OnOK();
    return true;
}
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(bool changed) {
    m_modified = changed;
    if (m_sheet) m_sheet->UpdateApplyButton();
}

bool CPropertyPage::CreatePageWindow(CPropertySheet& sheet) {
    QTabWidget* tabs = TabsOf(sheet);
    // The page number doubles as the tab index, so the page's tab must have been added before this
    // runs.
    const int index = sheet.GetPageIndex(this);
    if (!tabs || index < 0 || index >= tabs->count()) return false;
    if (!Build(&sheet)) return false;
    // The window is built as a child of the sheet, then moved into the holder widget of its tab.
    // ShowPage calls OnInitDialog afterwards.
    QWidget* w = WidgetOf(*this);
    w->setParent(tabs->widget(index));
    w->move(0, 0);
    w->show();
    return true;
}

// --- the sheet -----------------------------------------------------------------

CPropertySheet::CPropertySheet(std::string caption, CWnd* parent, int selectPage)
    : CDialog(SheetTemplate(caption), parent), m_caption(std::move(caption)), m_active(selectPage) {
    OnClicked(ID_APPLY_NOW, [this] { ApplyPages(); });
}

CPropertySheet::~CPropertySheet() {
    // Called here while the override and m_pages still exist; from the base destructor the call
    // would no longer reach this class. Clearing m_sheet next keeps a page that outlives the sheet
    // from calling ForgetPage on a dead object.
    DestroyWindow();
    for (CPropertyPage* page : m_pages)
        if (page) page->m_sheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0) return;
    // A page belongs to one sheet at a time; the sheet it leaves keeps an empty slot in its place.
    if (page->m_sheet) page->m_sheet->ForgetPage(page);
    page->m_sheet = this;
    m_pages.push_back(page);
    if (TabsOf(*this)) {
        AddTab(page);
        LayOut();
    }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return m_pages[static_cast<size_t>(index)];
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    // The null test matters because ForgetPage leaves null slots, which a search for a null page
    // would otherwise match.
    return it == m_pages.end() || !page ? -1 : static_cast<int>(it - m_pages.begin());
}

bool CPropertySheet::HasPageWindow(int index) const {
    CPropertyPage* page = GetPage(index);
    return page && page->IsCreated();
}

// With pages A, B and C, forgetting B leaves A, null, C: C is still number 2 and GetPageCount
// still returns 3. Code that walks m_pages must therefore skip nulls.
void CPropertySheet::ForgetPage(CPropertyPage* page) {
    // The page keeps its number's slot, so the other pages keep theirs.
    for (CPropertyPage*& p : m_pages)
        if (p == page) p = nullptr;
    page->m_sheet = nullptr;
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    QTabWidget* tabs = TabsOf(*this);
    if (!tabs) {
        m_active = index;
        return true;
    }
    // This runs TabChosen before it returns. If the shown page refuses to leave, m_active keeps
    // its old value and the comparison below gives false.
    tabs->setCurrentIndex(index);
    return m_active == index;
}

void CPropertySheet::ClickTab(int index) {
    QTabWidget* tabs = TabsOf(*this);
    if (!tabs || !tabs->isEnabled() || !tabs->isTabEnabled(index)) return;
    tabs->tabBar()->setCurrentIndex(index);
}

void CPropertySheet::SetTitle(const std::string& caption) {
    m_caption = caption;
    if (IsCreated()) SetWindowText(caption);
}

std::string CPropertySheet::TabText(int index) const {
    QTabWidget* tabs = TabsOf(*this);
    if (!tabs || index < 0 || index >= tabs->count()) return {};
    return tabs->tabText(index).toStdString();
}

void CPropertySheet::SetTabText(int index, const std::string& text) {
    if (QTabWidget* tabs = TabsOf(*this); tabs && index >= 0 && index < tabs->count())
        tabs->setTabText(index, QString::fromStdString(text));
}

void CPropertySheet::AddTab(CPropertyPage* page) {
    QTabWidget* tabs = TabsOf(*this);
    // Qt makes the first tab added current and signals it, which could reach TabChosen and build a
    // page before the sheet is laid out.
    QSignalBlocker block(tabs);
    auto* holder = new QWidget;
    // A forgotten page still gets a tab, with no text, so that later tabs match their page
    // numbers.
    tabs->addTab(holder, QString::fromStdString(page ? page->Title() : std::string()));
}

bool CPropertySheet::OnInitDialog() {
    // The sheet has no template texts of its own: its caption is the one
    // given to it.
    SetWindowText(m_caption);
    if (!TabsOf(*this)) {
        QWidget* host = State().Host();
        auto* tabs = new QTabWidget(host);
        tabs->setFont(host->font());
        AdoptControl(*this, tabs, ControlTemplate{AFX_IDC_TAB_CONTROL, Ctl::Custom, "", {}});
        tabs->show();
        QObject::connect(tabs, &QTabWidget::currentChanged, State().guard.get(),
                         [this](int index) { TabChosen(index); });
    }
    for (CPropertyPage* page : m_pages) AddTab(page);
    LayOut();
    UpdateApplyButton();
    // A start page out of range falls back to the first one.
    if (m_active < 0 || m_active >= GetPageCount()) m_active = 0;
    if (QTabWidget* tabs = TabsOf(*this); tabs && GetPageCount() > 0) {
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(m_active);
        // Called directly because TabChosen ignores an index that already equals m_active.
        ShowPage(m_active);
    }
    return true;
}

// Sizes the sheet from the inside out: largest page, tab control, then the button row. The width
// is at least three buttons, two gaps and two margins, or 150 + 8 + 8 = 166 horizontal dialog
// units, even when the pages are narrower.
void CPropertySheet::LayOut() {
    QTabWidget* tabs = TabsOf(*this);
    QWidget* w = WidgetOf(*this);
    if (!tabs || !w) return;
    const DialogBaseUnits& base = State().baseUnits;
    // The largest page sets the size of every tab.
    int pageWidth = 0, pageHeight = 0;
    for (CPropertyPage* page : m_pages) {
        if (!page) continue;
        const DialogTemplate& t = page->Template();
        // Dialog units depend on the font, so each page is measured with its own and the sheet's
        // buttons with the sheet's.
        const DialogBaseUnits pb = BaseUnitsOf(t.font);
        pageWidth = std::max(pageWidth, DluToPixelsX(t.size.cx, pb));
        pageHeight = std::max(pageHeight, DluToPixelsY(t.size.cy, pb));
    }
    for (int i = 0; i < tabs->count(); ++i) tabs->widget(i)->setMinimumSize(pageWidth, pageHeight);
    const QSize tabSize = tabs->minimumSizeHint().expandedTo(tabs->sizeHint());
    const int margin = DluToPixelsX(4, base);
    const int gap = DluToPixelsX(4, base);
    const int buttonWidth = DluToPixelsX(50, base), buttonHeight = DluToPixelsY(14, base);
    const int width =
        std::max(tabSize.width() + 2 * margin, 3 * buttonWidth + 2 * gap + 2 * margin);
    tabs->setGeometry(margin, margin, width - 2 * margin, tabSize.height());
    const int buttonTop = margin + tabSize.height() + gap;
    // Buttons are placed from the right edge leftwards, so on screen they read OK, Cancel, Apply.
    int x = width - margin - buttonWidth;
    for (int id :
         {static_cast<int>(ID_APPLY_NOW), static_cast<int>(IDCANCEL), static_cast<int>(IDOK)}) {
        if (QWidget* b = ItemWidget(*this, id))
            b->setGeometry(x, buttonTop, buttonWidth, buttonHeight);
        x -= buttonWidth + gap;
    }
    w->setFixedSize(width, buttonTop + buttonHeight + margin);
}

void CPropertySheet::TabChosen(int index) {
    // m_switching blocks a second change started from inside OnKillActive, which would otherwise
    // ask the same page to leave again.
    if (index == m_active || m_switching) return;
    QTabWidget* tabs = TabsOf(*this);
    CPropertyPage* leaving = GetActivePage();
    m_switching = true;
    const bool left = !leaving || !leaving->IsCreated() || leaving->OnKillActive();
    m_switching = false;
    if (!left) {
        // Qt has already switched the tab when the signal arrives, so a refusal must switch it
        // back, silently to avoid another round through here.
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(m_active);
        return;
    }
    ShowPage(index);
}

bool CPropertySheet::ShowPage(int index) {
    // Set before the page's hooks run, so GetActivePage already returns the new page inside
    // OnInitDialog and OnSetActive.
    m_active = index;
    CPropertyPage* page = GetPage(index);
    if (!page) return false;
    if (!page->IsCreated()) {
        if (!page->CreatePageWindow(*this)) return false;
        page->OnInitDialog();
    }
    page->OnSetActive();
    return true;
}

bool CPropertySheet::ApplyPages() {
    // Every page's checks run before any page stores or sends anything, so a
    // refusal on one page holds back the others too.
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (page && page->IsCreated() && !page->CanApply()) return false;
    }
    CPropertyPage* active = GetActivePage();
    if (active && active->IsCreated() && !active->OnKillActive()) return false;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        CPropertyPage* page = m_pages[i];
        if (page && page->IsCreated() && !page->OnApply()) return false;
    }
    // Marks are cleared only when no page has refused. If the second page's OnApply returns false,
    // the first has already applied but keeps its mark, so Apply stays enabled.
    for (CPropertyPage* page : m_pages)
        if (page) page->m_modified = false;
    UpdateApplyButton();
    return true;
}

void CPropertySheet::UpdateApplyButton() {
    const bool changed = std::any_of(m_pages.begin(), m_pages.end(),
                                     [](const CPropertyPage* p) { return p && p->m_modified; });
    if (IsCreated()) EnableItem(ID_APPLY_NOW, changed);
}

void CPropertySheet::OnOK() {
    if (ApplyPages()) EndDialog(IDOK);
}

void CPropertySheet::DestroyWindow() {
    // Page windows sit inside the tab holders, so they are taken down before the sheet's own
    // window.
    for (CPropertyPage* page : m_pages)
        if (page && page->IsCreated()) page->DestroyWindow();
    CDialog::DestroyWindow();
}

}  // namespace platform
