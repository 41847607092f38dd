#pragma once
// The modeless editors a window opened. Each is kept until the holder goes
// (closing an editor only hides it), so that a window the user may show again
// is never destroyed under them; an editor that cannot be shown again once
// closed may be let go with DropClosed.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/window/dialog.h"

class CModelessEditors {
public:
    // Keeps the editor before it is created (creating one may read the
    // instrument and take a while) and returns it for the caller to create
    // and show.
    template <class Editor>
    Editor& Keep(std::shared_ptr<Editor> editor) {
        Editor& kept = *editor;
        m_editors.push_back(std::move(editor));
        return kept;
    }

    // Lets go of the editors of one kind that were closed for good.
    template <class Editor>
    void DropClosed() {
        std::erase_if(m_editors, [](const std::shared_ptr<platform::CDialog>& e) {
            const auto* editor = dynamic_cast<const Editor*>(e.get());
            return editor && editor->IsClosed();
        });
    }

    std::size_t Count() const { return m_editors.size(); }
    // The editors kept, in the order they were opened.
    const std::vector<std::shared_ptr<platform::CDialog>>& Editors() const { return m_editors; }
    void Clear() { m_editors.clear(); }

private:
    std::vector<std::shared_ptr<platform::CDialog>> m_editors;
};
