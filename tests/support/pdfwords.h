#pragma once
// Printed PDF files read back with poppler's tools: the page count and size,
// and each word of a page with its box in inches from the printable area's
// corner (the test printer's margins are a quarter inch).
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace pdfwords {

inline std::string RunCommand(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

struct Word {
    std::string text;
    double x0, y0, x1, y1;
};

inline int PageCount(const std::string& pdf) {
    std::smatch m;
    const std::string info = RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : 0;
}

// The words of pdftotext's -bbox output, page by page (every page has its
// <page> element, empty or not). Read by hand: the pages of a long report
// hold thousands of words.
inline std::vector<std::vector<Word>> WordsOfPages(const std::string& html) {
    std::vector<std::vector<Word>> pages;
    const auto number = [&html](size_t from, const char* name, size_t& after) {
        const size_t at = html.find(name, from) + std::char_traits<char>::length(name);
        char* end = nullptr;
        const double v = std::strtod(html.c_str() + at, &end);
        after = static_cast<size_t>(end - html.c_str());
        return v / 72.0 - 0.25;
    };
    for (size_t at = 0;;) {
        const size_t page = html.find("<page ", at);
        const size_t word = html.find("<word ", at);
        if (word == std::string::npos && page == std::string::npos) break;
        if (page < word) {
            pages.emplace_back();
            at = page + 1;
            continue;
        }
        Word w;
        size_t after = word;
        w.x0 = number(after, "xMin=\"", after);
        w.y0 = number(after, "yMin=\"", after);
        w.x1 = number(after, "xMax=\"", after);
        w.y1 = number(after, "yMax=\"", after);
        const size_t textStart = html.find('>', after) + 1;
        const size_t textEnd = html.find("</word>", textStart);
        w.text = html.substr(textStart, textEnd - textStart);
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                       {"&gt;", ">"},
                                       {"&quot;", "\""},
                                       {"&amp;", "&"}})
            for (size_t f; (f = w.text.find(from)) != std::string::npos;)
                w.text.replace(f, from.size(), to);
        if (pages.empty()) pages.emplace_back();
        pages.back().push_back(std::move(w));
        at = textEnd;
    }
    return pages;
}

// Every page's words, read in one run of pdftotext.
inline std::vector<std::vector<Word>> Pages(const std::string& pdf) {
    return WordsOfPages(RunCommand("pdftotext -bbox '" + pdf + "' - 2>/dev/null"));
}

inline std::vector<Word> Words(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    std::vector<std::vector<Word>> pages = WordsOfPages(
        RunCommand("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null"));
    return pages.empty() ? std::vector<Word>() : std::move(pages.front());
}

inline const Word* Find(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// The first word that begins with text (pdftotext joins close words).
inline const Word* FindPrefix(const std::vector<Word>& words, const std::string& text) {
    for (const Word& w : words)
        if (w.text.rfind(text, 0) == 0) return &w;
    return nullptr;
}

inline int Count(const std::vector<Word>& words, const std::string& text) {
    int n = 0;
    for (const Word& w : words) n += w.text == text;
    return n;
}

}  // namespace pdfwords
