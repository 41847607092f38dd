#pragma once
// The page-layout object of one printed page: titles, framed regions with
// text rows, word-wrapped and boxed texts, rules, boxes, check boxes, ruled
// tables and stretched pictures, placed in device units or in inches.
//
// Inch values convert to device units by truncation; 0, negative or
// not-a-number values give 0. A flags argument of 0xFFFF and a point size of
// 0 or less keep the page's current value. Texts are printed as they are:
// the formatted operations take a printf format and its arguments and format
// into a string of any length, so a text from a file or a user belongs in
// the arguments ("%s"), never in the format.
//
// Text flags: 0x001 bold, 0x002 italic, 0x004 underlined, 0x008 struck out,
// 0x010 boxed (the fill brush is painted at the text rectangle first),
// 0x040 right-aligned (unless 0x080), 0x080 centred, 0x100 tabs expanded,
// 0x200 single line (else word-wrapped in the rectangle), 0x400 not clipped
// to the rectangle, 0x800 vertically centred (with 0x200), 0x1000 a word
// wider than the rectangle broken between characters (without 0x200).
//
// On a page wider than 8.0 in (10.9 in in landscape) every text, line and
// box is shifted right by half the excess, so the layout is centred; the
// pictures and PrintFontInches are not.
#include <memory>
#include <string>
#include <vector>

#include "platform/draw/drawcontext.h"
#include "report/printer.h"
#include "report/printitem.h"
#include "report/printregion.h"

#define REPORT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))

namespace report {

struct PrintTableDef;

enum class Axis { Horizontal, Vertical };

class CPage {
public:
    // The texts of the Id operations.
    using TextCallback = std::string (*)(int nId);

    // A page of the rectangle (left, top, right, bottom) on pDC in mapping
    // mode nMapMode (MM_TEXT, or MM_ANISOTROPIC for thousandths of the page).
    CPage(int nLeft, int nTop, int nRight, int nBottom, platform::CDC* pDC, int nMapMode = 1);
    virtual ~CPage();
    CPage(const CPage&) = delete;
    CPage& operator=(const CPage&) = delete;

    virtual void SetTextCallback(TextCallback pfn);
    // Prints text at the current row from column (-1: right after the last
    // text); the row below it. Nothing is drawn right of the right limit or
    // below the bottom limit (the current row is returned).
    virtual int Print(const std::string& strText, int nCol, unsigned nFlags, int nPointSize);
    virtual void PrintTableText(PrintTableDef* pDef, int nRow, int nCol, int nPointSize,
                                unsigned nFlags, const char* fmt, ...) REPORT_PRINTF(7, 8);
    // Region texts: row and column relative to the region's inner top and
    // left; the result is the next row relative to the region.
    virtual double PrintRegionIdInches(CPrintRegion* pRegion, double dRow, double dCol,
                                       unsigned nFlags, int nPointSize, int nId);
    virtual int PrintRegionId(CPrintRegion* pRegion, int nRow, int nCol, unsigned nFlags,
                              int nPointSize, int nId);
    virtual double PrintRegionInches(CPrintRegion* pRegion, double dRow, double dCol,
                                     unsigned nFlags, int nPointSize, const char* fmt, ...)
        REPORT_PRINTF(7, 8);
    virtual int PrintRegion(CPrintRegion* pRegion, int nRow, int nCol, unsigned nFlags,
                            int nPointSize, const char* fmt, ...) REPORT_PRINTF(7, 8);
    // Point texts at (row, column); the next row.
    virtual double PrintIdInches(double dRow, double dCol, int nId);
    virtual int PrintId(int nRow, int nCol, int nId);
    virtual double PrintInches(double dRow, double dCol, const char* fmt, ...) REPORT_PRINTF(4, 5);
    virtual int PrintF(int nRow, int nCol, const char* fmt, ...) REPORT_PRINTF(4, 5);
    virtual double PrintIdInchesEx(double dRow, double dCol, unsigned nFlags, int nPointSize,
                                   int nId);
    virtual double PrintInchesNextCol(double dRow, double* pdCol, unsigned nFlags, int nPointSize,
                                      const char* fmt, ...) REPORT_PRINTF(6, 7);
    virtual double PrintInchesEx(double dRow, double dCol, unsigned nFlags, int nPointSize,
                                 const char* fmt, ...) REPORT_PRINTF(6, 7);
    virtual int PrintIdEx(int nRow, int nCol, unsigned nFlags, int nPointSize, int nId);
    virtual int PrintNextCol(int nRow, int* pnCol, unsigned nFlags, int nPointSize, const char* fmt,
                             ...) REPORT_PRINTF(6, 7);
    virtual int PrintEx(int nRow, int nCol, unsigned nFlags, int nPointSize, const char* fmt, ...)
        REPORT_PRINTF(6, 7);
    // Text in Times New Roman at (row, column / 2) with its top-left corner
    // there: no indent, limits or flags. The row plus the font's height.
    virtual double PrintFontInches(double dRow, double dCol, int nPointSize, const char* fmt, ...)
        REPORT_PRINTF(5, 6);
    // Box texts: the text in the rectangle (top, left, bottom, right).
    virtual void PrintRegionColumnIdInches(CPrintRegion* pRegion, double dTop, double dLeft,
                                           double dBottom, double dRight, unsigned nFlags,
                                           int nPointSize, int nId);
    virtual void PrintRegionColumnId(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom,
                                     int nRight, unsigned nFlags, int nPointSize, int nId);
    virtual void PrintRegionColumnInches(CPrintRegion* pRegion, double dTop, double dLeft,
                                         double dBottom, double dRight, unsigned nFlags,
                                         int nPointSize, const std::string& strText);
    virtual void PrintRegionColumn(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom,
                                   int nRight, unsigned nFlags, int nPointSize,
                                   const std::string& strText);
    virtual void PrintColumnIdInches(double dTop, double dLeft, double dBottom, double dRight,
                                     unsigned nFlags, int nPointSize, int nId);
    virtual void PrintColumnId(int nTop, int nLeft, int nBottom, int nRight, unsigned nFlags,
                               int nPointSize, int nId);
    virtual void PrintColumnInches(double dTop, double dLeft, double dBottom, double dRight,
                                   unsigned nFlags, int nPointSize, const std::string& strText);
    virtual void PrintColumn(int nTop, int nLeft, int nBottom, int nRight, unsigned nFlags,
                             int nPointSize, const std::string& strText);
    // Settings; each returns the previous value.
    virtual double SetLineSpacing(double dFactor);         // stored only when above 0
    virtual std::string SetFontFace(const char* pszFace);  // null keeps the face
    // The column after the last text (plus the widest character with
    // bAddGap), in device units or inches.
    virtual double GetNextColumn(bool bInches, bool bAddGap);
    virtual platform::COLORREF SetTextColor(platform::COLORREF cr);
    virtual int SetFontSize(int nPointSize);
    // Limits: a value above 0 sets the limit, -1 restores the page's width
    // or height, any other value changes nothing (which reads the limit).
    virtual double SetRightMarginInches(double dLimit);
    virtual int SetRightMargin(int nLimit);
    virtual double SetBottomMarginInches(double dLimit);
    virtual int SetBottomMargin(int nLimit);
    // Lines from (left, top) to (right, bottom) and boxes, with a pen width
    // and pen flags (0xFFFF: the current ones); boxes filled by fill flags.
    virtual void RegionLineInches(CPrintRegion* pRegion, double dTop, double dLeft, double dBottom,
                                  double dRight, int nWidth, unsigned nPenFlags);
    virtual void RegionLine(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                            int nWidth, unsigned nPenFlags);
    virtual void LineInches(double dTop, double dLeft, double dBottom, double dRight, int nWidth,
                            unsigned nPenFlags);
    virtual void Line(int nTop, int nLeft, int nBottom, int nRight, int nWidth, unsigned nPenFlags);
    virtual void RegionBoxInches(CPrintRegion* pRegion, double dTop, double dLeft, double dBottom,
                                 double dRight, int nWidth, unsigned nFillFlags,
                                 unsigned nPenFlags);
    virtual void RegionBox(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                           int nWidth, unsigned nFillFlags, unsigned nPenFlags);
    virtual void BoxInches(double dTop, double dLeft, double dBottom, double dRight, int nWidth,
                           unsigned nFillFlags, unsigned nPenFlags);
    virtual void Box(int nTop, int nLeft, int nBottom, int nRight, int nWidth, unsigned nFillFlags,
                     unsigned nPenFlags);
    // A square box of the point size with its label: layout 1 puts the
    // label first, any other the box first. Checked shows a filled square
    // (mark fill flags) or a cross (mark fill 0).
    virtual void RegionCheckBoxInches(CPrintRegion* pRegion, const std::string& strLabel,
                                      bool bChecked, double dRow, double dCol, int nPointSize,
                                      int nLayout, int nWidth, unsigned nMarkFill, unsigned nFlags);
    virtual void RegionCheckBox(CPrintRegion* pRegion, const std::string& strLabel, bool bChecked,
                                int nRow, int nCol, int nPointSize, int nLayout, int nWidth,
                                unsigned nMarkFill, unsigned nFlags);
    virtual void CheckBoxInches(const std::string& strLabel, bool bChecked, double dRow,
                                double dCol, int nPointSize, int nLayout, int nWidth,
                                unsigned nMarkFill, unsigned nFlags);
    virtual void CheckBox(const std::string& strLabel, bool bChecked, int nRow, int nCol,
                          int nPointSize, int nLayout, int nWidth, unsigned nMarkFill,
                          unsigned nFlags);
    virtual void PrintTable(PrintTableDef* pDef);
    // A region owned by the page, or null when the rectangle is not on it.
    virtual CPrintRegion* CreateRegion(int nTop, int nLeft, int nBottom, int nRight,
                                       unsigned nFillFlags);
    virtual CPrintRegion* CreateRegionInches(double dTop, double dLeft, double dBottom,
                                             double dRight, unsigned nFillFlags);
    // A bitmap file stretched into the rectangle.
    virtual void PrintBitmapInches(double dTop, double dLeft, double dBottom, double dRight,
                                   const std::string& strFile);
    virtual void PrintBitmap(int nTop, int nLeft, int nBottom, int nRight,
                             const std::string& strFile);
    // The source context's area (0, 0, width, height) stretched from (left,
    // top) across the target's whole printable width and down to bottom.
    virtual void PrintPictureInches(double dTop, double dLeft, double dBottom, double dRight,
                                    platform::CDC* pTarget, const platform::CDC* pSource,
                                    int nSrcWidth, int nSrcHeight);

    platform::CDC* GetDC() const { return m_Item.pDC; }
    // A region whose edges are relative to the parent's inner top and left,
    // cut to the parent's right and bottom, with the parent's fill for 0.
    CPrintRegion* CreateSubRegion(CPrintRegion* pParent, int nTop, int nLeft, int nBottom,
                                  int nRight, unsigned nFillFlags);
    CPrintRegion* CreateSubRegionInches(CPrintRegion* pParent, double dTop, double dLeft,
                                        double dBottom, double dRight, unsigned nFillFlags);
    // The box text drawn at an angle of nEscapement tenths of a degree.
    void PrintColumnRotated(int nTop, int nLeft, int nBottom, int nRight, unsigned nFlags,
                            int nPointSize, const std::string& strText, int nEscapement);
    void PrintColumnRotatedInches(double dTop, double dLeft, double dBottom, double dRight,
                                  unsigned nFlags, int nPointSize, const std::string& strText,
                                  int nEscapement);

    int InchesToDevice(double dInches, Axis axis) const;
    double DeviceToInches(int nDevice, Axis axis) const;
    int InchesToPixels(double dInches, Axis axis) const;
    void ConvertPointInches(double& dRow, double& dCol) const;
    void ConvertRectInches(double& dTop, double& dLeft, double& dBottom, double& dRight) const;

    void SaveState();
    void RestoreState();
    // 1 portrait, 2 landscape from the application's printer settings when
    // the context is printing, else 0.
    int GetPrinterOrientation() const;

    const PrintItem& Item() const { return m_Item; }
    PrintItem& Item() { return m_Item; }
    CPrinter& Printer() { return m_Printer; }
    void SetLastTextRight(int n) { m_nLastTextRight = n; }

private:
    double LineSpacingExtra() const;
    // Region fill handling: transparent background above 0, white text above 2.
    struct RegionColours {
        int nBkMode = 0;
        platform::COLORREF crText = 0;
        bool bMode = false, bColour = false;
    };
    RegionColours ApplyRegionFill(const CPrintRegion* pRegion);
    void RestoreRegionFill(const RegionColours& saved);
    void ClipToRegion(const CPrintRegion* pRegion, int& nTop, int& nLeft, int& nBottom,
                      int& nRight) const;
    int PrintRegionText(CPrintRegion* pRegion, int nRow, int nCol, unsigned nFlags, int nPointSize,
                        const std::string& strText);
    int PrintPointText(int nRow, int nCol, unsigned nFlags, int nPointSize,
                       const std::string& strText);
    void PrintRegionColumnText(CPrintRegion* pRegion, int nTop, int nLeft, int nBottom, int nRight,
                               unsigned nFlags, int nPointSize, const std::string& strText);
    void CheckBoxAt(const std::string& strLabel, bool bChecked, int nRow, int nCol, int nPointSize,
                    int nLayout, int nWidth, unsigned nMarkFill, unsigned nFlags,
                    const CPrintRegion* pRegion);
    std::string CallbackText(int nId) const;

    CPrinter m_Printer;
    PrintItem m_Item;
    // Saved states; the stack grows as deep as the calls nest.
    std::vector<PrintItem> m_SavedItems;
    int m_nLogPixelsX = 0;
    int m_nLogPixelsY = 0;
    int m_nLastTextRight = 0;
    platform::TEXTMETRIC m_tm;
    int m_nOrientation = 0;
    TextCallback m_pfnTextCallback = nullptr;
    double m_dLineSpacing = 1.0;
    double m_dPageWidthInches = 0.0;
    double m_dPageHeightInches = 0.0;
    std::vector<std::unique_ptr<CPrintRegion>> m_Regions;
};

}  // namespace report
