/*
 * Builds Qt windows from dialog templates and turns Enter, Escape and the close box into control
 * commands. DialogWidget calls its CDialog through a back pointer, and by default each of the
 * three ends in OnControlCommand, which asks bound handlers before OnOK or OnCancel. EndDialog
 * stores the result and an ended flag that both the modal loop and the close event consult.
 * DoModal builds, initialises, runs the loop and destroys the window, while Create leaves the
 * window standing.
 */
#include "platform/window/dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "platform/window/modal.h"
#include "platform/window/wnd_p.h"

namespace platform {

// The Qt side of a dialog: Enter, Escape and the close box become the
// dialog's commands.
class DialogWidget : public QDialog {
public:
    DialogWidget(CDialog* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

    // Qt calls this for Escape. The base version is not called, so the dialog stays open unless
    // the command ends it.
    void reject() override {
        if (m_owner) m_owner->OnControlCommand(IDCANCEL);
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        if (!m_owner || m_owner->IsEnded()) {
            e->accept();
            return;
        }
        m_owner->OnSysClose();
        // The owner is tested again because the command may have run code that destroyed the
        // CDialog, whose destructor clears this pointer.
        if (m_owner && m_owner->IsEnded())
            e->accept();
        else
            e->ignore();
    }

    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        // Enter on the number pad carries KeypadModifier, so that bit is masked out; Enter with
        // Shift or Ctrl goes to QDialog instead.
        if (enter && m_owner && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (auto* pe = qobject_cast<QPlainTextEdit*>(focusWidget()); pe && !pe->isReadOnly()) {
                QDialog::keyPressEvent(e);
                return;
            }
            m_owner->PressEnter();
            return;
        }
        QDialog::keyPressEvent(e);
    }

public:
    CDialog* m_owner;
};

CDialog::CDialog(DialogTemplate tmpl, CWnd* parent) : m_tmpl(std::move(tmpl)), m_parent(parent) {}

CDialog::~CDialog() {
    // Widget events call through m_owner, so it must be cleared before the CDialog goes. A Child
    // form is a plain QWidget and fails the cast.
    if (auto* w = dynamic_cast<DialogWidget*>(WidgetOf(*this))) w->m_owner = nullptr;
}

bool CDialog::Build(CWnd* parent) {
    if (IsCreated()) DestroyWindow();
    if (m_tmpl.style & DialogStyle::Child) {
        QWidget* host = parent ? parent->State().Host() : nullptr;
        if (!host) return false;
        auto* w = new QWidget(host);
        State().Attach(w, true);
        CreateControls(m_tmpl);
        // With base units 6 by 13, a template of 200 by 80 units becomes 200*6/4 = 300 by 80*13/8
        // = 130 pixels.
        const DialogBaseUnits& base = State().baseUnits;
        w->setFixedSize(DluToPixelsX(m_tmpl.size.cx, base), DluToPixelsY(m_tmpl.size.cy, base));
        // Resetting both lets the same object be run again, and a dialog closed without EndDialog
        // reports IDCANCEL.
        m_ended = false;
        m_result = IDCANCEL;
        return true;
    }
    QWidget* parentWidget = parent ? WidgetOf(*parent) : nullptr;
    if (parentWidget) parentWidget = parentWidget->window();
    if (!parentWidget) parentWidget = QApplication::activeWindow();
    auto* w = new DialogWidget(this, parentWidget);
    w->setWindowTitle(QString::fromStdString(m_tmpl.title));
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    // CustomizeWindowHint turns off Qt's default title bar hints, so the close box appears only
    // when added here.
    if (!(m_tmpl.style & DialogStyle::NoSysMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    w->setWindowFlags(flags);
    State().Attach(w, true);
    CreateControls(m_tmpl);
    const DialogBaseUnits& base = State().baseUnits;
    const int cx = DluToPixelsX(m_tmpl.size.cx, base), cy = DluToPixelsY(m_tmpl.size.cy, base);
    if (m_tmpl.style & DialogStyle::Resizable)
        w->resize(cx, cy);
    else
        w->setFixedSize(cx, cy);
    m_ended = false;
    m_result = IDCANCEL;
    return true;
}

int CDialog::DoModal() {
    if (!Build(m_parent)) return -1;
    OnInitDialog();
    int result = m_result;
    // OnInitDialog may already have called EndDialog; the loop is then skipped and its result
    // returned.
    if (!m_ended) {
        ModalCall call{this, "dialog", GetWindowText(), m_tmpl.id};
        m_inLoop = true;
        result = RunModal(call, [this] { return ExecReal(); });
        m_inLoop = false;
        // A result passed to EndDialog wins over the one RunModal returns.
        if (m_ended) result = m_result;
    }
    DestroyWindow();
    return result;
}

int CDialog::ExecReal() {
    auto* w = qobject_cast<QDialog*>(WidgetOf(*this));
    if (!w) return -1;
    w->exec();
    return m_result;
}

bool CDialog::Create(CWnd* parent) {
    if (!Build(parent ? parent : m_parent)) return false;
    OnInitDialog();
    // A dialog that ended during OnInitDialog is not shown, yet Create still returns true.
    if (!m_ended) ShowWindow(SW_SHOW);
    return true;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (auto* w = qobject_cast<QDialog*>(WidgetOf(*this))) {
        // The fields are set first so that code run from done sees the dialog as ended. m_inLoop
        // covers a modal dialog whose window is not visible.
        if (w->isVisible() || m_inLoop) w->QDialog::done(result);
    }
}

int CDialog::GetDefID() const {
    for (const auto& ct : m_tmpl.controls)
        if (ct.kind == Ctl::Button && (ct.style & Style::Default)) return ct.id;
    return IDOK;
}

namespace {

DialogTextSource& TextSource() {
    static DialogTextSource source;
    return source;
}

}  // namespace

void SetDialogTextSource(DialogTextSource source) {
    TextSource() = std::move(source);
}

bool CDialog::OnInitDialog() {
    if (TextSource()) TextSource()(*this, DialogId());
    return true;
}
void CDialog::OnOK() {
    EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnControlCommand(int id) {
    // A handler that reports the click as handled replaces OnOK or OnCancel, so the dialog stays
    // open unless that handler ends it.
    if (OnNotify(id, Notify::Clicked)) return;
    if (id == IDOK)
        OnOK();
    else if (id == IDCANCEL)
        OnCancel();
}

void CDialog::PressEnter() {
    const int id = GetDefID();
    // A disabled or hidden default button blocks Enter, but when no control has the id the command
    // is still sent.
    if (CWnd* button = GetDlgItem(id)) {
        if (!button->IsWindowEnabled() || !button->IsWindowVisible()) return;
    }
    OnControlCommand(id);
}

void CDialog::PressEscape() {
    OnControlCommand(IDCANCEL);
}

void CDialog::OnSysClose() {
    OnControlCommand(IDCANCEL);
}

void CDialog::PressCloseBox() {
    if (QWidget* w = WidgetOf(*this))
        w->close();
    else
        OnSysClose();
}

}  // namespace platform
