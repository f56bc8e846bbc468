// What the tests read from docs/design.md: the paths a page names and the layer table, so that the
// table has one owner (the page) and the boundary test follows it.
#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace design_page {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The paths in backticks that start with a top-level folder of the repository, in page order.
inline std::vector<std::string> PathsInOrder(const std::string& text) {
    static const std::regex path(
        R"(`((src|apps|tools|tests|docs|assets|fuzz|benchmarks|scripts|packaging)(/[^`\s]*)?)`)");
    std::vector<std::string> named;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator(); ++it)
        named.push_back((*it)[1].str());
    return named;
}

inline std::set<std::string> NamedPaths(const std::string& text) {
    const std::vector<std::string> named = PathsInOrder(text);
    return {named.begin(), named.end()};
}

// A row of the layer table, with paths relative to src/ and no trailing slash ("" is src/ itself).
struct LayerRow {
    std::string folder;
    std::vector<std::string> mayInclude; // folders, or single headers of a folder
    std::string instead;                 // what to do instead of an include the row does not allow
};

inline std::string UnderSource(const std::string& path) {
    std::string p = path.substr(path.find('/') + 1);
    if (!p.empty() && p.back() == '/') p.pop_back();
    return p;
}

// The rows "| `src/x/` | what it holds | may include | instead |" of the section "Layers, lowest
// first"; the may-include cell counts only the paths in backticks.
inline std::vector<LayerRow> LayerRows(const std::string& page) {
    const size_t start = page.find("## Layers, lowest first");
    if (start == std::string::npos) return {};
    const size_t end = page.find("\n## ", start + 1);
    std::istringstream section(page.substr(start, end == std::string::npos ? end : end - start));
    std::vector<LayerRow> rows;
    std::string line;
    while (std::getline(section, line)) {
        if (!line.starts_with("| `src/")) continue;
        std::vector<std::string> cells;
        std::istringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');) cells.push_back(cell);
        if (cells.size() < 4) continue;
        LayerRow row{UnderSource(PathsInOrder(cells[0]).at(0)), {}, cells[3]};
        for (const std::string& may : PathsInOrder(cells[2])) row.mayInclude.push_back(UnderSource(may));
        row.instead = std::regex_replace(row.instead, std::regex(R"(^\s+|\s+$|`)"), "");
        rows.push_back(row);
    }
    return rows;
}

} // namespace design_page
