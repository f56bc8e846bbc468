#include "dat/archive_view.hpp"

#include "dat/archive_layout.hpp"
#include "dat/bytes.hpp"

namespace mv::dat {

std::vector<IndexRecord> ReadIndex(std::string_view archive, std::vector<BlockProblem>& problems) {
    std::vector<IndexRecord> index;
    if (archive.size() < 16) {
        problems.push_back(
            {0, "header runs past the end of the file (" + std::to_string(archive.size()) + " bytes)"});
        return index;
    }
    const int count = GetU8(archive, 15);
    for (int i = 1; i <= count; ++i) {
        const auto at = static_cast<size_t>(16 * i);
        if (!Inside(archive, static_cast<int64_t>(at), 16)) {
            problems.push_back({static_cast<int64_t>(at), "resource record " + std::to_string(i) + " of " +
                                                              std::to_string(count) +
                                                              " runs past the end of the file"});
            break;
        }
        index.push_back({std::string(archive.substr(at, kNameBytes)), GetI32(archive, at + 12)});
    }
    return index;
}

int32_t FindResource(const std::vector<IndexRecord>& index, std::string_view name) {
    for (const IndexRecord& r : index)
        if (r.name.find(name) != std::string::npos) return r.position;
    return 0;
}

std::vector<CatalogueRecord> ReadCatalogue(std::string_view archive, int64_t position,
                                           std::vector<BlockProblem>& problems) {
    std::vector<CatalogueRecord> records;
    if (!Inside(archive, position, 2)) {
        problems.push_back({position, "catalogue runs past the end of the file"});
        return records;
    }
    const int last = GetI16(archive, static_cast<size_t>(position));
    if (last < 0) {
        problems.push_back({position, "catalogue count " + std::to_string(last) + " is negative"});
        return records;
    }
    for (int i = 0; i <= last; ++i) {
        const int64_t r = position + 2 + static_cast<int64_t>(kRecordBytes) * i;
        if (!Inside(archive, r, static_cast<int64_t>(kRecordBytes))) {
            problems.push_back({r, "catalogue record " + std::to_string(i) + " of 0.." +
                                       std::to_string(last) + " runs past the end of the file"});
            break;
        }
        const auto at = static_cast<size_t>(r);
        records.push_back({r, std::string(archive.substr(at, kTitleBytes)), GetI32(archive, at + 37),
                           GetI32(archive, at + 41), std::string(archive.substr(at + 45, kNameBytes))});
    }
    return records;
}

uint8_t TitleLevel(std::string_view title) {
    const size_t marker = title.find(static_cast<char>(kTitleMarker));
    const size_t p = marker == std::string_view::npos ? 0 : marker + 1;
    return static_cast<uint8_t>(static_cast<int>(p / 2) - 1);
}

std::string TitleText(std::string_view title) {
    const size_t marker = title.find(static_cast<char>(kTitleMarker));
    if (marker == std::string_view::npos) return {};
    return UpToZero(title.substr(marker + 1));
}

std::string UpToZero(std::string_view bytes) {
    return std::string(bytes.substr(0, bytes.find('\0')));
}

bool DecodeTextBlock(std::string_view archive, int64_t position, TextBlockData& out,
                     std::vector<BlockProblem>& problems) {
    if (!Inside(archive, position, 3)) {
        problems.push_back({position, "text block runs past the end of the file"});
        return false;
    }
    out.lineCount = GetI16(archive, static_cast<size_t>(position));
    out.lineWidth = GetU8(archive, static_cast<size_t>(position) + 2);
    out.lines.clear();
    int64_t p = position + 3;
    for (int k = 0; k < out.lineCount; ++k) {
        if (!Inside(archive, p, 1) || !Inside(archive, p + 1, GetU8(archive, static_cast<size_t>(p)))) {
            problems.push_back({p, "text line " + std::to_string(k + 1) + " of " +
                                       std::to_string(out.lineCount) + " runs past the end of the file"});
            out.end = static_cast<int64_t>(archive.size());
            return false;
        }
        const size_t length = GetU8(archive, static_cast<size_t>(p));
        out.lines.emplace_back(archive.substr(static_cast<size_t>(p) + 1, length));
        p += 1 + static_cast<int64_t>(length);
    }
    out.end = p;
    return true;
}

bool DecodeDescription(std::string_view archive, int64_t position, std::vector<std::string>& lines,
                       int64_t& end, std::vector<BlockProblem>& problems) {
    lines.clear();
    if (!Inside(archive, position, 1)) {
        problems.push_back({position, "description block runs past the end of the file"});
        return false;
    }
    const size_t count = GetU8(archive, static_cast<size_t>(position));
    end = position + 1 + static_cast<int64_t>(count * kDescriptionWidth);
    if (!Inside(archive, position + 1, static_cast<int64_t>(count * kDescriptionWidth))) {
        problems.push_back({position, "description block of " + std::to_string(count) +
                                          " lines runs past the end of the file"});
        return false;
    }
    for (size_t k = 0; k < count; ++k)
        lines.emplace_back(
            archive.substr(static_cast<size_t>(position) + 1 + k * kDescriptionWidth, kDescriptionWidth));
    return true;
}

bool IsTextName(std::string_view fileName) {
    return fileName.find(".TXT") != std::string_view::npos;
}
bool IsPictureName(std::string_view fileName) {
    return !IsTextName(fileName) && fileName.find(".PCX") != std::string_view::npos;
}

} // namespace mv::dat

namespace mv::dat {

ResourceKind KindOf(const std::vector<IndexRecord>& index, size_t i) {
    auto firstHolding = [&](std::string_view name) {
        for (size_t k = 0; k < index.size(); ++k)
            if (index[k].name.find(name) != std::string::npos) return k == i;
        return false;
    };
    if (firstHolding("SCHRIFT.FNT")) return ResourceKind::Font;
    if (firstHolding("MAUS.CUR")) return ResourceKind::Pointer;
    if (firstHolding("SCHLOSS.PCX")) return ResourceKind::Lock;
    if (firstHolding("MOLTIVAN.INI")) return ResourceKind::Catalogue;
    if (index[i].name.find(".PCX") != std::string::npos) return ResourceKind::Picture;
    return ResourceKind::Raw;
}

} // namespace mv::dat
