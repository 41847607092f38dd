#pragma once
// Picture files: a bitmap saved in the format its file name's extension
// names, the way the Windows image encoders chose it (extension compared
// without regard to case): BMP (.bmp .dib .rle), JPEG (.jpg .jpeg .jpe
// .jfif), GIF (.gif), TIFF (.tif .tiff) and PNG (.png). A format is written
// only where this machine has a writer for it (GIF never, TIFF when Qt's
// plugin is installed). The file is replaced only once the whole picture has
// been written, so a failed save leaves what was there before.
#include <string>

#include "platform/draw/drawcontext.h"

namespace platform {

enum class PictureSave {
    Saved,
    NoEncoder,    // the extension (or its absence) names no format with a writer
    WriteFailed,  // the file could not be created or written
};

// The image format that the path's extension names ("bmp", "jpeg", "gif",
// "tiff", "png"), or empty.
std::string PictureFormatForPath(const std::string& strPath);

PictureSave SavePictureFile(const CBitmap& bitmap, const std::string& strPath);

}  // namespace platform
