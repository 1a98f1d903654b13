#include "game/devtools/LiveReload.h"

#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/core/GameContent.h"
#include "game/core/GrandManager.h"

void LiveReload::awake() { ins = rs::Ref<LiveReload>(this); }

void LiveReload::start() {
    if (const GameContent* content = engine().findSystem<GameContent>()) folder_ = content->folder();
    scan();  // what is there now is what the game was built from
}

void LiveReload::onDestroy() {
    if (check_.valid()) check_.wait();  // it reads the content types, which outlive nothing here
}

std::vector<std::string> LiveReload::scan() {
    std::vector<std::string> changed;
    if (folder_.empty()) return changed;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error) || it->path().extension() != ".json") continue;
        const auto time = it->last_write_time(error);
        if (error) continue;
        auto [at, added] = seen_.try_emplace(it->path(), time);
        if (!added && at->second == time) continue;
        at->second = time;
        changed.push_back(it->path().stem().string());
    }
    return changed;
}

void LiveReload::update() {
    if (check_.valid()) {
        if (check_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) finishCheck();
        return;
    }
    sincePoll_ += engine().time().unscaledDeltaTime;
    if (sincePoll_ < kPollSeconds) return;
    sincePoll_ = 0.0;
    std::vector<std::string> changed = scan();
    if (changed.empty()) return;
    // Kept until a check passes: a file that failed and was mended since is read again too.
    changed_.insert(changed_.end(), changed.begin(), changed.end());
    // The whole content, as at start: an edit can break a template that includes the changed one.
    check_ = std::async(std::launch::async, [folder = folder_] { return GameContent::check(folder); });
}

void LiveReload::finishCheck() {
    const std::vector<rs::ContentIssue> issues = check_.get();
    if (!issues.empty()) {
        problem = issues.front().text();
        rs::log::warning("live reload: " + problem + " (the game goes on as it was)");
        return;
    }
    problem.clear();
    GameContent* content = engine().findSystem<GameContent>();
    if (!content) return;
    for (const std::string& name : changed_) content->templates().release(name);
    changed_.clear();
    ++reloads;
    rs::log::info("live reload: content changed, the level restarts");
    if (GrandManager* flow = GrandManager::ins.get()) flow->ReloadLevel();
}
