/*
 * Decides at the Input stage whether the frame will be kept, and reads it back and hands it to the
 * writer at EndOfFrame. Two causes feed that decision, a timer on unscaled time and a pending
 * request, and they share one picture when both fall on the same frame. The writer and its threads
 * are created by the first picture that has a folder to go to.
 */
#include "engine/platform/Screenshots.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace rs {

Screenshots::~Screenshots() = default;

void Screenshots::configure(const std::string& directory, double everySeconds) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    if (!std::filesystem::is_directory(directory))
        throw std::runtime_error("cannot make the screenshot folder " + directory + (ec ? ": " + ec.message() : ""));
    directory_ = directory;
    every_ = everySeconds;
    // The first timed picture comes one full interval after this call, not at once.
    nextShot_ = engine_.time().unscaledTime + everySeconds;
}

std::string Screenshots::firstFailure() const {
    if (!firstUnwritten_.empty()) return firstUnwritten_;
    return writer_ ? writer_->firstFailure() : std::string();
}

void Screenshots::flush() {
    if (writer_) writer_->flush();
}

void Screenshots::onStage(FrameStage stage) {
    if (stage == FrameStage::Input) {
        // Settled before anything is drawn, so a renderer that draws only the frames it is
        // asked for draws this one.
        dueRequested_ = requested_;
        due_ = requested_;
        // The tiny tolerance keeps rounding in the summed times from pushing a shot to the next
        // frame. With every_ 0.5, a mark at 1.0 and a frame at 2.2, the mark moves through 1.5 and
        // 2.0 to 2.5: one picture is taken, and the missed marks are not made up.
        if (every_ > 0 && engine_.time().unscaledTime >= nextShot_ - 1e-9) {
            due_ = true;
            // Steady spacing even when a frame overshoots the mark.
            while (nextShot_ <= engine_.time().unscaledTime + 1e-9) nextShot_ += every_;
        }
        requested_ = false;
        if (due_)
            if (Renderer* renderer = engine_.findSystem<Renderer>()) renderer->askForFrame();
    } else if (stage == FrameStage::EndOfFrame) {
        // A request made during the frame (a key handled by a component) is kept for the next one.
        if (due_) capture(dueRequested_);
        due_ = dueRequested_ = false;
    }
}

void Screenshots::capture(bool requested) {
    Renderer* renderer = engine_.findSystem<Renderer>();
    if (!renderer || !renderer->device().drawsPictures()) {
        if (!warned_) log::warning("screenshots skipped: nothing is drawn in this run");
        warned_ = true;
        return;
    }
    Image frame;
    if (!renderer->readFrame(frame)) {
        log::error("screenshot skipped: the frame could not be read back");
        return;
    }
    char name[32];
    // The number is used up here, after a successful read-back but before the folder is checked,
    // so a frame that could not be read leaves no gap while one without a folder does.
    std::snprintf(name, sizeof name, "shot_%04d.png", ++taken_);
    const std::filesystem::path path = std::filesystem::path(directory_) / name;
    std::error_code ec;
    // Made again for each picture, since the folder may have been removed during the run or never
    // configured.
    std::filesystem::create_directories(directory_, ec);
    if (!std::filesystem::is_directory(directory_)) {
        const std::string why = "cannot write the picture " + path.string() + ": cannot make the folder " + directory_ +
                                (ec ? ": " + ec.message() : "");
        log::error("screenshot: " + why);
        if (unwritten_++ == 0) firstUnwritten_ = why;
        return;
    }
    if (!writer_) writer_ = std::make_unique<ScreenshotWriter>();
    if (requested) log::notice("screenshot: " + std::filesystem::absolute(path, ec).string());
    // Can hold up the frame loop when the writer's queue is full.
    writer_->write(path.string(), std::move(frame));
}

}  // namespace rs
