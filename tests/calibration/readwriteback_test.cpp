// Read, then the write-back with nothing touched, against the simulated
// SK7710 (and a plain instrument for the plain distance editor): for every
// field a reader takes from the instrument, a value of the right shape that
// its control cannot show (a choice one past its list, a number past its
// box's range, a count or length other than the layout's) fails the read,
// and the write that follows sends nothing, so the instrument keeps what it
// held byte for byte. The instrument's own values go back unchanged. The
// cases are made from each reader's own layout.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "calibration/autoamend.h"
#include "calibration/distance.h"
#include "calibration/distancepackets.h"
#include "calibration/distancesk7710.h"
#include "calibration/distancetable.h"
#include "calibration/juncture.h"
#include "calibration/juncturerules.h"
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "calibration/respondtable.h"
#include "calibration/temperaturerespond.h"
#include "calibration/zerobmprespond.h"
#include "calibration/zerorespond.h"
#include "calibration/zerotable.h"
#include "commandtable.h"
#include "core/tablerecords.h"
#include "instrumentsim.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/shell/winapp.h"
#include "remote/screencapture.h"
#include "remote/screenprintingsk7730.h"
#include "settings/color.h"
#include "simstorage.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using Texts = std::vector<std::string>;

constexpr const char* kReadAgain =
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.";
constexpr const char* kConnectFailed = "Failed to connect to the device";

// A value the instrument may hold that the reader must not take.
struct Spoilt {
    std::string what;
    std::function<void(otdrsim::InstrumentState&)> spoil;
    // The read's message where it is not the reader's readFailure.
    std::string failure = {};
    // A reply of the read spoilt on its way, where the instrument's state
    // cannot show the case.
    std::optional<otdrsim::FaultPlan> fault = {};
};

// The reader's two buttons.
struct Actions {
    std::function<void()> read, write;
};
using Body = std::function<void(const Actions&)>;

struct Reader {
    std::string name;
    std::vector<Spoilt> cases;
    // Opens the reader's window and runs body with its buttons.
    std::function<void(const Body&)> session;
    // What a write-back (or a capture) would change, as bytes.
    std::function<std::string()> held;
    std::string readSuccess;  // empty: the read shows no message
    std::string readFailure;  // empty: a failed read shows no message
    std::string writeCode;    // empty: no write-back to the instrument
};

// The messages a step is to show: none for an empty text.
Texts Shown(const std::string& text) {
    return text.empty() ? Texts{} : Texts{text};
}

// A three-digit hexadecimal field of a reply, as the instrument writes it.
std::string Hex3(int value) {
    static const char* digits = "0123456789abcdef";
    return {digits[(value >> 8) & 0xF], digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

class ReadWriteBack : public SimulatorTest {
protected:
    explicit ReadWriteBack(const std::string& model = "SK7710")
        : SimulatorTest(model), model_(model) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        ResetApp();
        theApp.m_nLanguage = 0;
        // Every response row the editors show is one the instrument holds, so
        // a row written back is compared with its own bytes.
        sim.Update([](otdrsim::InstrumentState& s) {
            for (respond::Layout layout : {respond::Layout::Standard, respond::Layout::New}) {
                for (const respond::RowLabels& row : respond::Rows(layout)) {
                    const std::string key = KeyOf(layout, row);
                    if (!s.storage.respondRows.count(key))
                        s.storage.respondRows[key] = otdrsim::DefaultRespondRow(key);
                }
            }
        });
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
        ASSERT_EQ(theApp.m_strModel, model_);
        messages.Clear();
    }
    void TearDown() override {
        theApp.m_Socket.StopComm();
        gui.reset();
        ResetApp();
        SimulatorTest::TearDown();
    }

    static std::string KeyOf(respond::Layout layout, const respond::RowLabels& row) {
        int k = 0, l = 0, m = 0;
        double rate = 0;
        RespondRecord rec;
        respond::RowTextToCodes(layout, row.waveLength, row.range, row.pulseWidth, &k, &l, &m, &rec,
                                &rate);
        return rec.WaveLength + rec.Range + rec.PulseWidth;
    }

    // The automatic calibration's reflect setup: each of its three boxes
    // one past either end of its range, where three hexadecimal digits
    // hold it.
    Reader AutoAmend() {
        struct Box {
            const char* name;
            size_t at;
            int lo, hi;
        };
        const Box boxes[] = {{"sensitivity", 0, autoamend::PARAM_MIN, autoamend::PARAM_MAX},
                             {"lower limit", 3, autoamend::LIMIT_MIN, autoamend::LIMIT_MAX},
                             {"range", 6, autoamend::SLOPE_MIN, autoamend::SLOPE_MAX}};
        Reader r;
        r.name = "automatic calibration";
        for (const Box& box : boxes) {
            for (int value : {box.lo - 1, box.hi + 1}) {
                if (value < 0 || value > 0xFFF) continue;
                r.cases.push_back({std::string(box.name) + " " + std::to_string(value),
                                   [at = box.at, value](otdrsim::InstrumentState& s) {
                                       s.storage.reflectSetup.replace(at, 3, Hex3(value));
                                   }});
            }
        }
        r.session = [](const Body& body) {
            ModalDriver driver;
            driver.Then([&](platform::CDialog& d) {
                body({[&d] { d.Click(autoamend::IDC_READ_SETUP); },
                      [&d] { d.Click(autoamend::IDC_WRITE_SETUP); }});
            });
            theApp.m_pMainWnd->RouteCommand(ID_AUTO_AMEND);
            EXPECT_EQ(driver.SeenIds(), std::vector<int>{autoamend::IDD});
        };
        r.held = [this] { return sim.State().storage.reflectSetup; };
        r.readSuccess = "OK!";
        r.readFailure = kConnectFailed;
        r.writeCode = "3071";
        return r;
    }

    // A response editor: in the first row, each choice field one past its
    // option list, where one hexadecimal digit holds it, and the row one
    // character over its layout.
    Reader Respond(respond::Layout layout) {
        Reader r;
        const bool standard = layout == respond::Layout::Standard;
        r.name = standard ? "response editor" : "new response editor";
        const std::string key = KeyOf(layout, respond::Rows(layout).front());
        // The wire widths of the columns' kinds; fields follow the row's
        // three codes in column order.
        size_t at = key.size();
        for (int col = 3; col < respond::kColumnCount; ++col) {
            const respond::CellKind kind = respond::KindOfColumn(col);
            const size_t width = kind == respond::CellKind::Choice   ? 1
                                 : kind == respond::CellKind::Number ? 3
                                                                     : 5;
            if (kind == respond::CellKind::Choice) {
                const size_t options = respond::OptionList(respond::OptionListOfColumn(col)).size();
                if (options < 16) {
                    const char digit = "0123456789abcdef"[options];
                    r.cases.push_back({respond::ColumnHeader(col, 0) + " " + digit,
                                       [key, at, digit](otdrsim::InstrumentState& s) {
                                           s.storage.respondRows[key][at] = digit;
                                       }});
                }
            }
            at += width;
        }
        r.cases.push_back(
            {"row one character over", [key](auto& s) { s.storage.respondRows[key] += '0'; }});
        otdrsim::FaultPlan sampling;
        sampling.code = "1040CURRent:SAMPling:RPARameter?";
        sampling.wrongEcho = true;
        r.cases.push_back({"sampling parameters refused", [](auto&) {}, {}, sampling});
        r.session = [this, standard](const Body& body) {
            theApp.m_pMainWnd->RouteCommand(standard ? ID_RESPOND : ID_RESPOND_NEW);
            CRespondEditor* editor =
                standard ? static_cast<CRespondEditor*>(view->m_pRespond) : view->m_pRespondNew;
            ASSERT_NE(editor, nullptr);
            body({[editor] { editor->Click(respondeditor::IDC_READ); },
                  [editor] { editor->Click(respondeditor::IDC_TRAN); }});
        };
        r.held = [this] {
            std::string rows;
            for (const auto& [k, row] : sim.State().storage.respondRows) rows += k + row + "|";
            return rows;
        };
        r.readSuccess = "Read the success of the respond parameter";
        r.readFailure = "Read the failure of the respond parameter";
        r.writeCode = "3010";
        return r;
    }

    // The SK7710 distance editor: every packet count but the table's, up to
    // one past it.
    Reader DistancePackets() {
        Reader r;
        r.name = "distance packets";
        for (int count = 0; count <= distancepackets::kPackets + 1; ++count) {
            if (count == distancepackets::kPackets) continue;
            r.cases.push_back({"count " + std::to_string(count),
                               [count](auto& s) { s.storage.distancePackCount = count; }});
        }
        r.session = [this](const Body& body) {
            theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
            CDistanceSK7710* editor = view->m_pDistanceSK7710;
            ASSERT_NE(editor, nullptr);
            body({[editor] { editor->Click(CDistanceSK7710::IDC_READ); },
                  [editor] { editor->Click(CDistanceSK7710::IDC_TRAN); }});
        };
        r.held = [this] {
            const otdrsim::StorageState st = sim.State().storage;
            return std::to_string(st.distancePackCount) + "|" + st.distancePackets + "|" +
                   st.distanceBlock;
        };
        r.readSuccess = "Read the success of the distance parameters";
        r.readFailure = "Read the failure of the distance data";
        r.writeCode = "3093";
        return r;
    }

    // The SK7710 screen: every packet count from one below to one above the
    // picture's, and packets of every length one off the picture's share.
    Reader Screen() {
        Reader r;
        r.name = "screen capture";
        const int packets = SCREEN_PACKETS_480;
        const int share = static_cast<int>(BMP_BUF_510_BYTES) / packets;
        for (int count : {0, packets - 1, packets + 1})
            r.cases.push_back({"count " + std::to_string(count),
                               [count](auto& s) { s.storage.screen.announcedPackets = count; }});
        for (int bytes : {share - 1, share + 1})
            r.cases.push_back({"packets of " + std::to_string(bytes), [packets, bytes](auto& s) {
                                   s.storage.screen.packetBytes = static_cast<size_t>(bytes);
                                   s.storage.screen.announcedPackets = packets;
                               }});
        auto shown = std::make_shared<const platform::CStatic*>(nullptr);
        r.session = [shown](const Body& body) {
            ModalDriver driver;
            driver.Then([&](platform::CDialog& d) {
                auto& dlg = static_cast<CScreenPrintingSK7730&>(d);
                *shown = &dlg.m_stcPicture;
                // The instrument's own screen first: a failed capture must
                // leave it as it is.
                dlg.Click(CScreenPrintingSK7730::IDC_CAPTURE);
                ASSERT_FALSE(dlg.m_stcPicture.GetBitmap().IsNull());
                body({[&dlg] { dlg.Click(CScreenPrintingSK7730::IDC_CAPTURE); }, {}});
            });
            theApp.m_pMainWnd->RouteCommand(ID_SCREEN_PRINTING);
            EXPECT_EQ(driver.SeenIds(), std::vector<int>{CScreenPrintingSK7730::IDD});
        };
        r.held = [shown] {
            const QImage img = platform::BitmapToImage((*shown)->GetBitmap());
            return std::string(reinterpret_cast<const char*>(img.constBits()),
                               static_cast<size_t>(img.sizeInBytes()));
        };
        r.readFailure = kConnectFailed;
        return r;
    }

    // A zero-drift editor on an instrument whose table is `packets` packets
    // (1: the single block): every package count but the single block's and
    // the packets' up to one past the packets (a "0" cut from "04" too), the
    // first and the last entry of every packet numbered as another entry,
    // and an entry one character over or short.
    Reader ZeroDrift(bool graph, int packets) {
        Reader r;
        r.name = std::string(graph ? "zero-drift graph editor" : "zero-drift editor") + ", " +
                 std::to_string(packets) + " packets";
        const int entries = 2 * zerotable::RowsOfPackets(packets);
        const std::string countFailure = "Read the failure of the zero respond package num";
        for (int count = 0; count <= zerotable::kMaxPackets + 1; ++count) {
            if (count == 1 || count == zerotable::kMaxPackets) continue;
            r.cases.push_back({"package count " + Hex3(count).substr(1),
                               [count](auto& s) { s.storage.zeroPackets = count; }, countFailure});
        }
        otdrsim::FaultPlan cut;
        cut.code = "3030MODIfy:RPARameter:ZERO:PACKsum?";
        cut.reply = "3030MODIfy:RPARameter:ZERO:PACKsum.0";
        r.cases.push_back({"package count 0", [](auto&) {}, countFailure, cut});
        for (int p = 0; p < packets; ++p) {
            const int first = p * COTDRCommand::ZERO_PACKET_ENTRIES;
            for (int e : {first, first + COTDRCommand::ZERO_PACKET_ENTRIES - 1}) {
                const int other = e < 0xFF ? e + 1 : e - 1;
                r.cases.push_back(
                    {"entry " + std::to_string(e) + " numbered " + std::to_string(other),
                     [e, other](auto& s) {
                         s.storage.zeroEntries[static_cast<size_t>(e)].replace(
                             0, 2, Hex3(other).substr(1));
                     }});
            }
        }
        r.cases.push_back(
            {"entry 0 one character over", [](auto& s) { s.storage.zeroEntries[0] += '0'; }});
        r.cases.push_back(
            {"entry " + std::to_string(entries - 1) + " one character short", [entries](auto& s) {
                 s.storage.zeroEntries[static_cast<size_t>(entries - 1)].pop_back();
             }});
        r.session = [this, graph, packets](const Body& body) {
            sim.Update([packets](auto& s) { s.storage.zeroPackets = packets; });
            theApp.m_pMainWnd->RouteCommand(graph ? ID_ZERO_BMP_RESPOND : ID_ZERO_RESPOND);
            CZeroTableEditor* editor = graph
                                           ? static_cast<CZeroTableEditor*>(view->m_pZeroBmpRespond)
                                           : view->m_pZeroRespond;
            ASSERT_NE(editor, nullptr);
            const int read = graph ? int{CZeroBMPRespond::IDC_READ} : int{CZeroRespond::IDC_READ};
            const int tran = graph ? int{CZeroBMPRespond::IDC_TRAN} : int{CZeroRespond::IDC_TRAN};
            body(
                {[editor, read] { editor->Click(read); }, [editor, tran] { editor->Click(tran); }});
        };
        r.held = [this] {
            const otdrsim::StorageState st = sim.State().storage;
            std::string held = std::to_string(st.zeroPackets);
            for (const std::string& entry : st.zeroEntries) held += "|" + entry;
            return held;
        };
        r.readSuccess = "Read the success of the zero respond data";
        r.readFailure = "Read the failure of the zero respond data";
        r.writeCode = packets == 1 ? "3031MODIfy:WPARameter:ZERO?" : "3033";
        return r;
    }

    // The temperature editor: one value fewer or more than its boxes.
    Reader Temperature() {
        using T = CTemperatureRespond;
        constexpr size_t kWidth = 3;  // hexadecimal digits of a value
        constexpr size_t kValues = TempRespondRecord::FIELD_COUNT;
        Reader r;
        r.name = "temperature editor";
        r.cases.push_back({"one value fewer",
                           [](auto& s) { s.storage.temperature.resize((kValues - 1) * kWidth); }});
        r.cases.push_back({"one value more", [](auto& s) {
                               s.storage.temperature += s.storage.temperature.substr(0, kWidth);
                           }});
        r.session = [](const Body& body) {
            ModalDriver driver;
            driver.Then([&](platform::CDialog& d) {
                body({[&d] { d.Click(T::IDC_READ); }, [&d] { d.Click(T::IDC_WRITE); }});
            });
            theApp.m_pMainWnd->RouteCommand(ID_TEMP_RESPOND);
            EXPECT_EQ(driver.SeenIds(), std::vector<int>{T::IDD});
        };
        r.held = [this] { return sim.State().storage.temperature; };
        r.readSuccess = "Read the success of the temperature respond parameter";
        r.writeCode = "3041";
        return r;
    }

    // The plain distance editor on the instrument's table: a block one row
    // pair short or over its layout's length, and a coefficient at either
    // end of what its cell takes (above 0, below 2) in the first entry of
    // each wavelength.
    Reader PlainDistance() {
        namespace dt = distancetable;
        Reader r;
        r.name = "plain distance editor";
        const std::string block = sim.State().storage.distanceBlock;
        const size_t pair = 2 * dt::kEntryBytes;
        const int rows = static_cast<int>(block.size() / pair);
        EXPECT_EQ(dt::RowCount(dt::LayoutOfRowCount(rows)), rows);
        r.cases.push_back({"one row pair short", [pair](auto& s) {
                               s.storage.distanceBlock.resize(s.storage.distanceBlock.size() -
                                                              pair);
                           }});
        r.cases.push_back({"one row pair over", [pair](auto& s) {
                               s.storage.distanceBlock += s.storage.distanceBlock.substr(0, pair);
                           }});
        for (size_t entry : {size_t{0}, static_cast<size_t>(rows)}) {
            for (float value : {0.0f, 2.0f}) {
                r.cases.push_back(
                    {"entry " + std::to_string(entry) + " coefficient " + std::to_string(value),
                     [entry, value](auto& s) {
                         s.storage.distanceBlock.replace(entry * dt::kEntryBytes + 3, 4,
                                                         otdrsim::FloatBytes(value));
                     }});
            }
        }
        r.session = [this](const Body& body) {
            theApp.m_pMainWnd->RouteCommand(ID_DISTANCE);
            CDistance* editor = view->m_pDistance;
            ASSERT_NE(editor, nullptr);
            body({[editor] { editor->Click(CDistance::IDC_READ); },
                  [editor] { editor->Click(CDistance::IDC_TRAN); }});
        };
        r.held = [this] { return sim.State().storage.distanceBlock; };
        r.readSuccess = "Read the success of the distance parameters";
        r.readFailure = kConnectFailed;
        r.writeCode = "3051";
        return r;
    }

    // The splice editor on the set of the cell it shows: each option digit
    // of every level one past its box's list, and the set one character
    // short or over.
    Reader Splice() {
        Reader r;
        r.name = "splice editor";
        // The shown cell's key and the length of each option box's list, as
        // the editor has them once it is open.
        auto key = std::make_shared<std::string>();
        auto listed = std::make_shared<std::array<int, 8>>();
        for (int level = 1; level <= juncture::LEVEL_COUNT; ++level) {
            for (int j = 0; j < 8; ++j) {
                const size_t at = static_cast<size_t>(juncture::GainField(level, j));
                r.cases.push_back(
                    {"level " + std::to_string(level) + " box " + std::to_string(j + 1),
                     [key, listed, at, j](auto& s) {
                         s.storage.spliceSets[*key][at] = static_cast<char>('0' + (*listed)[j]);
                     }});
            }
        }
        r.cases.push_back(
            {"one character short", [key](auto& s) { s.storage.spliceSets[*key].pop_back(); }});
        r.cases.push_back(
            {"one character over", [key](auto& s) { s.storage.spliceSets[*key] += '0'; }});
        r.session = [this, key, listed](const Body& body) {
            ModalDriver driver;
            driver.Then([&](platform::CDialog& d) {
                for (int j = 0; j < 8; ++j)
                    (*listed)[static_cast<size_t>(j)] = d.GetCount(juncture::IDC_G1 + j);
                // The instrument holds the set of the cell shown, so that a
                // write of it is compared with its own bytes.
                sim.ClearRequests();
                d.Click(juncture::IDC_READ_INSTRUMENT);
                for (const std::string& sent : Sent())
                    if (sent.rfind("3120", 0) == 0) *key = sent.substr(sent.size() - 5);
                ASSERT_EQ(key->size(), 5u);
                sim.Update([k = *key](otdrsim::InstrumentState& s) {
                    if (!s.storage.spliceSets.count(k))
                        s.storage.spliceSets[k] = otdrsim::DefaultSpliceSet(k);
                });
                body({[&d] { d.Click(juncture::IDC_READ_INSTRUMENT); },
                      [&d] { d.Click(juncture::IDC_WRITE_INSTRUMENT); }});
            });
            theApp.m_pMainWnd->RouteCommand(ID_JUNCTURE);
            EXPECT_EQ(driver.SeenIds(), std::vector<int>{juncture::IDD});
        };
        r.held = [this] {
            std::string sets;
            for (const auto& [k, set] : sim.State().storage.spliceSets) sets += k + set + "|";
            return sets;
        };
        r.readSuccess = "Read the success of the respond parameter";
        r.readFailure = "Read the failure of the respond parameter";
        r.writeCode = "3110";
        return r;
    }

    // The colour editor: one colour fewer than its list, and the last colour
    // one digit short.
    Reader Colours() {
        Reader r;
        r.name = "colour editor";
        r.cases.push_back({"one colour fewer",
                           [](auto& s) { s.storage.colors.resize(CColor::kEntryCount - 1); }});
        r.cases.push_back({"the last colour one digit short",
                           [](auto& s) { s.storage.colors[CColor::kEntryCount - 1].pop_back(); }});
        r.session = [this](const Body& body) {
            theApp.m_pMainWnd->RouteCommand(ID_COLOR);
            std::shared_ptr<CColor> editor = view->m_pColor.lock();
            ASSERT_NE(editor, nullptr);
            body({[editor] { editor->Click(CColor::IDC_READ); },
                  [editor] { editor->Click(CColor::IDC_TRAN); }});
        };
        r.held = [this] {
            std::string colours;
            for (const std::string& colour : sim.State().storage.colors) colours += colour + "|";
            return colours;
        };
        r.readSuccess = "Read the success of the color parameters";
        r.readFailure = "Read the failure of the color parameters";
        r.writeCode = "4011";
        return r;
    }

    // Runs every reader: its own values back, then each spoilt case.
    void ReadThenWriteBack(const std::vector<Reader>& readers) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.name);
            ASSERT_FALSE(reader.cases.empty());
            reader.session([&](const Actions& act) {
                // The instrument's own values go back as they are.
                if (!reader.writeCode.empty()) {
                    const std::string before = reader.held();
                    messages.Clear();
                    act.read();
                    EXPECT_EQ(messages.Texts(), Shown(reader.readSuccess));
                    sim.ClearRequests();
                    act.write();
                    EXPECT_GT(RequestsOf(reader.writeCode), 0u);
                    EXPECT_TRUE(reader.held() == before);
                }
                for (const Spoilt& c : reader.cases) {
                    SCOPED_TRACE(c.what);
                    const otdrsim::InstrumentState kept = sim.State();
                    sim.Update(c.spoil);
                    if (c.fault) sim.AddFault(*c.fault);
                    const std::string before = reader.held();
                    // The program's settings too: a failed read stores nothing.
                    const std::string settings = TempProgramFolder::ReadFile(folder.IniPath());
                    messages.Clear();
                    act.read();
                    EXPECT_EQ(messages.Texts(),
                              Shown(c.failure.empty() ? reader.readFailure : c.failure));
                    if (act.write) {
                        messages.Clear();
                        sim.ClearRequests();
                        act.write();
                        EXPECT_EQ(messages.Texts(), Texts{kReadAgain});
                        EXPECT_EQ(sim.RequestCount(), 0u);
                    }
                    EXPECT_TRUE(reader.held() == before);
                    EXPECT_TRUE(TempProgramFolder::ReadFile(folder.IniPath()) == settings);
                    sim.ClearFaults();
                    sim.Update([&kept](otdrsim::InstrumentState& s) { s = kept; });
                }
            });
        }
    }

    // Entries whose codes name no cell of the grid, or a cell another entry
    // names too: each code field of the first and the last entry one past
    // the grid's codes, and the last entry naming the first's cell.
    static std::vector<Spoilt> EntriesNamingNoCell() {
        std::vector<Spoilt> cases;
        namespace dp = distancepackets;
        struct Field {
            const char* name;
            size_t at, width;
        };
        const Field fields[] = {{"wavelength", 0, 1}, {"range", 1, 2}, {"pulse", 3, 2}};
        std::string highest[3];
        for (int wave = 0; wave < 2; ++wave)
            for (int r = 0; r < dp::kGridRows; ++r) {
                DistanceEntry codes;
                int w = -1, l = -1, m = -1;
                dp::NamesToCodes(dp::WaveName(wave), dp::RangeName(r / dp::kPulses),
                                 dp::PulseName(r % dp::kPulses), &w, &l, &m, &codes);
                for (std::string* code : {&codes.WaveLength, &codes.Range, &codes.PulseWidth}) {
                    std::string& top = highest[code == &codes.WaveLength ? 0
                                               : code == &codes.Range    ? 1
                                                                         : 2];
                    if (top.empty() || std::stoi(*code, nullptr, 16) > std::stoi(top, nullptr, 16))
                        top = *code;
                }
            }
        const size_t last = (dp::kEntries - 1) * dp::kEntryBytes;
        for (size_t i = 0; i < std::size(fields); ++i) {
            const Field& f = fields[i];
            const int next = std::stoi(highest[i], nullptr, 16) + 1;
            const std::string code =
                f.width == 1 ? std::string(1, "0123456789ABCDEF"[next]) : Hex3(next).substr(1);
            for (size_t entry : {size_t{0}, last}) {
                cases.push_back(
                    {std::string("entry at ") + std::to_string(entry) + " " + f.name + " " + code,
                     [entry, f, code](auto& s) {
                         s.storage.distancePackets.replace(entry + f.at, f.width, code);
                     }});
            }
        }
        cases.push_back({"two entries name one cell", [last](auto& s) {
                             s.storage.distancePackets.replace(
                                 last, 5, s.storage.distancePackets.substr(0, 5));
                         }});
        return cases;
    }

    // Requests since the last clear whose keyword begins with code.
    size_t RequestsOf(const std::string& code) const {
        size_t n = 0;
        for (const std::string& req : sim.Requests()) n += req.compare(0, code.size(), code) == 0;
        return n;
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
    std::string model_;
};

TEST_F(ReadWriteBack, AValueNoControlCanShowFailsTheReadAndTheWriteSendsNothing) {
    ReadThenWriteBack({AutoAmend(), Respond(respond::Layout::Standard),
                       Respond(respond::Layout::New), DistancePackets(), Screen(),
                       ZeroDrift(false, zerotable::kMaxPackets), ZeroDrift(false, 1),
                       ZeroDrift(true, zerotable::kMaxPackets), ZeroDrift(true, 1), Temperature(),
                       Splice(), Colours()});
}

// The editors of the plain instruments.
class PlainReadWriteBack : public ReadWriteBack {
protected:
    PlainReadWriteBack() : ReadWriteBack("RM6100") {}
};

TEST_F(PlainReadWriteBack, AValueNoControlCanShowFailsTheReadAndTheWriteSendsNothing) {
    ReadThenWriteBack({PlainDistance()});
}

// A distance read whose entries leave a cell of the grid unnamed succeeds
// with that cell empty, never with an earlier read's value in it: "Tran"
// names the cell and sends nothing.
TEST_F(ReadWriteBack, ADistanceCellNoEntryNamesIsLeftEmptyAndTranSendsNothing) {
    Reader reader = DistancePackets();
    const std::vector<Spoilt> cases = EntriesNamingNoCell();
    reader.session([&](const Actions& act) {
        for (const Spoilt& c : cases) {
            SCOPED_TRACE(c.what);
            const otdrsim::InstrumentState kept = sim.State();
            // Every cell shown from the instrument first.
            act.read();
            sim.Update(c.spoil);
            const std::string before = reader.held();
            messages.Clear();
            act.read();
            EXPECT_EQ(messages.Texts(), Texts{reader.readSuccess});
            messages.Clear();
            sim.ClearRequests();
            act.write();
            ASSERT_EQ(messages.Texts().size(), 1u);
            EXPECT_EQ(messages.Texts()[0].rfind("The value in row ", 0), 0u) << messages.Texts()[0];
            EXPECT_EQ(sim.RequestCount(), 0u);
            EXPECT_TRUE(reader.held() == before);
            sim.Update([&kept](otdrsim::InstrumentState& s) { s = kept; });
        }
    });
}

// What lifts the refusal: a read that succeeds, or values the user chose.
TEST_F(ReadWriteBack, AReadOrTheUsersChoiceLiftsTheRefusal) {
    Reader reader = AutoAmend();
    reader.session([&](const Actions& act) {
        sim.Update(reader.cases.front().spoil);
        messages.Clear();
        act.read();
        EXPECT_EQ(messages.Texts(), Texts{kConnectFailed});
        sim.Update([](otdrsim::InstrumentState& s) {
            s.storage.reflectSetup = otdrsim::StorageState().reflectSetup;
        });
        // Read again: its values go back.
        act.read();
        sim.ClearRequests();
        messages.Clear();
        act.write();
        EXPECT_EQ(RequestsOf("3071"), 1u);
    });
    // After a failed read, a value the user types goes.
    ModalDriver driver;
    driver.Then([&](platform::CDialog& d) {
        sim.Update(reader.cases.front().spoil);
        messages.Clear();
        d.Click(autoamend::IDC_READ_SETUP);
        EXPECT_EQ(messages.Texts(), Texts{kConnectFailed});
        d.SetItemText(autoamend::IDC_SETUP_SLOPE, "123");
        sim.ClearRequests();
        messages.Clear();
        d.Click(autoamend::IDC_WRITE_SETUP);
        EXPECT_EQ(messages.Texts(), Texts{"OK!"});
        EXPECT_EQ(sim.State().storage.reflectSetup.substr(6), "07b");
    });
    theApp.m_pMainWnd->RouteCommand(ID_AUTO_AMEND);
}

}  // namespace
