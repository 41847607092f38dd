// Image lists as rows of Qt pixmaps.
#include "platform/widgets/ctl_imagelist.h"

#include <QImage>
#include <QPixmap>
#include <vector>

#include "platform/draw/drawcontext_qt.h"
#include "platform/widgets/ctl_imagelist_p.h"

namespace platform {

// Cuts a bitmap into equally wide pixmaps with one colour made transparent; copies of a list share
// the same pixmaps until Create runs on one of them.
CImageList::CImageList() = default;
CImageList::~CImageList() = default;
CImageList::CImageList(const CImageList&) = default;
CImageList& CImageList::operator=(const CImageList&) = default;

bool CImageList::Create(const CBitmap& bitmap, int cx, int /*grow*/, COLORREF mask) {
    // Dropped first, so a failed call leaves this list empty, while copies made earlier keep the
    // old images.
    m_p.reset();
    const QImage image = BitmapToImage(bitmap);
    if (image.isNull() || cx < 1 || image.width() < cx) return false;
    auto data = std::make_shared<Data>();
    data->size = QSize(cx, image.height());
    // Without the alpha bits, only red, green and blue decide a match.
    const QRgb transparent = ToQRgb(mask) & 0xFFFFFFu;
    // A bitmap 50 wide with cx 16 gives parts at 0, 16 and 32.
    for (int x = 0; x + cx <= image.width(); x += cx) {
        // The loop below handles pixels as QRgb and zeroes their alpha, which needs this format.
        QImage part = image.copy(x, 0, cx, image.height()).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < part.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int i = 0; i < part.width(); ++i)
                if ((row[i] & 0xFFFFFFu) == transparent) row[i] = 0;
        }
        data->images.push_back(QPixmap::fromImage(part));
    }
    m_p = std::move(data);
    return true;
}

int CImageList::GetImageCount() const {
    return m_p ? static_cast<int>(m_p->images.size()) : 0;
}

CSize CImageList::GetImageSize() const {
    return m_p ? CSize{m_p->size.width(), m_p->size.height()} : CSize{0, 0};
}

}  // namespace platform
