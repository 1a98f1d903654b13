#include <algorithm>
#include <cmath>

#include "engine/audio/AudioBackend.h"

namespace rs {

int NullAudioBackend::framesWanted(double realDelta) {
    owed_ += std::max(realDelta, 0.0) * kAudioSampleRate;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    return static_cast<int>(whole);
}

void NullAudioBackend::onPlay(const AudioClip& clip) {
    ++plays_;
    ++byName_[clip.name()];
}

void NullAudioBackend::onOneShot(const AudioClip& clip) {
    ++oneShots_;
    ++byName_[clip.name()];
}

int NullAudioBackend::count(const std::string& clipName) const {
    auto it = byName_.find(clipName);
    return it == byName_.end() ? 0 : it->second;
}

}  // namespace rs
