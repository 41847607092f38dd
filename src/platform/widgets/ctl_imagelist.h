#pragma once
// Image lists: a row of equally wide images cut from one bitmap, with one
// colour made transparent, as tree controls show them beside their items
// (normal images) and in place of their check boxes (state images). No Qt
// here.
#include <memory>

#include "platform/draw/drawcontext.h"

namespace platform {

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&);
    CImageList& operator=(const CImageList&);

    // Cuts bitmap into images cx pixels wide (a last part narrower than cx
    // is dropped); pixels of the colour mask become transparent. grow is
    // accepted for the Windows signature and has no use here. False (and
    // the list stays empty) for an empty bitmap or cx below 1.
    bool Create(const CBitmap& bitmap, int cx, int grow, COLORREF mask);
    int GetImageCount() const;
    // The size of one image (0 x 0 when empty).
    CSize GetImageSize() const;

    struct Data;
    std::shared_ptr<Data> m_p;
};

}  // namespace platform
