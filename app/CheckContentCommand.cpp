/*
 * Validates a content folder and writes each issue to the output stream. The argument count is
 * tested first, then the folder, and only then does the check run, so a wrong command line and an
 * absent folder give different exit codes. Files are counted only after a check without issues.
 */
#include "app/CheckContentCommand.h"

#include <filesystem>

#include "game/core/GameContent.h"

namespace rs::app {

namespace {
// The error code makes a directory that cannot be read end the walk without an exception; the
// count reached so far is returned.
int countTemplates(const std::filesystem::path& folder) {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") ++n;
    return n;
}
}  // namespace

int runCheckContent(const Options& options, std::ostream& out, std::ostream& err) {
    if (options.arguments.size() > 1) {
        err << "roadsmith: check-content takes at most one folder\n";
        return kExitUsage;
    }
    const std::filesystem::path folder =
        options.arguments.empty() ? GameContent::defaultFolder() : std::filesystem::path(options.arguments[0]);
    if (!std::filesystem::is_directory(folder)) {
        err << "roadsmith: check-content: no content folder at " << folder.string() << "\n";
        return kExitFailure;
    }
    const std::vector<ContentIssue> issues = GameContent::check(folder);
    for (const ContentIssue& issue : issues) out << "check-content: " << issue.text() << "\n";
    if (!issues.empty()) {
        out << "check-content: " << issues.size() << (issues.size() == 1 ? " problem" : " problems") << " in "
            << folder.string() << "\n";
        return kExitFailure;
    }
    out << "check-content: " << countTemplates(folder) << " files in " << folder.string() << ", no problems\n";
    return kExitOk;
}

}  // namespace rs::app
