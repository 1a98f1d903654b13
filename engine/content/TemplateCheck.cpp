#include <malloc.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "engine/content/TemplateBuild.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/content/TemplateParser.h"
#include "engine/core/Engine.h"

namespace rs {

namespace {

// At most this many templates are checked at once, each by its own thread. A thread's heap keeps
// the pages of the largest file it held, so the check holds about that many large files' worth;
// shared looks keep the levels, the largest files by count, small enough for every thread.
constexpr unsigned kMaxCheckWorkers = 8;
constexpr std::uintmax_t kLargeFileBytes = 24 * 1024;

// Hands out the jobs: the large ones largest first, so that no big file starts last and keeps the
// others waiting, and the small ones smallest first from the other end.
class CheckQueue {
public:
    // The first `leading` jobs go before the others, whatever their size. The large jobs marked
    // `late` (what the leading ones include) go after the other large ones: by then a leading
    // build has most likely passed them, and a thread that built one again would do it for nothing.
    CheckQueue(std::vector<std::uintmax_t> sizes, size_t leading, const std::vector<bool>& late)
        : sizes_(std::move(sizes)), order_(sizes_.size()), leading_(leading) {
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
        const auto rank = [&](size_t job) {
            const bool large = sizes_[job] >= kLargeFileBytes;
            return std::tuple(large, large && !late[job], sizes_[job]);
        };
        std::stable_sort(order_.begin() + static_cast<long>(leading), order_.end(),
                         [&](size_t a, size_t b) { return rank(a) > rank(b); });
        back_ = order_.size();
    }

    // The next job's index, or nothing once every job is handed out. While a leading job runs, the
    // large ones wait if small ones are left: what the leading ones include whole (the largest
    // files, often) then need no build of their own.
    std::optional<size_t> take() {
        const std::lock_guard lock(mutex_);
        if (front_ == back_) return std::nullopt;
        const bool smallLeft = back_ - 1 >= leading_ && sizes_[order_[back_ - 1]] < kLargeFileBytes;
        if (front_ < leading_ || leadingDone_ == leading_ || !smallLeft) return order_[front_++];
        return order_[--back_];
    }
    // Whether every leading job is done now.
    bool done(size_t job) {
        const std::lock_guard lock(mutex_);
        if (job < leading_) ++leadingDone_;
        return leadingDone_ == leading_;
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        front_ = back_;
    }

private:
    std::vector<std::uintmax_t> sizes_;
    std::vector<size_t> order_;
    size_t leading_ = 0;
    std::mutex mutex_;
    size_t front_ = 0;
    size_t back_ = 0;
    size_t leadingDone_ = 0;
};

// The templates a check reads: those resident when it starts, and the files, each read once while
// any build uses it (one template checked and the others it includes) and let go when the last
// build using it is done, unless it is small and was read before: that one stays to the end.
// Safe to use from many threads; touches nothing of the library.
class CheckReads {
public:
    // `small` names the files small enough to keep once read twice.
    CheckReads(std::map<std::string, const Template*, std::less<>> resident,
               std::map<std::string, std::filesystem::path, std::less<>> files,
               const std::set<std::string, std::less<>>& small)
        : resident_(std::move(resident)), files_(std::move(files)) {
        for (const auto& [name, file] : files_) slots_[name].small = small.count(name) != 0;
    }

    // Null for an unknown name; throws the file's problems for one that cannot be read. Every
    // call that returns is paired with a done() once the caller no longer looks at the template.
    const Template* use(std::string_view name) {
        if (const auto it = resident_.find(name); it != resident_.end()) return it->second;
        const auto slot = slots_.find(name);
        if (slot == slots_.end()) return nullptr;
        Slot& s = slot->second;
        const std::lock_guard lock(s.mutex);
        if (!s.parsed && s.issues.empty()) {
            try {
                s.parsed = readTemplateFile(files_.find(name)->second);
                // Many levels include the same looks: a small file read a second time is kept.
                s.kept = ++s.reads > 1 && s.small;
            } catch (const ContentError& e) {
                s.issues = e.issues();  // kept: a broken file is reported alike to every user
            }
        }
        if (!s.parsed) throw ContentError(s.issues);
        ++s.users;
        return &*s.parsed;
    }

    void done(std::string_view name) {
        const auto slot = slots_.find(name);
        if (slot == slots_.end()) return;
        Slot& s = slot->second;
        std::optional<Template> unused;  // freed after the lock: a large tree takes a while
        {
            const std::lock_guard lock(s.mutex);
            if (--s.users == 0 && s.parsed && !s.kept) {
                unused.emplace(std::move(*s.parsed));
                s.parsed.reset();
            }
        }
    }

    // Lets go of what was kept; called once no build runs.
    void dropKept() {
        for (auto& [name, s] : slots_)
            if (s.kept && s.users == 0) s.parsed.reset();
    }

    // Templates built whole, without a problem, as the include of another: building them again on
    // their own finds nothing more (an included template builds with its own root for its paths).
    void passed(const std::vector<std::string>& names) {
        const std::lock_guard lock(mutex_);
        passed_.insert(names.begin(), names.end());
    }
    bool passedAlready(std::string_view name) {
        const std::lock_guard lock(mutex_);
        return passed_.count(name) != 0;
    }

private:
    struct Slot {
        std::mutex mutex;
        std::optional<Template> parsed;
        std::vector<ContentIssue> issues;
        int users = 0;
        int reads = 0;
        bool small = false;
        bool kept = false;
    };
    const std::map<std::string, const Template*, std::less<>> resident_;
    const std::map<std::string, std::filesystem::path, std::less<>> files_;
    std::map<std::string, Slot, std::less<>> slots_;  // made up front: only the slots change
    std::mutex mutex_;
    std::set<std::string, std::less<>> passed_;
};

}  // namespace

std::vector<ContentIssue> TemplateLibrary::check(const std::function<void(const Template&)>& visit) const {
    // Each template is checked on its own: built in a private engine under an inactive holder so no
    // component of the game ever wakes, then let go. Workers touch nothing of the library but what
    // stays put while they run; only `visit` may read more, one call at a time, and what it reads
    // is released at the end.
    struct Job {
        std::string name;
    };
    std::vector<Job> jobs;
    std::vector<std::uintmax_t> sizes;
    std::map<std::string, const Template*, std::less<>> resident;
    std::set<std::string, std::less<>> residentNames;
    std::error_code ec;
    for (const auto& [name, t] : templates_) {
        resident.emplace(name, &t);
        residentNames.insert(name);
        jobs.push_back({name});
        sizes.push_back(0);  // holds nothing new of its own
    }
    std::set<std::string, std::less<>> smallFiles;
    for (const auto& [name, file] : unread_) {
        const std::uintmax_t size = std::filesystem::file_size(file, ec);
        jobs.push_back({name});
        sizes.push_back(ec ? 0 : size);
        if (!ec && size < kLargeFileBytes) smallFiles.insert(name);
    }
    // What the resident templates include, named in their nodes.
    std::set<std::string, std::less<>> included;
    const std::function<void(const TemplateNode&)> includes = [&](const TemplateNode& n) {
        if (!n.include.empty()) included.insert(n.include);
        for (const TemplateNode& child : n.children) includes(child);
    };
    for (const auto& [name, t] : templates_) includes(t.root);
    std::vector<bool> late;
    // The large ones are read ahead, each by a thread of its own, while the leading builds run: the
    // leading scene that includes them whole, the longest build of all, then finds them read.
    std::vector<std::string> ahead;
    for (size_t i = 0; i < jobs.size(); ++i) {
        late.push_back(included.count(jobs[i].name) != 0);
        if (late.back() && sizes[i] >= kLargeFileBytes) ahead.push_back(jobs[i].name);
    }
    // Known before the workers start: `visit` may read templates into the library meanwhile.
    const std::vector<std::string> allNames = names();
    const std::set<std::string, std::less<>> known(allNames.begin(), allNames.end());
    const auto hasTemplate = [&known](std::string_view name) { return known.count(name) != 0; };
    CheckReads reads(std::move(resident), unread_, smallFiles);
    // What is resident first: it is what the game builds first, and it includes most.
    CheckQueue queue(std::move(sizes), residentNames.size(), late);

    std::vector<std::vector<ContentIssue>> found(jobs.size());
    std::mutex visiting;
    std::mutex failing;
    std::exception_ptr failure;
    auto checkOne = [&](const Job& job, std::vector<ContentIssue>& issues) {
        if (!visit && reads.passedAlready(job.name)) return;
        std::vector<std::string> used;
        struct Done {
            CheckReads& reads;
            std::vector<std::string>& used;
            ~Done() {
                for (const std::string& name : used) reads.done(name);
            }
        } done{reads, used};
        auto use = [&](std::string_view name) {
            const Template* t = reads.use(name);
            if (t) used.emplace_back(name);
            return t;
        };
        const Template* t = use(job.name);
        if (!reads.passedAlready(job.name)) {
            Engine scratch;
            GameObject& holder = scratch.createGameObject("check");
            holder.setActive(false);
            TemplateBuild b(*this, scratch, use);
            b.makesAssets = false;
            b.hasTemplate = hasTemplate;
            b.run(*t, &holder.transform());
            if (b.issues.empty()) reads.passed(b.includes);
            issues = std::move(b.issues);
        }
        if (visit) {
            const std::lock_guard lock(visiting);
            visit(*t);
        }
    };
    // Read ahead and held until the leading builds are done, or the check is.
    std::mutex holding;
    std::vector<std::string> held;
    auto readAhead = [&](const std::string& name) {
        try {
            if (!reads.use(name)) return;
        } catch (...) {
            return;  // its own job meets it again and reports it
        }
        const std::lock_guard lock(holding);
        held.push_back(name);
    };
    auto letGo = [&] {
        std::vector<std::string> names;
        {
            const std::lock_guard lock(holding);
            names.swap(held);
        }
        for (const std::string& name : names) reads.done(name);
    };
    auto work = [&](const std::string* first) {
        if (first) readAhead(*first);
        while (const std::optional<size_t> job = queue.take()) {
            try {
                checkOne(jobs[*job], found[*job]);
            } catch (const ContentError& e) {
                // A file that cannot be read, this one or one it includes.
                found[*job] = e.issues();
            } catch (...) {
                const std::lock_guard lock(failing);
                if (!failure) failure = std::current_exception();
                queue.stop();
            }
            if (queue.done(*job)) letGo();
        }
    };
    const unsigned workers = std::min<unsigned>({std::max(1u, std::thread::hardware_concurrency()), kMaxCheckWorkers,
                                           static_cast<unsigned>(std::max<size_t>(1, jobs.size()))});
    {
        std::vector<std::jthread> helpers;
        for (unsigned i = 1; i < workers; ++i)
            helpers.emplace_back(work, i <= ahead.size() ? &ahead[i - 1] : nullptr);
        work(nullptr);
    }
    letGo();
    reads.dropKept();
#if defined(__GLIBC__)
    // The workers' heaps hold what they freed; handing it back keeps the game's peak down.
    malloc_trim(0);
#endif
    if (failure) std::rethrow_exception(failure);

    // What `visit` read beyond the resident templates is let go.
    std::vector<std::string> read;
    for (const auto& [name, t] : templates_)
        if (!residentNames.count(name)) read.push_back(name);
    for (const std::string& name : read) release(name);

    // In the library's name order, whatever order the workers finished in.
    std::vector<ContentIssue> all;
    for (const std::vector<ContentIssue>& issues : found) appendNew(all, issues);
    return all;
}

std::vector<ContentIssue> checkTemplateFolder(const std::filesystem::path& folder,
                                              const ComponentRegistry& components, const AssetRegistry* assets) {
    std::vector<ContentIssue> all;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    if (ec) return {ContentIssue{folder.string(), "", "cannot read the folder: " + ec.message()}};
    std::sort(files.begin(), files.end());
    TemplateLibrary library(components, assets);
    for (const auto& f : files) {
        try {
            library.loadFile(f);
        } catch (const ContentError& e) {
            appendNew(all, e.issues());
        }
    }
    appendNew(all, library.check());
    return all;
}

}  // namespace rs
