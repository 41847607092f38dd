#pragma once
// Printed PDF files read back with poppler's tools: the page count and size,
// and each word of a page with its box in inches from the printable area's
// corner (the test printer's margins are a quarter inch).
#include <cstdio>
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

inline std::vector<Word> Words(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string html =
        RunCommand("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
    std::vector<Word> words;
    const std::regex re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator();
         ++it) {
        const std::smatch& m = *it;
        auto in = [](const std::string& v) { return std::stod(v) / 72.0 - 0.25; };
        std::string text = m[5].str();
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"},
                                       {"&gt;", ">"},
                                       {"&quot;", "\""},
                                       {"&amp;", "&"}})
            for (size_t at; (at = text.find(from)) != std::string::npos;)
                text.replace(at, from.size(), to);
        words.push_back({text, in(m[1]), in(m[2]), in(m[3]), in(m[4])});
    }
    return words;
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
