// Picture export: the same layers as Draw, rendered into a bitmap of their
// own and saved in the format the file name's extension names.
#include "app/verdanex.h"
#include "platform/msgbox.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "plot/devgdi.h"

namespace {

// Texts by language index (0 English, 1 Chinese, 2 Russian); a language
// without a text shows nothing.
constexpr const char* kNoEncoder[] = {
    "The picture cannot be saved in the format of this file name: %s",
    "无法按此文件名的格式保存图片：%s",
    "Невозможно сохранить рисунок в формате этого имени файла: %s",
};
constexpr const char* kWriteFailed[] = {
    "Failed to save the picture: %s",
    "保存图片失败：%s",
    "Не удалось сохранить рисунок: %s",
};

void ReportPictureFailure(platform::PictureSave result, const std::string& strPath) {
    const int lang = theApp.m_nLanguage;
    if (lang < 0 || lang > 2) return;
    const char* text =
        result == platform::PictureSave::NoEncoder ? kNoEncoder[lang] : kWriteFailed[lang];
    platform::MessageBox(platform::Format(text, strPath.c_str()));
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
