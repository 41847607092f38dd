// Documents, views and multiple-document templates.
#include "platform/shell/docview.h"

#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>

#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"

namespace platform {

// --- CDocument ------------------------------------------------------------------

CDocument::CDocument() = default;
// Views are not told that their document goes, and a view's destructor calls RemoveView on it, so
// the views must be destroyed first.
CDocument::~CDocument() = default;

// An override that returns false makes OpenDocumentFile discard the new document, frame and view.
bool CDocument::OnNewDocument() {
    return true;
}

void CDocument::SetTitle(const std::string& title) {
    m_title = title;
    for (CView* v : m_views)
        if (CMDIChildWnd* f = v->GetParentFrame()) f->UpdateFrameTitle();
}

void CDocument::Serialize(bool) {}

void CDocument::AddView(CView* view) {
    // The list only refers to the views; CMultiDocTemplate owns them.
    m_views.push_back(view);
}

void CDocument::RemoveView(CView* view) {
    // A view that is not in the list is simply not found.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// --- CView ------------------------------------------------------------------------

CView::CView() = default;

CView::~CView() {
    // Null when Create failed or never ran, and then there is nothing to leave.
    if (m_doc) m_doc->RemoveView(this);
}

bool CView::PreCreateWindow(CreateStruct&) {
    return true;
}
int CView::OnCreate() {
    return 0;
}
void CView::OnInitialUpdate() {}

bool CView::BuildWindow(void* parent) {
    auto* w = new QWidget(static_cast<QWidget*>(parent));
    State().Attach(w, true);
    return true;
}

bool CView::Create(CMDIChildWnd* frame, CDocument* doc) {
    // The view can only live in a frame whose widget is an MDI subwindow; any other frame fails
    // the creation before anything is built.
    auto* sub = frame ? qobject_cast<QMdiSubWindow*>(WidgetOf(*frame)) : nullptr;
    if (!sub) return false;
    CreateStruct cs;
    cs.style = WS_CHILD | WS_VISIBLE;
    if (!PreCreateWindow(cs)) return false;
    if (!BuildWindow(sub)) return false;
    sub->setWidget(WidgetOf(*this));
    // Document and frame are linked before OnCreate runs, so an override can already reach both.
    m_frame = frame;
    m_doc = doc;
    if (doc) doc->AddView(this);
    frame->SetActiveView(this);
    if (OnCreate() == -1) {
        // Undoes the links made above. With m_doc null the destructor does not remove the view a
        // second time.
        frame->SetActiveView(nullptr);
        if (doc) doc->RemoveView(this);
        m_doc = nullptr;
        m_frame = nullptr;
        DestroyWindow();
        return false;
    }
    return true;
}

// --- CFormView ----------------------------------------------------------------------

CFormView::CFormView(DialogTemplate tmpl) : m_tmpl(std::move(tmpl)) {}

bool CFormView::BuildWindow(void* parent) {
    // A form scrolls when its window is smaller than the form, and grows with
    // a larger window.
    auto* area = new QScrollArea(static_cast<QWidget*>(parent));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* form = new QWidget;
    area->setWidget(form);
    area->setWindowTitle(QString::fromStdString(m_tmpl.title));
    State().Attach(area, true);
    State().host = form;
    CreateControls(m_tmpl);
    const DialogBaseUnits& base = State().baseUnits;
    // The scroll area resizes the form but not below this minimum, which is what brings up the
    // scroll bars in a small window.
    form->setMinimumSize(DluToPixelsX(m_tmpl.size.cx, base), DluToPixelsY(m_tmpl.size.cy, base));
    return true;
}

// --- CListView ------------------------------------------------------------------------

bool CListView::BuildWindow(void* parent) {
    // The list control is the view's own window, not a child of it, so GetListCtrl can wrap the
    // view itself.
    ControlTemplate ct;
    ct.id = 0;
    ct.kind = Ctl::ListCtrl;
    QWidget* w = BuildControlWidget(static_cast<QWidget*>(parent), ct);
    State().Attach(w, true);
    return true;
}

// --- CMultiDocTemplate ------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(int resourceId, std::string docStrings, Classes classes)
    : m_resourceId(resourceId),
      m_docStrings(std::move(docStrings)),
      m_classes(std::move(classes)) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // The documents hold a plain pointer to this template, so they go while it is still whole.
    CloseAllDocuments();
}

// Skips index line breaks, then reads up to the next one or the end. In "Win\nDoc\nNew" index 1
// starts at 4, ends before 7 and gives "Doc"; index 3 runs out of line breaks and gives an empty
// string.
std::string CMultiDocTemplate::GetDocString(int index) const {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        size_t nl = m_docStrings.find('\n', start);
        if (nl == std::string::npos) return {};
        start = nl + 1;
    }
    size_t end = m_docStrings.find('\n', start);
    return m_docStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument& doc) {
    std::string name = GetDocString(1);
    if (name.empty()) name = "Untitled";
    // The counter only goes up, so numbers of closed documents do not come back: "Doc1", "Doc2",
    // and "Doc3" even after both are closed.
    doc.SetTitle(name + std::to_string(++m_untitledCount));
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const std::string&, bool makeVisible) {
    CWinApp* app = CWinApp::Current();
    CMDIFrameWnd* main = app ? app->GetMainWnd() : nullptr;
    if (!main || !m_classes.document || !m_classes.frame || !m_classes.view) return nullptr;
    // Owns the parts until they are all ready, so each early return frees what was made so far.
    Open open;
    open.doc = m_classes.document();
    if (!open.doc) return nullptr;
    open.doc->AttachTemplate(this);
    open.frame = m_classes.frame();
    if (!open.frame) return nullptr;
    open.frame->m_hMenuShared = m_hMenuShared;
    if (!open.frame->Create(main, open.doc.get())) return nullptr;
    open.view = m_classes.view();
    if (!open.view || !open.view->Create(open.frame.get(), open.doc.get())) {
        // The view goes before the frame, and the document last when open itself ends, because the
        // view's destructor still uses the document.
        open.view.reset();
        open.frame.reset();
        return nullptr;
    }
    // Given before OnNewDocument, so an override finds the default title and may replace it. A
    // refused document has used up its number all the same.
    SetDefaultTitle(*open.doc);
    if (!open.doc->OnNewDocument()) {
        open.view.reset();
        open.frame.reset();
        return nullptr;
    }
    // Taken before the move empties open. The objects themselves stay where they are, even if the
    // vector grows later.
    CDocument* doc = open.doc.get();
    CMDIChildWnd* frame = open.frame.get();
    CView* view = open.view.get();
    m_open.push_back(std::move(open));
    // Runs once the entry is in m_open, so the view's first update can already find its document
    // through the template.
    view->OnInitialUpdate();
    if (makeVisible) frame->ActivateFrame();
    return doc;
}

CDocument* CMultiDocTemplate::GetDocument(size_t i) const {
    return i < m_open.size() ? m_open[i].doc.get() : nullptr;
}
CMDIChildWnd* CMultiDocTemplate::GetFrame(size_t i) const {
    return i < m_open.size() ? m_open[i].frame.get() : nullptr;
}
CView* CMultiDocTemplate::GetView(size_t i) const {
    return i < m_open.size() ? m_open[i].view.get() : nullptr;
}

void CMultiDocTemplate::CloseAllDocuments() {
    while (!m_open.empty()) {
        Open& o = m_open.back();
        // The same order as on a failed opening: view, frame, document. The newest document closes
        // first.
        o.view.reset();
        o.frame.reset();
        o.doc.reset();
        m_open.pop_back();
    }
}

}  // namespace platform
