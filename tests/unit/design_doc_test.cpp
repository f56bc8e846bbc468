// docs/design.md and the README's Layout section describe the tree as it is: every path they name
// exists, and every folder of src/ is named in both.

#include "design_page.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = MOLTIVAN_SOURCE_DIR;

using design_page::NamedPaths;
using design_page::ReadText;

// Every folder of src/, as "src/x/y/".
std::set<std::string> SourceFolders() {
    // The iterator yields what lies below src/ but not src/ itself, so the set starts with it. The
    // trailing slash matters because names are compared as text: a page that writes `src/run` does
    // not count as naming src/run/.
    std::set<std::string> folders{"src/"};
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "src"))
        if (entry.is_directory())
            folders.insert("src/" + fs::relative(entry.path(), kRoot / "src").generic_string() + "/");
    return folders;
}

// Checks both directions and gathers one line per mismatch, so a failed comparison with "" prints
// the whole list at once. An empty result means that page and tree agree.
std::string Problems(const std::string& what, const std::string& text) {
    std::string report;
    const std::set<std::string> named = NamedPaths(text);
    for (const std::string& p : named)
        if (!fs::exists(kRoot / p)) report += what + " names " + p + ", which is not in the tree\n";
    for (const std::string& folder : SourceFolders())
        if (!named.contains(folder)) report += what + " does not name " + folder + "; say what it holds\n";
    return report;
}

TEST(DesignDoc, NamesEveryFolderOfSrcAndNothingThatIsGone) {
    const std::string text = ReadText(kRoot / "docs/design.md");
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Problems("docs/design.md", text), "");
}

TEST(DesignDoc, TheReadmeLayoutMatchesTheTree) {
    const std::string readme = ReadText(kRoot / "README.md");
    const size_t start = readme.find("## Layout");
    ASSERT_NE(start, std::string::npos);
    // When Layout is the last section, end is npos; end - start is then still larger than what
    // remains, and substr stops at the end of the text.
    const size_t end = readme.find("\n## ", start + 1);
    EXPECT_EQ(Problems("README's Layout", readme.substr(start, end - start)), "");
}

// Guards against a check that reports nothing: one path is stale, one folder is left out, and
// src/run/ is correct and must stay unreported.
TEST(DesignDoc, TheCheckSeesAMissingFolderAndAStalePath) {
    const std::string problems = Problems("a page", "`src/run/` and `src/gadgets/`");
    EXPECT_NE(problems.find("names src/gadgets/, which is not in the tree"), std::string::npos) << problems;
    EXPECT_NE(problems.find("does not name src/viewers/"), std::string::npos) << problems;
    EXPECT_EQ(problems.find("does not name src/run/"), std::string::npos) << problems;
}

} // namespace
