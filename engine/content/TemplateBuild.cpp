/*
 * Merges issue lists without repeats, keeping first-seen order; every lookup scans `to` from the
 * start.
 */
#include "engine/content/TemplateBuild.h"

#include <algorithm>

namespace rs {

void appendNew(std::vector<ContentIssue>& to, const std::vector<ContentIssue>& from) {
    for (const ContentIssue& i : from)
        if (std::find(to.begin(), to.end(), i) == to.end()) to.push_back(i);
}

}  // namespace rs
