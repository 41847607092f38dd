#pragma once
// A framed rectangle on a page with a fill and an optional title band. Text
// rows inside it start at its inner top and inner left.
#include <string>

namespace report {

class CPage;

class CPrintRegion {
public:
    virtual ~CPrintRegion() = default;
    // Takes the rectangle on page: 0 when it begins above or left of the
    // page or ends beyond its width or height; otherwise it is cut to the
    // page's limits, its fill painted, and the result is 1.
    virtual int Create(CPage* pPage, int nTop, int nLeft, int nRight, int nBottom,
                       unsigned nFillFlags);
    // A band at the top holding the title, single-line and vertically
    // centred: a boxed title (flag 0x010) makes it one measured line plus
    // 10 device units high, any other two font heights. Text rows start one
    // unit below it.
    virtual void DrawTitle(const std::string& strText, int nPointSize, unsigned nFlags,
                           unsigned nFillFlags);
    virtual void DrawBorder();

    int m_nInnerTop = 0;
    int m_nInnerLeft = 0;
    int m_nTop = 0;
    int m_nLeft = 0;
    int m_nRight = 0;
    int m_nBottom = 0;
    unsigned m_nFillFlags = 0;
    CPage* m_pPage = nullptr;
};

}  // namespace report
