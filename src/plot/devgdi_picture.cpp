// Picture export: the same layers as Draw, rendered into a bitmap of their
// own and saved in the format the file name's extension names.
#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "platform/core/text.h"
#include "platform/draw/picture.h"
#include "plot/devgdi.h"

namespace {

// Each text is followed by the file's name.
constexpr LangTexts kNoEncoder{
    "The picture cannot be saved in the format of this file name: ",
    "无法按此文件名的格式保存图片：",
    "Невозможно сохранить рисунок в формате этого имени файла: ",
};

// A file name without an image writer has its own text; a write that fails
// is reported as every failed write is.
void ReportPictureFailure(platform::PictureSave result, const std::string& strPath) {
    if (result == platform::PictureSave::NoEncoder)
        LangMessageBox(kNoEncoder, strPath);
    else
        ReportWriteFailure(strPath);
}

}  // namespace

bool CDevGDI::SavePicture(const std::string& strPath, const WaveSet& waves) {
    CDC mem;
    mem.CreateCompatibleDC(m_hDC);
    platform::CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(m_hDC, m_rcClient.right, m_rcClient.bottom);
    const platform::CBitmap old = mem.SelectObject(bitmap);
    // No font is selected: the picture's texts use a fresh context's font,
    // not the one SetFont gives Draw.
    RenderLayers(mem, waves);
    mem.SelectObject(old);

    const platform::PictureSave result = platform::SavePictureFile(bitmap, strPath);
    if (result != platform::PictureSave::Saved) {
        ReportPictureFailure(result, strPath);
        return false;
    }
    return true;
}
