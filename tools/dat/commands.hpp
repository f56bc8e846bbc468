#pragma once
// Four of the five commands of moltivan-dat (build is in dat/build.hpp); each returns the exit status.

#include "dat/archive_file.hpp"
#include "dat/picture_block.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace mv::dat {

int RunList(const std::string& archivePath);
// Replace::Never refuses, before writing anything, when one of the files is already there.
enum class Replace { Never, Existing };
int RunExtract(const std::string& archivePath, const std::string& folder, Replace replace = Replace::Never);
int RunCheck(const std::string& archivePath);
// A starter project in a new or empty folder.
int RunNew(const std::string& folder);

// Every problem check reports, in the order found, without the file name. warnings receives what
// is sound but not shown whole: texts longer or wider than the viewer.
std::vector<BlockProblem> CheckArchive(Archive& archive, std::vector<BlockProblem>* warnings = nullptr);
std::vector<BlockProblem> CheckArchive(std::string_view bytes);

} // namespace mv::dat
