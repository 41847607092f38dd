#pragma once
// The screen-capture dialogs against the simulated instrument: a program
// folder with the language files that is also the process's current folder
// (where the start pictures are read), the dialogs run modally with a script,
// and the pictures and files read back by their pixels and bytes.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/draw/drawcontext_qt.h"
#include "platform/window/wnd_p.h"
#include "remote/screenprinting.h"
#include "remote/screenprintingsk7730.h"
#include "support/bmpbytes.h"
#include "support/guiscript.h"
#include "support/languagefolder.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

inline const std::string kConnectionMessage = "Failed to connect to the device";
inline const std::string kDataRequest = "1020SCREen:IMAGe:BMP:DATAs?";
inline const std::string kWriteRequest = "1021SCREen:IMAGe:BMP:WDATAs?";

// Makes the folder the process's current folder while it lives.
class CurrentFolderIn {
public:
    explicit CurrentFolderIn(const std::string& dir) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentFolderIn() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// An RGB565 picture (low byte first) of the simulator's test pattern whose
// first pixels received are given.
inline std::string Picture565(int width, int height, const std::vector<uint16_t>& first = {}) {
    std::string image = otdrsim::ScreenPattern(width, height, 2);
    for (size_t i = 0; i < first.size(); ++i) {
        image[2 * i] = static_cast<char>(first[i] & 0xFF);
        image[2 * i + 1] = static_cast<char>(first[i] >> 8);
    }
    return image;
}

inline std::string ReadAll(const std::string& path) {
    return TempProgramFolder::ReadFile(path);
}
inline uint32_t Le32At(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
inline uint16_t Le16At(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

// The first pixel of img whose colour is not colour(x, y), as "x,y: shown
// not expected"; empty when img is width x height and every pixel agrees.
inline std::string FirstPixelNotAsIn(const QImage& img, int width, int height,
                                     const std::function<QRgb(int x, int y)>& colour) {
    if (img.size() != QSize(width, height)) return "size differs";
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (img.pixel(x, y) != colour(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       std::to_string(img.pixel(x, y)) + " not " + std::to_string(colour(x, y));
    return {};
}

inline QImage PictureOf(const platform::CStatic& picture) {
    return platform::BitmapToImage(picture.GetBitmap());
}
inline QRgb Rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

// A 24-bit BMP file of width x height pixels (the reader tests' pattern).
inline void WriteBmp24(const std::string& path, int width, int height) {
    bmptest::BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = 24;
    const std::vector<std::uint8_t> bytes = bmptest::MakeBmp(spec);
    TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

class ScreenTest : public ConnectedTest {
protected:
    explicit ScreenTest(const std::string& model = "RM6100") : ConnectedTest(model) {}

    void SetUp() override {
        ConnectedTest::SetUp();
        theApp.m_nLanguage = 0;
    }

    // The screen the simulator shows.
    void SetScreen(const std::string& image) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.storage.screen.image = image; });
    }
    void SetScreenFault(const std::function<void(otdrsim::ScreenState&)>& change) {
        sim.Update([&](otdrsim::InstrumentState& s) { change(s.storage.screen); });
    }
    void SetZeroPackets(int count) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.storage.zeroPackets = count; });
    }

    // The packet numbers of the packet requests so far.
    std::vector<std::string> PacketRequests() const {
        std::vector<std::string> numbers;
        for (const std::string& r : sim.Requests())
            if (r.compare(0, kDataRequest.size(), kDataRequest) == 0)
                numbers.push_back(r.substr(kDataRequest.size(), 4));
        return numbers;
    }
    std::vector<std::string> UploadFrames() const {
        std::vector<std::string> frames;
        for (const std::string& r : sim.Requests())
            if (r.compare(0, kWriteRequest.size(), kWriteRequest) == 0) frames.push_back(r);
        return frames;
    }

    // Runs dlg modally; script runs once it has initialised.
    template <class D>
    void Run(D& dlg, const std::function<void(D&)>& script) {
        ModalDriver driver;
        driver.Then([&](platform::CDialog&) { script(dlg); });
        dlg.DoModal();
    }

    LanguageFolder folder{"English"};
    CurrentFolderIn cwd{folder.Dir()};
    MessageLog messages;
};
