#pragma once
// What the edit tests read off the program as a user would: the event
// list's rows and types, the printed report's lines and the event codes of
// a saved file.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "events/makerfile.h"
#include "platform/core/timing.h"
#include "report/reporthead.h"
#include "support/guiscript.h"
#include "support/pdfwords.h"
#include "traceview/waveview.h"

namespace editreport {

// Each row of a list, its non-empty cells joined by blanks.
inline std::vector<std::string> Rows(const platform::CListCtrl& list) {
    std::vector<std::string> rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::string row;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            const std::string cell = list.GetItemText(r, c);
            if (cell.empty()) continue;
            if (!row.empty()) row += ' ';
            row += cell;
        }
        rows.push_back(row);
    }
    return rows;
}

// The type column of a list.
inline std::vector<std::string> Types(const platform::CListCtrl& list) {
    std::vector<std::string> types;
    for (int r = 0; r < list.GetItemCount(); ++r) types.push_back(list.GetItemText(r, 1));
    return types;
}

// The lines of a printed first page, each its words left to right.
inline std::vector<std::string> PrintedLines(const std::string& pdf) {
    std::vector<pdfwords::Word> words = pdfwords::Words(pdf, 1);
    std::sort(words.begin(), words.end(), [](const pdfwords::Word& a, const pdfwords::Word& b) {
        const double ya = std::round(a.y1 * 50), yb = std::round(b.y1 * 50);
        return ya != yb ? ya < yb : a.x0 < b.x0;
    });
    std::vector<std::string> lines;
    double y = -1e9;
    for (const pdfwords::Word& w : words) {
        if (std::round(w.y1 * 50) != y) {
            lines.emplace_back();
            y = std::round(w.y1 * 50);
        } else {
            lines.back() += ' ';
        }
        lines.back() += w.text;
    }
    return lines;
}

// File / Print with the report's every part (header, picture and events)
// into a PDF file; its lines.
inline std::vector<std::string> PrintReport(CWaveView& view, const std::string& pdf) {
    struct NoPageWait {
        NoPageWait() { platform::SetTimeScaleForTests(0.0); }
        ~NoPageWait() { platform::SetTimeScaleForTests(1.0); }
    } noPageWait;
    std::remove(pdf.c_str());
    ModalDriver driver;
    PrinterDialog printer;
    driver.Then(
        [](platform::CDialog& d) {
            d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT,
                               CReportHead::IDC_RANGE_ALL);
            d.Click(CReportHead::IDC_HEAD_OK);
        },
        platform::IDOK);
    printer.AnswerPdf(pdf);
    view.OnCmdMsg(ID_FILE_PRINT);
    return PrintedLines(pdf);
}

// The events of a saved file, read as any reader reads KeyEvents: number,
// time, slope, loss, reflectance, code, technique, five markers and a
// comment ended by its NUL; each one's code and loss.
struct SavedEvent {
    std::string code;
    int loss = 0;  // 0.001 dB
};
inline std::vector<SavedEvent> SavedEvents(const std::string& file) {
    const std::vector<uint8_t> f(file.begin(), file.end());
    const size_t key = makerfile::BlockStart(f, "KeyEvents");
    if (key == 0) return {};
    const int count = f[key + 10] | f[key + 11] << 8;
    std::vector<SavedEvent> events;
    size_t at = key + 12;
    for (int k = 0; k < count; ++k) {
        events.push_back({std::string(reinterpret_cast<const char*>(&f[at + 14]), 6),
                          f[at + 8] | f[at + 9] << 8});
        at += 42;
        while (f[at] != 0) ++at;
        ++at;
    }
    return events;
}
// The event codes of a saved file.
inline std::vector<std::string> SavedCodes(const std::string& file) {
    std::vector<std::string> codes;
    for (const SavedEvent& e : SavedEvents(file)) codes.push_back(e.code);
    return codes;
}

}  // namespace editreport
