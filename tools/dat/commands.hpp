#pragma once
// The four commands of moltivan-dat; each returns the exit status.

#include <string>

namespace mv::dat {

int RunList(const std::string& archivePath);
int RunExtract(const std::string& archivePath, const std::string& folder);
int RunCheck(const std::string& archivePath);

} // namespace mv::dat
