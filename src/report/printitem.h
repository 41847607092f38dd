#pragma once
// The print state of a page: the rectangle being printed into, the text and
// how to draw it, and what the last text measured. A plain record; copies
// are independent.
#include <string>

#include "platform/draw/drawcontext.h"

namespace report {

struct PrintItem {
    platform::CDC* pDC = nullptr;
    // The working rectangle in device units; nTop is the current row of the
    // point texts, nRight and nBottom the page's right and bottom limits.
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    int nPointSize = 10;
    std::string strText;          // the text, or a bitmap's file name
    unsigned nTextFlags = 0x420;  // text flags (see page.h)
    unsigned nFillFlags = 0;      // fill flags (see printer.h)
    unsigned nPenFlags = 0;       // pen flags (see printer.h)
    std::string strFontFace = "Times New Roman";
    int nPageWidth = 0;
    int nPageHeight = 0;
    // The last text measured into this item, in drawn coordinates (its
    // horizontal values include the indent); rcText.bottom is the next row.
    int nTextRight = 0;
    int nTextHeight = 10;
    platform::CRect rcText;
    int nIndent = 0;  // added to every x the printer draws
    platform::TEXTMETRIC* pTextMetric = nullptr;
};

}  // namespace report
