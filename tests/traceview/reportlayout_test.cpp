// Printed reports checked against the files they print: batches of long
// traces (distances past 100 in every unit), a launch cable and gainers at
// one, two and four traces a page on every paper the program knows, with
// even, wide, tall and no margins, in each unit and language. Each page is
// read back from the PDF file: every word and picture inside the printable
// area, no word over another or over a picture, and every distance, section,
// loss and reflectance equal to the file's own event, read here byte by byte,
// in the unit its heading names. The marker read-out prints what the markers
// measure in the unit of the moment the report is printed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "platform/core/timing.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"
#include "report/batchprint.h"
#include "support/guiscript.h"
#include "support/keytyping.h"
#include "support/launchcablesor.h"
#include "support/messagelog.h"
#include "support/pdfwords.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using pdfwords::Word;
using platform::CDialog;
using Dlg = CBatchPrint;

constexpr double kLight = 299792458.0;        // m/s
constexpr double kFeetPerKm = 1 / 0.3048;     // kft per km
constexpr double kMilesPerKm = 1 / 1.609344;  // mi per km

// --- The files, read here as the format lays them out ---------------------------

struct FileEvent {
    double km;           // from the file's zero
    double loss;         // dB
    double reflectance;  // dB
};

struct FileReading {
    std::vector<FileEvent> events;
    double metresPerSample = 0.0;
};

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                                    uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24
                              : 0;
}
uint16_t U16At(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? uint16_t(b[at] | b[at + 1] << 8) : 0;
}
std::string TextAt(const std::vector<uint8_t>& b, size_t& at) {
    std::string s;
    while (at < b.size() && b[at]) s += char(b[at++]);
    ++at;
    return s;
}

// The key events and the sample spacing of a SOR file (version 2 blocks):
// the Map names the blocks in file order with their sizes.
FileReading ReadFile(const std::vector<uint8_t>& b) {
    FileReading r;
    size_t at = 0;
    if (TextAt(b, at) != "Map") return r;
    at += 2;
    const uint32_t mapSize = U32At(b, at);
    at += 4;
    const int count = U16At(b, at);
    at += 2;
    std::map<std::string, size_t> start;
    size_t block = mapSize;
    for (int i = 1; i < count; ++i) {
        const std::string name = TextAt(b, at);
        at += 2;
        start[name] = block;
        block += U32At(b, at);
        at += 4;
    }
    double groupIndex = 0.0;
    if (start.count("FxdParams")) {
        size_t f = start["FxdParams"];
        TextAt(b, f);
        f += 4 + 2 + 2 + 4 + 4;  // date, units, wavelength, acquisition offsets
        const int pulses = U16At(b, f);
        f += 2 + 2 * pulses;
        const double spacing = U32At(b, f) * 1e-14;  // s per sample, one way
        f += 8 * pulses;
        groupIndex = U32At(b, f) / 100000.0;
        if (groupIndex > 0) r.metresPerSample = spacing * kLight / groupIndex;
    }
    if (start.count("KeyEvents") && groupIndex > 0) {
        size_t k = start["KeyEvents"];
        TextAt(b, k);
        const int n = U16At(b, k);
        k += 2;
        for (int i = 0; i < n; ++i) {
            FileEvent e;
            const uint32_t time = U32At(b, k + 2);  // 100 ps, one way
            e.km = time * 1e-10 * kLight / groupIndex / 1000;
            e.loss = int16_t(U16At(b, k + 8)) / 1000.0;
            e.reflectance = int32_t(U32At(b, k + 10)) / 1000.0;
            k += 2 + 4 + 2 + 2 + 4 + 6 + 2 + 20;
            TextAt(b, k);
            r.events.push_back(e);
        }
    }
    return r;
}

// --- What the PDF holds -----------------------------------------------------------

struct Box {
    double x0, y0, x1, y1;  // inches from the paper's corner
};

bool Overlap(const Box& a, const Box& b, double slack) {
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > slack &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > slack;
}

// The words of every page from the paper's corner (pdfwords counts from a
// quarter inch in).
std::vector<std::vector<Word>> PaperWords(const std::string& pdf) {
    std::vector<std::vector<Word>> pages = pdfwords::Pages(pdf);
    for (auto& page : pages)
        for (Word& w : page) {
            w.x0 += 0.25;
            w.x1 += 0.25;
            w.y0 += 0.25;
            w.y1 += 0.25;
        }
    return pages;
}

Box BoxOf(const Word& w) {
    return {w.x0, w.y0, w.x1, w.y1};
}

// The paper of the first page, inches.
std::pair<double, double> PaperInches(const std::string& pdf) {
    std::smatch m;
    const std::string info = pdfwords::RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    if (!std::regex_search(info, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))")))
        return {0, 0};
    return {std::stod(m[1]) / 72, std::stod(m[2]) / 72};
}

// The pictures of every page, as the PDF places them.
std::vector<std::vector<Box>> PagePictures(const std::string& pdf, int pages) {
    const std::string base = pdf + "-images";
    const std::string xml = pdfwords::RunCommand("pdftohtml -xml -zoom 1 -q -stdout '" + pdf +
                                                 "' '" + base + "' 2>/dev/null");
    std::vector<std::vector<Box>> pictures(static_cast<size_t>(pages));
    const std::regex page(R"re(<page number="(\d+)")re");
    const std::regex image(
        R"re(<image top="([-\d.]+)" left="([-\d.]+)" width="([\d.]+)" height="([\d.]+)")re");
    size_t current = 0;
    for (size_t at = 0, end; at < xml.size(); at = end + 1) {
        end = xml.find('\n', at);
        if (end == std::string::npos) end = xml.size();
        const std::string line = xml.substr(at, end - at);
        std::smatch m;
        if (std::regex_search(line, m, page)) current = std::stoul(m[1]) - 1;
        if (std::regex_search(line, m, image) && current < pictures.size()) {
            const double top = std::stod(m[1]) / 72, left = std::stod(m[2]) / 72;
            pictures[current].push_back(
                {left, top, left + std::stod(m[3]) / 72, top + std::stod(m[4]) / 72});
        }
    }
    return pictures;
}

// A plain number ("-12.345") and its decimals.
std::optional<std::pair<double, int>> Number(const std::string& text) {
    static const std::regex plain(R"(-?\d+(\.(\d+))?)");
    std::smatch m;
    if (!std::regex_match(text, m, plain)) return std::nullopt;
    return std::make_pair(std::strtod(text.c_str(), nullptr), int(m[2].length()));
}

// Whether the printed text is the value within the rounding of its
// decimals (and of a section worked out from rounded distances).
bool Reads(const std::string& text, double value) {
    const auto n = Number(text);
    if (!n) return false;
    return std::abs(n->first - value) <= std::pow(10.0, -n->second) + 1e-5 + 1e-8 * std::abs(value);
}

// --- The layouts' cases ---------------------------------------------------------------

const char* const kUnits[3] = {"km", "kft", "mi"};
const double kFactors[3] = {1.0, kFeetPerKm, kMilesPerKm};
const char* const kDistance[3] = {"Distance", "距离", "Расстояние"};
const char* const kSection[3] = {"Section", "段", "Сегмент"};

struct Margins {
    const char* name;
    std::array<double, 4> mm;  // left, top, right, bottom
};
const Margins kMargins[] = {
    {"0", {0, 0, 0, 0}},
    {"10", {10, 10, 10, 10}},
    {"25", {25, 25, 25, 25}},
    {"40", {40, 40, 40, 40}},
    {"tall", {6, 38, 9, 33}},
    {"wide", {33, 6, 38, 9}},
    // A printable width of 53 mm on A5: a quarter of the layout's.
    {"narrow", {48, 8, 47, 8}},
};

// Every paper the program knows, by its key.
std::vector<std::string> Papers() {
    std::vector<std::string> keys;
    for (int code = 1; code < 512; ++code)
        if (const std::string key = platform::PaperKey(code); !key.empty()) keys.push_back(key);
    return keys;
}

class PrintedLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::None);
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        platform::SetTimeScaleForTests(0.0);
        messages.Clear();
    }
    void TearDown() override {
        if (view) view->SetDistanceUnit(0);
        theApp.m_nLanguage = 0;
        platform::SetTimeScaleForTests(1.0);
        gui.reset();
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
    }

    // The family's own file of 5-decimal distances 30.6, 102 and 173.6 km
    // away (past 100 in kft, km and mi), its events gainers.
    std::string LongFamilyFile() {
        TestTrace t;
        t.points = 2000;
        t.samplingRate = 1.0f;  // 102 m a sample
        t.bNewFormat = 1;
        t.eventPoints = {300, 1000, 1700};
        t.spliceLoss = -0.215f;
        const std::string path = folder.Path("long.sor");
        EXPECT_TRUE(WriteTestSor(path, t));
        return path;
    }
    // Another maker's file behind a 503 m launch cable: a gainer 30.6 km
    // from the zero, a splice at 102.1 km and the fibre's end at 169.5 km.
    std::string LaunchCableFile() {
        LaunchCableSor f;
        f.spacing = 25000000;  // 51 m a sample
        f.points = 4000;
        f.userOffset = 24641;
        f.reflections = {9, 3330};
        f.events = {{"1F9999", 0, 600, -45000},
                    {"0F9999", 1500000, -350, 0},
                    {"1F9999", 5000000, 420, -52500},
                    {"1E9999", 8300000, 0, -20000}};
        const std::string path = folder.Path("launch.sor");
        const std::vector<uint8_t> bytes = f.Bytes();
        EXPECT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
        return path;
    }

    void ConfirmHeader(int range) {
        driver.Then(
            [range](CDialog& d) {
                const int id = range == 0   ? CReportHead::IDC_RANGE_TRACE
                               : range == 1 ? CReportHead::IDC_RANGE_EVENT
                                            : CReportHead::IDC_RANGE_ALL;
                d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT, id);
                d.Click(CReportHead::IDC_HEAD_OK);
            },
            platform::IDOK);
    }
    platform::PrintDialogResult Pdf(const std::string& pdf, const std::string& paper,
                                    const std::array<double, 4>& margins) {
        platform::PrintDialogResult r;
        r.result = platform::IDOK;
        r.strPdfPath = pdf;
        r.strPaper = paper;
        r.margins = margins;
        return r;
    }
    // A batch of the files with button into pdf, every page picture and table.
    void PrintBatch(const std::vector<std::string>& files, int button, const std::string& pdf,
                    const std::string& paper, const std::array<double, 4>& margins) {
        driver.Then([&](CDialog& d) {
            chooser.AnswerMany(files);
            d.Click(Dlg::IDC_IMPORT_FILE);
            d.Click(Dlg::IDC_MOVE_ALL_RIGHT);
            messages.Clear();  // the import's count
            ConfirmHeader(2);
            printer.Answer(Pdf(pdf, paper, margins));
            d.Click(button);
            if (!d.IsEnded()) d.Click(Dlg::IDC_EXIT);
        });
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_BATCH_PRINT));
    }

    // Layout 0, 1 or 2: one, two or four traces a page.
    void PrintOnEveryPaper(size_t l);

    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    ModalDriver driver;
    PrinterDialog printer;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

// The first word of a heading of the program's event table.
std::string HeadingWord(int k, int lang) {
    const std::string h = LangText(kEventColumnHeadings[static_cast<size_t>(k)], lang);
    return h.substr(0, h.find(' '));
}

// One printed event table: the cells of each row by column, keyed by the
// event number the row prints.
struct PrintedTable {
    std::string distanceHeading, sectionHeading;
    std::vector<std::pair<int, std::array<std::string, 4>>> rows;  // distance, section, loss, refl.
};

// The event tables of a page, found by their distance headings and read
// down their columns (words whose left edge stands at the heading's).
std::vector<PrintedTable> TablesOf(const std::vector<Word>& words, int lang) {
    std::vector<PrintedTable> tables;
    const std::string distance = kDistance[lang];
    for (const Word& h : words) {
        if (h.text.rfind(distance + "(", 0) != 0) continue;
        // The heading line, left to right: the event number's heading
        // nearest on the left, then the section's, the loss's and the
        // reflectance's to the right.
        const double tall = h.y1 - h.y0;
        std::vector<const Word*> line;
        for (const Word& w : words)
            if (std::abs(w.y0 - h.y0) < tall / 3) line.push_back(&w);
        std::sort(line.begin(), line.end(), [](auto* a, auto* b) { return a->x0 < b->x0; });
        const auto at = std::find(line.begin(), line.end(), &h);
        const Word* number = nullptr;
        for (auto it = line.begin(); it != at; ++it)
            if ((*it)->text == HeadingWord(0, lang)) number = *it;
        if (!number || at + 1 == line.end()) continue;
        const Word* section = *(at + 1);
        const Word* loss = nullptr;
        const Word* reflect = nullptr;
        for (auto it = at + 2; it != line.end() && !reflect; ++it) {
            if (!loss && (*it)->text == HeadingWord(4, lang))
                loss = *it;
            else if (loss && (*it)->text == HeadingWord(7, lang))
                reflect = *it;
        }
        if (!loss || !reflect) continue;
        PrintedTable t;
        t.distanceHeading = h.text;
        t.sectionHeading = section->text;
        // Down the number column until a gap of more than two rows.
        std::vector<const Word*> numbers;
        for (const Word& w : words)
            if (std::abs(w.x0 - number->x0) < 0.02 && w.y0 > h.y0 + tall / 2) numbers.push_back(&w);
        std::sort(numbers.begin(), numbers.end(), [](auto* a, auto* b) { return a->y0 < b->y0; });
        double last = h.y1;
        for (const Word* n : numbers) {
            if (n->y0 - last > 3 * (n->y1 - n->y0)) break;
            last = n->y1;
            const std::optional<std::pair<double, int>> k = Number(n->text);
            if (!k || k->second != 0) break;
            std::array<std::string, 4> cells;
            const Word* columns[4] = {&h, section, loss, reflect};
            for (int c = 0; c < 4; ++c)
                for (const Word& w : words)
                    if (std::abs(w.x0 - columns[c]->x0) < 0.02 && w.y0 > h.y0 + tall / 2 &&
                        std::abs(w.y0 - n->y0) < (n->y1 - n->y0) / 2)
                        cells[static_cast<size_t>(c)] = w.text;
            t.rows.emplace_back(int(k->first), cells);
        }
        tables.push_back(std::move(t));
    }
    return tables;
}

// Whether every row of the table prints an event of the file in unit u:
// its distance, the section from the row above (or from the zero, or from
// an event the page before printed), and the loss and reflectance where the
// cell holds a number.
bool TableReadsFile(const PrintedTable& t, const FileReading& file, int u, std::string* why) {
    const double f = kFactors[u];
    std::optional<size_t> above;
    for (const auto& [number, cells] : t.rows) {
        std::optional<size_t> event;
        for (size_t i = 0; i < file.events.size(); ++i)
            if (Reads(cells[0], file.events[i].km * f)) event = i;
        const std::string row = "row " + std::to_string(number) + ": ";
        if (!event) {
            *why = row + cells[0] + " is no event of the file";
            return false;
        }
        const FileEvent& e = file.events[*event];
        bool section = Reads(cells[1], (e.km - (above ? file.events[*above].km : 0.0)) * f);
        for (size_t i = 0; !above && !section && i < *event; ++i)
            section = Reads(cells[1], (e.km - file.events[i].km) * f);
        if (!section) {
            *why = row + "section " + cells[1] + " after " + cells[0];
            return false;
        }
        if ((Number(cells[2]) && !Reads(cells[2], e.loss)) ||
            (Number(cells[3]) && !Reads(cells[3], e.reflectance))) {
            *why = row + cells[2] + " " + cells[3];
            return false;
        }
        above = event;
    }
    return true;
}

// Batches of the long family file and the launch-cable file at one, two or
// four a page (layout l) on every paper, each with a share of the margin
// sets (every set on A4), the unit and the language turning with each print.
void PrintedLayout::PrintOnEveryPaper(size_t l) {
    const std::string family = LongFamilyFile(), launch = LaunchCableFile();
    auto bytesOf = [](const std::string& path) {
        const std::string s = TempProgramFolder::ReadFile(path);
        return std::vector<uint8_t>(s.begin(), s.end());
    };
    // Four files for four a page: each of the two twice under another name.
    const std::string family2 = folder.Path("long2.sor"), launch2 = folder.Path("launch2.sor");
    ASSERT_TRUE(TempProgramFolder::WriteFile(family2, TempProgramFolder::ReadFile(family)));
    ASSERT_TRUE(TempProgramFolder::WriteFile(launch2, TempProgramFolder::ReadFile(launch)));
    const std::vector<FileReading> readings = {ReadFile(bytesOf(family)),
                                               ReadFile(bytesOf(launch))};
    ASSERT_EQ(readings[0].events.size(), 3u);
    ASSERT_EQ(readings[1].events.size(), 4u);
    // Past 100 in each unit.
    for (const FileReading& r : readings)
        for (int u = 0; u < 3; ++u) ASSERT_GT(r.events.back().km * kFactors[u], 100.0);

    struct Layout {
        int button, perPage;
        std::vector<std::string> files;
    };
    const std::vector<Layout> layouts = {
        {Dlg::IDC_PRINT_ONE, 1, {family, launch}},
        {Dlg::IDC_PRINT_TWO, 2, {family, launch}},
        {Dlg::IDC_PRINT_FOUR, 4, {family, launch, launch2, family2}}};
    const std::vector<std::string> papers = Papers();
    ASSERT_GE(papers.size(), 4u);
    // Each paper with the tall and the wide margins and one even set at
    // every layout (A4 with every set), the language and the unit turning so
    // that each paper prints in every pairing of the two.
    struct Case {
        size_t margins;
        int lang, unit;
    };
    const size_t kTall = 4, kWide = 5, kNarrow = 6;
    const Layout& layout = layouts.at(l);
    int run = 0;
    for (size_t p = 0; p < papers.size(); ++p) {
        const std::string& paper = papers[p];
        std::vector<Case> cases;
        std::vector<size_t> sets = paper == "A4"
                                       ? std::vector<size_t>{0, 1, 2, 3, kTall, kWide}
                                       : std::vector<size_t>{kTall, kWide, (p + l + 3) % 4};
        if (paper == "A5") sets.push_back(kNarrow);
        for (size_t k = 0; k < sets.size(); ++k)
            cases.push_back({sets[k], int((p + l + k) % 3), int((p + 2 * l + k) % 3)});
        for (const Case& c : cases) {
            const Margins& margins = kMargins[c.margins];
            const int u = c.unit, lang = c.lang;
            const std::string name = paper + "-" + std::to_string(layout.perPage) + "-" +
                                     margins.name + "-" + kUnits[u] + "-" + std::to_string(lang) +
                                     "-" + std::to_string(run++);
            SCOPED_TRACE(name);
            theApp.m_nLanguage = lang;
            view->SetDistanceUnit(u);
            messages.Clear();
            const std::string pdf = folder.Path(name + ".pdf");
            PrintBatch(layout.files, layout.button, pdf, paper, margins.mm);
            EXPECT_TRUE(messages.Texts().empty())
                << (messages.Texts().empty() ? "" : messages.Texts().front());
            const std::vector<std::vector<Word>> pages = PaperWords(pdf);
            ASSERT_FALSE(pages.empty());
            const auto [width, height] = PaperInches(pdf);
            const double in = 1 / 25.4, slack = 0.01;
            const Box printable{margins.mm[0] * in, margins.mm[1] * in, width - margins.mm[2] * in,
                                height - margins.mm[3] * in};
            const std::vector<std::vector<Box>> pictures =
                PagePictures(pdf, static_cast<int>(pages.size()));
            size_t rows = 0;
            for (size_t p = 0; p < pages.size(); ++p) {
                const std::vector<Word>& words = pages[p];
                for (const Word& w : words) {
                    EXPECT_TRUE(w.x0 >= printable.x0 - slack && w.y0 >= printable.y0 - slack &&
                                w.x1 <= printable.x1 + slack && w.y1 <= printable.y1 + slack)
                        << w.text << " at " << w.x0 << "," << w.y0 << "-" << w.x1 << "," << w.y1
                        << " page " << p + 1;
                }
                for (size_t a = 0; a < words.size(); ++a)
                    for (size_t b = a + 1; b < words.size(); ++b)
                        EXPECT_FALSE(Overlap(BoxOf(words[a]), BoxOf(words[b]), 0.01))
                            << words[a].text << " and " << words[b].text << " at " << words[a].x0
                            << "," << words[a].y0 << " page " << p + 1;
                // Each trace's picture, inside the area, under no word.
                EXPECT_EQ(pictures[p].size(), size_t(std::min(layout.perPage, 4)))
                    << "page " << p + 1;
                for (size_t a = 0; a < pictures[p].size(); ++a)
                    for (size_t b = a + 1; b < pictures[p].size(); ++b)
                        EXPECT_FALSE(Overlap(pictures[p][a], pictures[p][b], 0.02))
                            << "pictures " << a << " and " << b << " page " << p + 1;
                for (const Box& pic : pictures[p]) {
                    EXPECT_TRUE(pic.x0 >= printable.x0 - slack && pic.y0 >= printable.y0 - slack &&
                                pic.x1 <= printable.x1 + slack && pic.y1 <= printable.y1 + slack)
                        << "picture at " << pic.x0 << "," << pic.y0 << "-" << pic.x1 << ","
                        << pic.y1;
                    for (const Word& w : words)
                        EXPECT_FALSE(Overlap(BoxOf(w), pic, 0.02))
                            << w.text << " over a picture at " << w.x0 << "," << w.y0;
                    // A picture of the page's trace, not a sliver.
                    EXPECT_GT(pic.y1 - pic.y0, 0.3 * (pic.x1 - pic.x0))
                        << "picture " << pic.y1 - pic.y0 << " in tall";
                }
                for (const PrintedTable& t : TablesOf(words, static_cast<int>(lang))) {
                    EXPECT_EQ(t.distanceHeading,
                              std::string(kDistance[lang]) + "(" + kUnits[u] + ")");
                    EXPECT_EQ(t.sectionHeading,
                              std::string(kSection[lang]) + "(" + kUnits[u] + ")");
                    EXPECT_FALSE(t.rows.empty()) << "a heading without a row";
                    std::string why[2];
                    EXPECT_TRUE(TableReadsFile(t, readings[0], u, &why[0]) ||
                                TableReadsFile(t, readings[1], u, &why[1]))
                        << why[0] << " / " << why[1];
                    rows += t.rows.size();
                }
            }
            // Every event of every file once on the pages of several
            // traces (one a page lists the events its analysis shows).
            size_t events = 0;
            for (const std::string& f : layout.files)
                events += readings[f == family || f == family2 ? 0 : 1].events.size();
            if (layout.perPage > 1) {
                EXPECT_EQ(rows, events);
            } else {
                EXPECT_GE(rows, layout.files.size());
            }
            if (HasFailure()) return;  // one failing print tells enough
        }
    }
}

TEST_F(PrintedLayout, OneTraceAPageEveryValueWholeInItsUnitInsideThePrintableArea) {
    PrintOnEveryPaper(0);
}

TEST_F(PrintedLayout, TwoTracesAPageEveryValueWholeInItsUnitInsideThePrintableArea) {
    PrintOnEveryPaper(1);
}

TEST_F(PrintedLayout, FourTracesAPageEveryValueWholeInItsUnitInsideThePrintableArea) {
    PrintOnEveryPaper(2);
}

}  // namespace

namespace {

// Every marker read-out of the form and of the printed report.
struct MarkerReadouts {
    std::string loss, distance, slope;                       // the form
    std::string printedLoss, printedDistance, printedSlope;  // page 1
    bool operator==(const MarkerReadouts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MarkerReadouts& r) {
    return os << "form " << r.loss << " / " << r.distance << " / " << r.slope << ", printed "
              << r.printedLoss << " / " << r.printedDistance << " / " << r.printedSlope;
}

// The marker read-out of the report: both markers placed by clicks on the
// plot, then the unit changed as the Setup sheet changes it, then printed at
// one, two and four a page. The distance line names the unit of the moment
// and prints what the markers measure in it, in every language (the Russian
// label too), on a km trace and on a metre trace (ft and yards).
class PrintedMarkers : public PrintedLayout {
protected:
    QWidget* Plot() const { return platform::ItemWidget(*view, IDC_WAVE_PLOT); }
    // The pixel of the plot over visible sample k.
    QPoint PixelOf(int k) const {
        const platform::CRect m = view->m_gdiScreen.GetMargins();
        const int w = Plot()->width() - m.left - m.right;
        const TraceSlot& s = theApp.CurrentSlot();
        const int a = static_cast<int>(s.nPointCount * s.Params.dViewXStart / s.Params.dFullXEnd);
        const int b = static_cast<int>(s.nPointCount * s.Params.dViewXEnd / s.Params.dFullXEnd);
        return QPoint(m.left + static_cast<int>((k - a) * static_cast<double>(w) / (b - a)),
                      Plot()->height() / 2);
    }
    void ClickPlot(QPoint p) {
        for (auto [type, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton,
                         Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent ev(type, QPointF(p), Plot()->mapToGlobal(QPointF(p)), button, buttons,
                           Qt::NoModifier);
            QApplication::sendEvent(Plot(), &ev);
        }
    }
    // A refractive index typed into the view's edit and entered.
    void TypeIndex(const std::string& text) {
        // The print's dialogs took the activation.
        ASSERT_TRUE(ActivateForTyping(platform::WidgetOf(*theApp.m_pMainWnd)));
        QWidget* edit = platform::ItemWidget(*view, IDC_WAVE_REFRACTIVE);
        edit->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        view->SetItemText(IDC_WAVE_REFRACTIVE, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Mk1 and Mk2 placed by clicks on visible samples k[0] and k[1] (the
    // window zoomed in so that every sample has a pixel).
    void PlaceMarkers(std::array<int, 2> k) {
        view->Click(IDC_WAVE_CLEAR_MARKERS);
        for (int m = 0; m < 2; ++m) {
            view->Click(m == 0 ? IDC_WAVE_MK1 : IDC_WAVE_MK2);
            for (int dx : {0, -1, 1, -2, 2}) {
                ClickPlot(PixelOf(k[m]) + QPoint(dx, 0));
                if (view->m_markers.nMarkIndex[m] == k[m]) break;
            }
            ASSERT_EQ(view->m_markers.nMarkIndex[m], k[m]) << "marker " << m + 1;
        }
    }
    // The plot widened so that each of up to 400 samples has a pixel.
    void WidenPlot() {
        platform::WidgetOf(*theApp.m_pMainWnd)->resize(1600, 1000);
        QCoreApplication::processEvents();
    }

    using Readouts = MarkerReadouts;
    Readouts Read(const std::string& pdfName) {
        Readouts r{view->ItemText(IDC_WAVE_MK_LOSS), view->ItemText(IDC_WAVE_MK_DISTANCE),
                   view->ItemText(IDC_WAVE_MK_SLOPE)};
        const std::string pdf = folder.Path(pdfName);
        ConfirmHeader(0);
        printer.AnswerPdf(pdf);
        view->OnCmdMsg(ID_FILE_PRINT);
        for (const Word& w : pdfwords::Words(pdf, 1)) {
            auto take = [&w](const std::string& label, std::string& into) {
                if (w.text.rfind(label, 0) == 0) into = w.text.substr(label.size());
            };
            take("Loss(dB):", r.printedLoss);
            take("Slope(dB/km):", r.printedSlope);
            if (w.text.rfind("Distance(", 0) == 0 && w.text.find("):") != std::string::npos)
                r.printedDistance = w.text.substr(w.text.find("):") + 2);
        }
        return r;
    }
};

// Markers placed, then the refractive index and the unit changed: every
// read-out of the form and of the report is what the markers measure on the
// trace now, the same as the same markers placed after the change give, over
// the family's metre and km files and another maker's file behind a launch
// cable, several indices and every unit.
TEST_F(PrintedMarkers, ReadoutsAfterAnIndexOrUnitChangeEqualThoseOfMarkersPlacedAfterIt) {
    // Files of 360 samples falling along the fibre, so that a slope reads
    // differently at another index and every sample has a pixel of the
    // whole trace's plot: the family's file shown in metres and in km, and
    // another maker's file behind a launch cable.
    constexpr int kPoints = 360;
    std::vector<std::string> files;
    for (const float rate : {50.0f, 1.0f}) {  // 2 m and 102 m a sample
        TestTrace t;
        t.points = kPoints;
        t.samplingRate = rate;
        t.bNewFormat = rate < 2;
        t.slope = 0.01;
        t.eventPoints = {100, 300};
        files.push_back(folder.Path("falling" + std::to_string(files.size()) + ".sor"));
        ASSERT_TRUE(WriteTestSor(files.back(), t));
    }
    LaunchCableSor launch;
    launch.spacing = 25000000;  // 51 m a sample
    launch.points = kPoints;
    launch.events = {
        {"1F9999", 0, 600, -45000}, {"0F9999", 300000, -350, 0}, {"1E9999", 800000, 0, -20000}};
    for (int i = 0; i < kPoints; ++i)
        launch.storedLevels.push_back(static_cast<uint16_t>(60535 - 20 * i));
    files.push_back(folder.Path("launch.sor"));
    const std::vector<uint8_t> launchBytes = launch.Bytes();
    ASSERT_TRUE(TempProgramFolder::WriteFile(files.back(),
                                             std::string(launchBytes.begin(), launchBytes.end())));
    // Per metre: m, ft and yards.
    const double perMetre[3] = {1.0, 1 / 0.3048, 1 / 0.9144};
    struct Change {
        const char* index;  // typed; empty: the index stays
        int unit;
    };
    const std::vector<Change> changes = {{"1.5", 1}, {"1.31", 2}, {"", 0},    {"1.69", 0},
                                         {"", 2},    {"1.4", 1},  {"1.55", 2}};
    WidenPlot();
    int run = 0;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string bytes = TempProgramFolder::ReadFile(path);
        const FileReading file = ReadFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_GT(file.metresPerSample, 0.0);
        view->SetDistanceUnit(0);
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        const TraceParams& tp = theApp.CurrentSlot().Params;
        const double fileIndex = tp.dRefractiveIndex[tp.byWavelength];
        const int i0 = kPoints / 5, i1 = kPoints * 4 / 5;
        PlaceMarkers({i0, i1});
        if (HasFatalFailure()) return;
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string("index ") + c.index + " unit " + std::to_string(c.unit));
            if (*c.index) TypeIndex(c.index);
            view->SetDistanceUnit(c.unit);
            const double index = tp.dRefractiveIndex[tp.byWavelength];
            if (*c.index) ASSERT_DOUBLE_EQ(index, std::stod(c.index));
            const Readouts before = Read("before" + std::to_string(run) + ".pdf");
            // The same markers placed after the change.
            PlaceMarkers({i0, i1});
            if (HasFatalFailure()) return;
            const Readouts after = Read("after" + std::to_string(run++) + ".pdf");
            EXPECT_EQ(before, after);
            for (const std::string* text :
                 {&after.loss, &after.distance, &after.slope, &after.printedLoss,
                  &after.printedDistance, &after.printedSlope})
                EXPECT_FALSE(text->empty()) << after;
            // The form and the report read alike, and the distance is the
            // file's spacing at the index now, in the unit of the moment.
            EXPECT_EQ(after.printedLoss, after.loss);
            EXPECT_EQ(after.printedDistance, after.distance);
            EXPECT_EQ(after.printedSlope, after.slope);
            const double metres = (i1 - i0) * file.metresPerSample * fileIndex / index;
            const double value = theApp.CurrentSlot().bKmUnit == 1
                                     ? metres / 1000 * kFactors[c.unit]
                                     : metres * perMetre[c.unit];
            EXPECT_TRUE(Reads(before.distance, value)) << before.distance << " for " << value;
            if (HasFailure()) return;
        }
    }
}

TEST_F(PrintedMarkers, TheDistanceLinePrintsWhatTheMarkersMeasureInTheUnitOfThePrint) {
    struct Trace {
        std::string path;
        int bKmUnit;
    };
    TestTrace shortTrace;  // 4 km: shown in metres
    shortTrace.eventPoints = {500, 1500};
    const std::string shortPath = folder.Path("short.sor");
    ASSERT_TRUE(WriteTestSor(shortPath, shortTrace));
    const std::vector<Trace> traces = {{LongFamilyFile(), 1}, {shortPath, 0}};
    const char* const labels[3] = {"Distance(", "距离(", "Диапазон("};
    const char* const units[2][3] = {{"m", "ft", "ya"}, {"km", "kft", "mi"}};
    // Per metre: m, ft and yards.
    const double perMetre[3] = {1.0, 1 / 0.3048, 1 / 0.9144};
    int run = 0;
    for (const Trace& trace : traces) {
        const std::string s = TempProgramFolder::ReadFile(trace.path);
        const FileReading file = ReadFile(std::vector<uint8_t>(s.begin(), s.end()));
        ASSERT_GT(file.metresPerSample, 0.0);
        view->SetDistanceUnit(0);
        chooser.Answer(trace.path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
        ASSERT_EQ(theApp.CurrentSlot().bKmUnit, trace.bKmUnit);
        view->Click(IDC_WAVE_MK1);
        ClickPlot(PixelOf(400));
        view->Click(IDC_WAVE_MK2);
        ClickPlot(PixelOf(1300));
        const int i0 = view->m_markers.nMarkIndex[0], i1 = view->m_markers.nMarkIndex[1];
        ASSERT_GT(std::abs(i1 - i0), 500);
        ASSERT_FALSE(view->m_markers.strMarkDistance.empty());
        const double metres = std::abs(i1 - i0) * file.metresPerSample;
        // The unit changed after the markers were placed: kft, mi, back to km.
        for (int u : {1, 2, 0})
            for (int lang = 0; lang < 3; ++lang)
                for (int perPage : {1, 2, 4}) {
                    const std::string name = "mk" + std::to_string(run++);
                    SCOPED_TRACE(name + " " + units[trace.bKmUnit][u] + " " + std::to_string(lang) +
                                 " " + std::to_string(perPage));
                    view->SetDistanceUnit(u);
                    theApp.m_nLanguage = lang;
                    theApp.m_bTwoPerPage = perPage == 2;
                    theApp.m_bFourPerPage = perPage == 4;
                    const std::string pdf = folder.Path(name + ".pdf");
                    ConfirmHeader(0);
                    printer.AnswerPdf(pdf);
                    view->OnCmdMsg(ID_FILE_PRINT);
                    theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
                    const std::vector<Word> words = pdfwords::Words(pdf, 1);
                    // The Russian label names kilometres in its own letters.
                    const std::string unit =
                        lang == 2 && trace.bKmUnit == 1 && u == 0 ? "км" : units[trace.bKmUnit][u];
                    const std::string label = std::string(labels[lang]) + unit + "):";
                    const double value =
                        trace.bKmUnit == 1 ? metres / 1000 * kFactors[u] : metres * perMetre[u];
                    int lines = 0;
                    for (const Word& w : words) {
                        if (w.text.rfind(labels[lang], 0) != 0 ||
                            w.text.find("):") == std::string::npos)
                            continue;
                        ++lines;
                        ASSERT_EQ(w.text.substr(0, label.size()), label);
                        const std::string printed = w.text.substr(label.size());
                        EXPECT_TRUE(Reads(printed, value)) << printed << " for " << value;
                        EXPECT_EQ(Number(printed).value_or(std::make_pair(0.0, 0)).second, 3)
                            << printed;
                    }
                    EXPECT_EQ(lines, perPage);
                }
    }
}

}  // namespace
