#pragma once
// The pixmaps behind an image list, for the window layer's controls.
#include <QPixmap>
#include <QSize>
#include <vector>

#include "platform/widgets/ctl_imagelist.h"

namespace platform {

struct CImageList::Data {
    QSize size;
    std::vector<QPixmap> images;
};

}  // namespace platform
