#pragma once
// A record of a window's child controls with anchor flags, able to move and
// stretch them by the change of the window's client size.
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/anchoring.h"
#include "platform/window/wnd.h"

class CControlPos {
public:
    explicit CControlPos(platform::CWnd* pParent = nullptr);
    virtual ~CControlPos();
    CControlPos(const CControlPos&) = delete;
    CControlPos& operator=(const CControlPos&) = delete;

    // Sets the parent and takes its client size as the initial size.
    void SetParent(platform::CWnd* pParent);

    // 0 without a control or a parent; else the control is recorded.
    int AddControl(platform::CWnd* pControl, const std::uint32_t& dwStyle);
    int AddControlById(const unsigned& nID, const std::uint32_t& dwStyle);
    int RemoveControl(platform::CWnd* pControl);
    int RemoveControlById(const unsigned& nID);
    void RemoveAllControls();

    void SetNegativeMoves(const int& bNegative) { m_bNegativeMoves = bNegative; }
    int GetNegativeMoves() const { return m_bNegativeMoves; }

    // The last size becomes the parent's current client size.
    virtual void UpdateParentSize();
    // Moves the recorded controls by the change since the last size.
    virtual void MoveControls();

    size_t ControlCount() const { return m_awndControls.size(); }

private:
    struct Entry {
        platform::CWnd* hControl;
        std::uint32_t dwStyle;
    };

    platform::CWnd* m_pParent = nullptr;
    int m_nOldParentWidth = 0;
    int m_nOldParentHeight = 0;
    int m_nOriginalParentWidth = 0;
    int m_nOriginalParentHeight = 0;
    int m_bNegativeMoves = 0;
    std::vector<std::unique_ptr<Entry>> m_awndControls;
};
