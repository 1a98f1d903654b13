#pragma once
#include <functional>
#include <memory>
#include <string>

namespace rs {

// The in-app review flow: ask for review information, then launch the flow with it. Both steps
// complete later with an error code (0 = success).
struct ReviewInfo {
    std::string token;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual void requestReviewFlow(std::function<void(int error, std::shared_ptr<ReviewInfo> info)> done) = 0;
    virtual void launchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(int error)> done) = 0;
};

}  // namespace rs
