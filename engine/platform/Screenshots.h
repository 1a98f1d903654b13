#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/ScreenshotWriter.h"

namespace rs {

// Numbered pictures of the frame (shot_0001.png, shot_0002.png, ...) in a folder: one every
// `everySeconds` of unscaled game time when set, and one whenever captureNext() is called
// (the F12 key), which also says where it goes. Unconfigured, the folder is "screenshots" in the
// current folder, made at the first shot. Which frames are kept is settled as a frame begins, and
// the renderer is asked to draw them; the frame is read back after it is drawn; PNG encoding runs
// on a worker thread.
class Screenshots : public EngineSystem {
public:
    static constexpr const char* kDefaultDirectory = "screenshots";

    explicit Screenshots(Engine& engine) : engine_(engine) {}
    ~Screenshots() override;

    // Starts writing into `directory` (made if missing); everySeconds <= 0 means only on request.
    // Throws std::runtime_error when the folder cannot be made.
    void configure(const std::string& directory, double everySeconds);
    const std::string& directory() const { return directory_; }
    double everySeconds() const { return every_; }

    // The next frame is saved once it is drawn.
    void captureNext() { requested_ = true; }
    // Waits until every picture taken so far is written.
    void flush();
    int taken() const { return taken_; }
    int written() const { return writer_ ? writer_->written() : 0; }
    // Pictures taken that are not on disk (a full disk, a folder gone); call flush() first.
    int failed() const { return (writer_ ? writer_->failed() : 0) + unwritten_; }
    // The first of them, naming the file and the cause.
    std::string firstFailure() const;

    void onStage(FrameStage stage) override;

private:
    void capture(bool requested);

    Engine& engine_;
    std::string directory_ = kDefaultDirectory;
    double every_ = 0.0;
    double nextShot_ = 0.0;
    bool requested_ = false;
    bool due_ = false;           // this frame is saved at its end
    bool dueRequested_ = false;  // ... because captureNext() asked
    bool warned_ = false;
    int taken_ = 0;
    int unwritten_ = 0;  // taken, but there was no folder to write them to
    std::string firstUnwritten_;
    std::unique_ptr<ScreenshotWriter> writer_;
};

}  // namespace rs
