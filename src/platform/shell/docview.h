#pragma once
// Documents, views and the templates that create them. A template knows how
// to make one document, one child frame and one view; opening a new document
// makes all three inside the main frame's document area, gives the document
// its default title, runs the view's first update and activates the frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/frame.h"
#include "platform/window/cmdtarget.h"
#include "platform/window/dlgtemplate.h"
#include "platform/window/wnd.h"

namespace platform {

class CMultiDocTemplate;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    virtual bool OnNewDocument();
    // Stores the title and shows it in the captions of the document's frames.
    virtual void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_title; }
    // Saving and loading; the base does nothing.
    virtual void Serialize(bool storing);

    CMultiDocTemplate* GetDocTemplate() const { return m_template; }
    const std::vector<CView*>& Views() const { return m_views; }

    // For the layer.
    void AttachTemplate(CMultiDocTemplate* tmpl) { m_template = tmpl; }
    void AddView(CView* view);
    void RemoveView(CView* view);

private:
    std::string m_title;
    CMultiDocTemplate* m_template = nullptr;
    std::vector<CView*> m_views;
};

class CView : public CWnd {
public:
    CView();
    ~CView() override;

    virtual bool PreCreateWindow(CreateStruct& cs);
    // Called once the window exists; -1 fails the creation.
    virtual int OnCreate();
    // Called once after the document and frame are ready.
    virtual void OnInitialUpdate();

    CDocument* GetDocument() const { return m_doc; }
    CMDIChildWnd* GetParentFrame() const { return m_frame; }

    // Builds the view's window inside its frame (the layer calls this).
    bool Create(CMDIChildWnd* frame, CDocument* doc);

protected:
    // Builds the view's widget as a child of parent; the base builds a plain
    // area. Returns false when it cannot.
    virtual bool BuildWindow(void* parent);

private:
    CDocument* m_doc = nullptr;
    CMDIChildWnd* m_frame = nullptr;
};

// A view that is a form: the controls of a dialog template, reached by id.
class CFormView : public CView {
public:
    explicit CFormView(DialogTemplate tmpl);
    const DialogTemplate& Template() const { return m_tmpl; }

protected:
    bool BuildWindow(void* parent) override;

private:
    DialogTemplate m_tmpl;
};

// A view that is a report-style list control.
class CListView : public CView {
public:
    CListCtrl GetListCtrl() { return CListCtrl(this); }

protected:
    bool BuildWindow(void* parent) override;
};

class CMultiDocTemplate : public CCmdTarget {
public:
    struct Classes {
        std::function<std::unique_ptr<CDocument>()> document;
        std::function<std::unique_ptr<CMDIChildWnd>()> frame;
        std::function<std::unique_ptr<CView>()> view;
    };
    // docStrings: "\n" separated: window title, document name, new-file name,
    // filter name, filter extension, file type id, file type name.
    CMultiDocTemplate(int resourceId, std::string docStrings, Classes classes);
    ~CMultiDocTemplate() override;

    int GetResourceId() const { return m_resourceId; }
    std::string GetDocString(int index) const;
    // The menu every frame of this template shows (set before any opens).
    std::shared_ptr<CMenu> m_hMenuShared;

    // Opens a new empty document (path empty) in a new frame and view; null
    // when any part fails.
    CDocument* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    size_t DocumentCount() const { return m_open.size(); }
    CDocument* GetDocument(size_t i) const;
    CMDIChildWnd* GetFrame(size_t i) const;
    CView* GetView(size_t i) const;
    void CloseAllDocuments();

private:
    struct Open {
        std::unique_ptr<CDocument> doc;
        std::unique_ptr<CMDIChildWnd> frame;
        std::unique_ptr<CView> view;
    };
    void SetDefaultTitle(CDocument& doc);

    int m_resourceId;
    std::string m_docStrings;
    Classes m_classes;
    std::vector<Open> m_open;
    int m_untitledCount = 0;
};

}  // namespace platform
