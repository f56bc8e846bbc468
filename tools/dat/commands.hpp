#pragma once
// The four commands of moltivan-dat; each returns the exit status.

#include "dat/archive_file.hpp"
#include "dat/picture_block.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace mv::dat {

int RunList(const std::string& archivePath);
int RunExtract(const std::string& archivePath, const std::string& folder);
int RunCheck(const std::string& archivePath);

// Every problem check reports, in the order found, without the file name.
std::vector<BlockProblem> CheckArchive(Archive& archive);
std::vector<BlockProblem> CheckArchive(std::string_view bytes);

} // namespace mv::dat
