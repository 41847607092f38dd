#pragma once
// Dialogs built from templates. A feature dialog derives from CDialog, binds
// its handlers by control id in its constructor and fills its controls in
// OnInitDialog. DoModal runs it modally (through the modal hook, so tests can
// script it); Create shows it modeless. The buttons IDOK and IDCANCEL call
// OnOK and OnCancel unless a handler is bound to them; Enter presses the
// default button (IDOK when the template names none), Escape presses
// IDCANCEL and the close box calls OnSysClose (IDCANCEL unless overridden).
#include <functional>

#include "platform/window/dlgtemplate.h"
#include "platform/window/msgbox.h"
#include "platform/window/wnd.h"

namespace platform {

// The texts of a dialog by its id: the program installs one source at
// start-up, and CDialog::OnInitDialog applies it to every dialog before the
// dialog fills its controls. Without one, dialogs keep their template texts.
using DialogTextSource = std::function<void(CWnd& dialog, int dialogId)>;
void SetDialogTextSource(DialogTextSource source);

class CDialog : public CWnd {
public:
    explicit CDialog(DialogTemplate tmpl, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally; its result (IDOK, IDCANCEL or what EndDialog
    // gave), or -1 when the window cannot be built.
    int DoModal();
    // Builds and shows the dialog modeless; OnInitDialog runs first.
    bool Create(CWnd* parent = nullptr);
    void EndDialog(int result);

    bool IsEnded() const { return m_ended; }
    int ModalResult() const { return m_result; }
    bool InModalLoop() const { return m_inLoop; }
    const DialogTemplate& Template() const { return m_tmpl; }
    int DialogId() const { return m_tmpl.id; }
    // The id Enter presses.
    int GetDefID() const;

    // Applies the installed texts; a dialog's own OnInitDialog calls it
    // first.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // The system menu's Close or the title bar's close box. By default it
    // presses IDCANCEL, as Escape does; a dialog that tells the two apart
    // overrides it. The window closes when the dialog has ended.
    virtual void OnSysClose();

    // Acting as the user. A dialog that keeps Enter for itself overrides
    // PressEnter.
    virtual void PressEnter();
    void PressEscape();
    void PressCloseBox();

protected:
    void OnControlCommand(int id) override;
    // Builds the window and its controls (no OnInitDialog). A template with
    // DialogStyle::Child becomes a plain child window of parent's client
    // area: it has no frame, and Enter and Escape go on to the window
    // holding it.
    bool Build(CWnd* parent);

private:
    friend class DialogWidget;
    int ExecReal();

    DialogTemplate m_tmpl;
    CWnd* m_parent;
    int m_result = IDCANCEL;
    bool m_ended = false;
    bool m_inLoop = false;
};

}  // namespace platform
