#pragma once
// The drawing primitives of a page: text, lines, boxes and fills drawn from
// a PrintItem. Every x drawn has the item's indent added.
//
// Fill flags choose a stock brush by their first set bit: 0x1 grey,
// 0x2 light grey, 0x4 dark grey, 0x8 black; none paints nothing. Where a fill
// is compared as a number (regions, table cells), above 0 makes the text
// background transparent and above 2 makes the text white.
//
// Pen flags: lines take 0x2 dash, 0x1 dot, 0x10 dash-dot, 0x20 dash-dot-dot,
// else solid; boxes know only dash and dot. Pens have the context's text
// colour.
#include "platform/draw/drawcontext.h"
#include "report/printitem.h"

namespace report {

// The stock brush of fill flags.
platform::CBrush FillBrush(unsigned nFillFlags);

class CPrinter {
public:
    virtual ~CPrinter() = default;
    // Measures the item's text in its rectangle (nothing drawn) into
    // nTextHeight, nTextRight and rcText; the result is the point size x
    // the spacing.
    virtual int MeasureText(PrintItem& item, double dSpacing);
    // Draws the item's text in its rectangle (boxed first with 0x010) and
    // measures it as MeasureText does, also storing the context's text
    // metrics. An empty text draws nothing, changes nothing and gives
    // 2 x the point size.
    virtual int PrintTextWrap(PrintItem& item, double dSpacing);
    virtual void DrawLine(PrintItem& item, int nWidth);
    virtual void DrawBox(PrintItem& item, int nWidth);
    virtual void FillBox(PrintItem& item);

    // The angle of the next text in tenths of a degree; reset after it.
    int m_nEscapement = 0;
};

}  // namespace report
