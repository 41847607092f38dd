#pragma once
// The zero-drift editor with a noise graph: the table operations of the list
// editor on a list that is never shown, the table plotted as five curves over
// the entry index (two tables over each other after a comparison), and the
// "Mk1" marker the left button drags, whose read-out shows the values of the
// entry under it.
#include <array>
#include <string>

#include "calibration/zerotableeditor.h"
#include "platform/window/viewinput.h"
#include "plot/devgdi.h"

class CZeroBMPRespond : public CZeroTableEditor {
public:
    enum : int {
        IDD = 212,
        IDC_GRAPH = 1438,
        IDC_OPEN = 1439,
        IDC_SAVE = 1440,
        IDC_READ = 1441,
        IDC_TRAN = 1442,
        IDC_COMPARE = 1443,
        IDC_MK1 = 1008,
    };
    static constexpr int kPoints = zerotable::kMaxEntries;
    using Curve = std::array<double, kPoints>;

    explicit CZeroBMPRespond(platform::CWnd* pParent = nullptr);
    ~CZeroBMPRespond() override;

    bool OnInitDialog() override;
    // The resize table moves the controls, then the graph is set up anew for
    // control 1438 and drawn.
    using CVokDialog::OnSize;
    void OnSize(int cx, int cy) override;

    // Sets the engine up on control 1438.
    void InitGraph();
    // Marker, read-out and ranges, then the whole graph rendered.
    void DrawGraph();
    // "Mk1": the marker and its read-out shown from now on.
    void OnMk1();
    // A left-button press or move over the dialog (its client coordinates)
    // with no other button or key flag: the marker to the entry under it.
    void OnLButtonDown(unsigned nFlags, platform::Point point);
    void OnMouseMove(unsigned nFlags, platform::Point point);

    int m_bMarkerOn = 0;
    int m_nMarkerIndex = 0;
    double m_dMarkerMin = 0.0;
    int m_nMarkerFirst = 0;
    int m_nMarkerLast = 255;
    double m_dViewXStart = 0.0;
    double m_dViewXEnd = 255.0;
    double m_dFullXStart = 0.0;
    double m_dFullXEnd = 255.0;
    double m_dViewYStart = 0.0;
    double m_dViewYEnd = 3000.0;
    double m_dFullYStart = 0.0;
    double m_dFullYEnd = 3000.0;
    int m_nGraphPoints = kPoints;
    // The first curve set (the table, or the first file of a comparison) and
    // the second (the second file).
    Curve m_dZeroAPDMin{}, m_dZeroAPDMax{}, m_dNoiseLine{}, m_dNoiseLineUP{}, m_dNoiseLineDOWN{};
    Curve m_dZeroAPDMin2{}, m_dZeroAPDMax2{}, m_dNoiseLine2{}, m_dNoiseLineUP2{},
        m_dNoiseLineDOWN2{};
    CDevGDI m_gdiGraph;
    // 0 the single-table view, 1 the comparison view.
    int m_nGraphMode = 0;

protected:
    void SetUpLayout() override;
    void OnOperationStart(Operation op) override;
    void OnTableRead(const zerotable::Table& table) override;
    void OnFileRowsBuilt() override;
    void OnFileOpened(std::span<const ZeroRespondRecord> entries) override;
    void OnFirstFileShown(std::span<const ZeroRespondRecord> entries) override;
    void OnSecondFileShown(std::span<const ZeroRespondRecord> entries) override;

private:
    struct CurveSet {
        Curve *min, *max, *line, *up, *down;
    };
    CurveSet FirstSet();
    CurveSet SecondSet();
    static void ClearSet(const CurveSet& set);
    // Points 0 to entries.size() - 1 (at most 256) from the entries.
    static void LoadSet(const CurveSet& set, std::span<const ZeroRespondRecord> entries);
    void DragMarker(unsigned nFlags, platform::Point point);
    // Binds a button so that its operation is followed by the graph drawn
    // (what the window's next paint would show).
    void Redrawn(int id, void (CZeroTableEditor::*op)());

    bool m_bGraphReady = false;
    platform::InputHook m_mouseHook;
};
