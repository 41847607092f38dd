/*
 * Saves a bitmap as a picture file by taking the extension from the path, mapping it to a Qt
 * format name, checking that a writer for it exists, and only then copying the pixels out and
 * encoding them.
 */
#include "platform/draw/picture.h"

#include <QImageWriter>
#include <QSaveFile>

#include "platform/core/text.h"
#include "platform/draw/drawcontext_qt.h"

namespace platform {

namespace {

struct EncoderEntry {
    const char* extension;
    const char* format;
};

// The encoders' own lists of file-name extensions.
constexpr EncoderEntry kEncoders[] = {
    {"bmp", "bmp"},   {"dib", "bmp"},   {"rle", "bmp"},   {"jpg", "jpeg"},
    {"jpeg", "jpeg"}, {"jpe", "jpeg"},  {"jfif", "jpeg"}, {"gif", "gif"},
    {"tif", "tiff"},  {"tiff", "tiff"}, {"png", "png"},
};

std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "/a.b/pic" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return ToLowerAscii(path.substr(dot + 1));
}

}  // namespace

std::string PictureFormatForPath(const std::string& strPath) {
    const std::string ext = ExtensionOf(strPath);
    for (const auto& e : kEncoders)
        if (ext == e.extension) return e.format;
    return {};
}

PictureSave SavePictureFile(const CBitmap& bitmap, const std::string& strPath) {
    const std::string format = PictureFormatForPath(strPath);
    if (format.empty() ||
        !QImageWriter::supportedImageFormats().contains(QByteArray(format.c_str())))
        return PictureSave::NoEncoder;
    const QImage image = BitmapToImage(bitmap);
    // An empty bitmap ends here, before anything is opened at the path.
    if (image.isNull()) return PictureSave::WriteFailed;

    QSaveFile file(QString::fromUtf8(strPath.c_str()));
    if (!file.open(QIODevice::WriteOnly)) return PictureSave::WriteFailed;
    QImageWriter writer(&file, QByteArray(format.c_str()));
    if (!writer.write(image)) {
        file.cancelWriting();
        return PictureSave::WriteFailed;
    }
    // The temporary file takes the target's name in commit, which also fails if an earlier write
    // did, so success is known only now.
    return file.commit() ? PictureSave::Saved : PictureSave::WriteFailed;
}

}  // namespace platform
