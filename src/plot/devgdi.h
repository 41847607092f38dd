#pragma once
// CDevGDI: the program's chart engine. It draws up to 20 waves of sample
// values with a frame, a dotted graticule, axis numbers, up to 10 markers, up
// to 200 limit lines and a 20-entry legend. Every picture is composed in an
// off-screen bitmap and copied into the target context in one piece; the same
// layers can be saved as a picture file. The engine owns no window: owners
// configure it and call Draw (the trace window's plot and report pictures, the
// zero-drift graph).
//
// Conventions: an index outside its range makes a call return false (or -1
// for index queries) and change nothing; real numbers convert to pixels by
// truncation toward zero unless a rule adds a half first. Texts are UTF-8.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/draw/drawcontext.h"
#include "plot/coordmap.h"

constexpr int I_WAVE_NUM = 20;
constexpr int I_MKR_NUMBER = 10;
constexpr int I_LIMITLINE_NUMBER = 200;
// The first limit-line label position code that is refused.
constexpr int DEV_KEEP_DEFINE_END = 255;

// One legend entry (one per wave).
struct WaveLegend {
    std::string strLabel;
    platform::COLORREF crColor = 0;
    bool bShown = false;
    // Left edge of the text, from the plot's right edge, in sixteenths of the
    // plot width.
    int nXOffset = 0;
};

// One limit line, in data coordinates.
struct LimitLine {
    platform::COLORREF crColor = platform::RGB(255, 0, 0);
    double dY1 = 0.0;
    double dY2 = 0.0;
    double dX1 = 0.0;
    double dX2 = 10.0;
    std::string szLabel;
    bool bEnabled = false;
    bool bCustomLabel = false;
    bool bFullSpan = true;
    bool bUserFlag = false;
};

// One wave handed to Draw: nCount samples from pData (pData may be null when
// nCount is 0).
struct WaveData {
    const double* pData = nullptr;
    int nCount = 0;
};
using WaveSet = std::array<WaveData, I_WAVE_NUM>;

struct WaveStyle {
    platform::COLORREF crColor = 0;
    int nWidth = 1;
};
using WaveStyles = std::array<WaveStyle, I_WAVE_NUM>;

class CDevGDI {
public:
    using COLORREF = platform::COLORREF;
    using CRect = platform::CRect;
    using CDC = platform::CDC;
    using BYTE = std::uint8_t;

    CDevGDI();
    virtual ~CDevGDI();
    CDevGDI(const CDevGDI&) = delete;
    CDevGDI& operator=(const CDevGDI&) = delete;

    // --- State and configuration ------------------------------------------
    bool Init(const CRect& rc, platform::HWND hWnd, COLORREF crBack, COLORREF crGrid,
              int nFrameWidth, int nGridWidth, COLORREF crWave0, int nWave0Width, COLORREF crText,
              COLORREF crMarker, int nMarkerShape);
    bool SetBackColor(COLORREF cr);
    // (0, 0, width, height) of rc; false when that size is already held.
    bool SetClientRect(const CRect& rc);
    // rc as it is when bApply is exactly 1; always true.
    bool SetDrawRect(const CRect& rc, int bApply);
    void SetGridStyle(COLORREF crGrid, int nFrameWidth, int nGridWidth, bool bAltGraticule);
    void SetWaveStyles(const WaveStyles& styles);
    void GetWaveStyles(WaveStyles& styles) const;
    void SetTextColor(COLORREF cr);
    // Refused (false) when either count is 0.
    bool SetGridDivisions(int nX, int nY);
    void ShowAxisLabels(bool bX, bool bY);
    // Face name (at most 31 characters kept) and size in tenths of a point,
    // used by Draw; refused for a null face.
    bool SetFont(const char* pszFont, int nSize);
    bool SetMarkerColorAll(COLORREF cr, int nShape, int nMkrID);
    // The four margins as a rectangle (left, top, right, bottom).
    CRect GetMargins() const;

    // --- Coordinates and render pipeline ----------------------------------
    bool Draw(const WaveSet& waves);
    // Pictures rendered by Draw since the engine was made.
    int GetDrawCount() const { return m_nDrawCount; }
    void SetXRange(double xStart, double xEnd, int nPoints);
    void SetAxisXRange(double x0, double x1, int nUnused = 0);
    void SetYRange(double y0, double y1);
    void SetXUnit(const std::string& strUnit);
    void SetYUnit(const std::string& strUnit);
    // The units the axis values are drawn with (a blank, then the unit).
    const std::string& GetXUnit() const { return m_szXUnit; }
    const std::string& GetYUnit() const { return m_szYUnit; }
    void SetScrollOffset(int nOffset);
    bool PlaceMarkerAtX(int nID, double x, int nDataLen);
    int IndexToX(double dWidth, int n, int i) const;
    int ValueToX(double x) const;
    int ValueToY(double y) const;
    bool DrawGraticule(CDC& dc);
    void DrawAxisValue(CDC& dc, double value, const std::string& strUnit, int x, int y, BYTE align);
    void DrawXAxisTexts(CDC& dc);
    void DrawYAxisTexts(CDC& dc);

    // --- Waves ------------------------------------------------------------
    bool DrawWaves(CDC& dc, const WaveSet& waves);

    // --- Markers ----------------------------------------------------------
    bool ShowMarker(int iID, bool bShow);
    bool IsMarkerShown(int iMkrID) const;
    bool ShowMarkerOnWave(int nMkrID, int nWaveID, bool bShow);
    bool SetActiveMarker(int iMkrID);
    int GetActiveMarker() const { return m_nActiveMkr; }
    void SetActiveMarkerColor(COLORREF cr) { m_crActiveMkr = cr; }
    bool SetMarkerColor(COLORREF cr, int nShape, int nMkrID, int nWaveID);
    void SetMarkerTextColor(COLORREF cr, int nMkrID, int nWaveID);
    bool SetMarkerIndex(int nID, int nIndex);
    int GetMarkerIndex(int nID) const;
    // The marker's sample of pData and its X value (nPoints: the window's
    // count); -1, nothing read, for an index outside pData, whose length
    // nDataLen gives where the caller knows it.
    int GetMarkerValue(double& value, double& x, int nMkrID, const double* pData, int nPoints,
                       int nDataLen = -1) const;
    bool MoveActiveMarker(int x, int y, const double* pData, int nPoints);
    void SetMarkerValueMode(BYTE mode) { m_byMkrValueMode = mode; }
    bool SetMarkerValue(double value, int nID);
    void SetAbsoluteMarkers(bool bAbsolute) { m_bAbsoluteMkr = bAbsolute; }
    bool IsAbsoluteMarkers() const { return m_bAbsoluteMkr; }
    // Keeps the entry of the active marker (nothing when texts has none).
    void SetActiveMarkerText(std::span<const std::string> texts);
    void SetFixedXTexts(bool bFixed) { m_bFixedXTexts = bFixed; }
    // Each text must be non-null (a null one leaves all three as they were).
    void SetXTexts(const char* pszStart, const char* pszCenter, const char* pszEnd);
    void SetValueDecimals(int n);
    bool DrawMarkers(CDC& dc, const WaveSet& waves);
    bool DrawMarker(CDC& dc, const double* pData, int n, int iMkrID, int nWaveID);

    // --- Limit lines and legend -------------------------------------------
    bool ShowLimitLine(bool bShow, int nID);
    bool SetLimitLineColor(COLORREF cr, int nID);
    void SetAllLimitLinesColor(COLORREF cr);
    // Limits x1, x2 to the visible X range and y1, y2 to the Y range, writes
    // the limited values back and stores them.
    bool SetLimitLinePos(double& x1, double& x2, double& y1, double& y2, int nID);
    bool SetLimitLineFullSpan(bool bFull, int nID);
    bool SetLimitLineCustomLabel(bool bCustom, int nID);
    bool SetLimitLineLabel(const char* pszLabel, int nID);
    bool SetLimitLineLabelPos(int nLocation, int nID);
    bool SetLimitLineUserFlag(bool bFlag, int nID);
    bool SetWaveLegend(int nID, const char* pszLabel, COLORREF cr, bool bShow, int nXOffset);
    bool DrawLimitLines(CDC& dc);
    bool DrawLegend(CDC& dc);

    // --- Picture export ---------------------------------------------------
    // Renders every layer into a bitmap of the drawing rectangle and saves it
    // in the format the path's extension names. A path whose format has no
    // writer, or a file that cannot be written, is reported to the user with
    // the file's name and gives false.
    bool SavePicture(const std::string& strPath, const WaveSet& waves);

    // --- State read back by owners ----------------------------------------
    const CRect& GetClientRect() const { return m_rcClient; }
    const std::string& GetActiveMarkerText() const { return m_strActiveMkrText; }
    const std::string& GetValueFormat() const { return m_szValueFormat; }

    // The context Draw copies into: the window's, set by Init; an owner may
    // point it at another context (a report picture's) after Init.
    CDC* m_hDC = nullptr;

private:
    plot::PlotArea Area() const;
    void RenderLayers(CDC& dc, const WaveSet& waves);
    long long MarkerPosition(int nMkrID) const;

    platform::HWND m_hWnd = nullptr;
    std::unique_ptr<CDC> m_pWindowDC;  // the context Init obtained for m_hWnd
    platform::CBitmap m_bmpOffscreen;  // reused by Draw while its size stays

    int m_nDivX = 8;
    int m_nDivY = 6;
    std::array<WaveLegend, I_WAVE_NUM> m_Legend;
    std::array<LimitLine, I_LIMITLINE_NUMBER> m_LimitLine;
    CRect m_rcClient;
    COLORREF m_crBack = 0;
    COLORREF m_crGrid = 0;
    std::array<COLORREF, I_WAVE_NUM> m_crWave{};
    COLORREF m_crText = 0;
    COLORREF m_crActiveMkr = platform::RGB(255, 255, 255);
    COLORREF m_crMkr[I_MKR_NUMBER][I_WAVE_NUM] = {};
    COLORREF m_crMkrText[I_MKR_NUMBER][I_WAVE_NUM] = {};
    int m_nFrameWidth = 1;
    int m_nGridWidth = 1;
    std::array<int, I_WAVE_NUM> m_nWaveWidth{};
    int m_nMkrShape = 0;
    int m_nMarginTop = 15;
    int m_nMarginBottom = 30;
    int m_nMarginRight = 25;
    int m_nMarginLeft = 60;
    std::array<int, I_MKR_NUMBER> m_nMkrIndex{};
    int m_nActiveMkr = 0;
    int m_nScrollOffset = 0;
    int m_nDrawCount = 0;
    std::array<int, I_LIMITLINE_NUMBER> m_nLimitLineLabelPos{};
    std::array<double, I_MKR_NUMBER> m_dMkrValue{};
    double m_dAxisXStart = 0.0;
    double m_dAxisXEnd = 1000000.0;
    double m_dXStart = 0.0;
    double m_dXEnd = 1000000.0;
    double m_dYMin = 0.0;
    double m_dYMax = 1000000.0;
    double m_dPlotWidth = 1.0;
    std::string m_szValueFormat = "%.3f";
    std::string m_szXUnit;
    std::string m_szYUnit;
    std::array<std::string, I_MKR_NUMBER> m_szMkrUnit;
    std::array<std::string, 3> m_szXText;
    std::string m_strActiveMkrText;
    std::string m_szFontFace = "System";
    int m_nFontSize = 100;
    platform::CBrush m_hBackBrush;
    bool m_bAltGraticule = false;
    std::array<bool, I_MKR_NUMBER> m_bMkrShown{};
    bool m_bMkrOnWave[I_MKR_NUMBER][I_WAVE_NUM];
    bool m_bXLabelShown = true;
    bool m_bYLabelShown = true;
    BYTE m_byMkrValueMode = 0;
    bool m_bFixedXTexts = false;
    bool m_bAbsoluteMkr = false;
};
