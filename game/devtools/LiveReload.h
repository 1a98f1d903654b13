#pragma once
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Watches the content folder while a developer edits it: a changed level or template is checked,
// and once the whole content passes, forgotten and the level restarted, so the edit shows at once.
// A file that fails the check leaves the game as it was; `problem` says what the checker said.
class LiveReload : public rs::Component {
public:
    static constexpr const char* kTypeName = "LiveReload";
    inline static rs::Ref<LiveReload> ins;
    // Often enough to feel immediate, rarely enough that the scan costs nothing a frame.
    static constexpr double kPollSeconds = 0.5;

    std::string problem;  // the checker's first message, naming file and field; empty when fine
    int reloads = 0;

    static void describe(rs::FieldList<LiveReload>&) {}

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // The templates whose files changed since the last scan (new files too).
    std::vector<std::string> scan();
    void finishCheck();

    std::filesystem::path folder_;
    std::map<std::filesystem::path, std::filesystem::file_time_type> seen_;
    double sincePoll_ = 0.0;
    std::vector<std::string> changed_;  // waiting for the check's verdict
    std::future<std::vector<rs::ContentIssue>> check_;
};
