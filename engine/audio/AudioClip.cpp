/*
 * Makes and publishes a clip's 16-bit samples exactly once, in a block that all copies of the clip
 * share. Samples given up front are stored during construction; a recipe waits for prepare(). Both
 * go through store() under the same once flag, which sets ready last, and readers test ready
 * before touching the samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace rs {
namespace {

// Called from the initializer lists with name_, which is declared before channels_ and so already
// holds the moved name.
int checkedChannels(const std::string& name, int channels) {
    if (channels != 1 && channels != 2) log::error("audio clip '" + name + "': only mono or stereo; kept as mono");
    return channels == 2 ? 2 : 1;
}


std::vector<int16_t> toPcm(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = pcmSample(samples[i]);
    return pcm;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name)), channels_(checkedChannels(name_, channels)), data_(std::make_shared<Data>()) {
    // Using up the once flag here means a later prepare() has nothing to run.
    std::call_once(data_->made, [&] { store(toPcm(samples)); });
}

AudioClip::AudioClip(std::string name, Recipe recipe, int channels)
    : name_(std::move(name)), channels_(checkedChannels(name_, channels)), data_(std::make_shared<Data>()) {
    // The floats are freed as soon as they are converted.
    if (recipe) data_->recipe = [recipe = std::move(recipe)] { return toPcm(recipe()); };
}

AudioClip::AudioClip(std::string name, PcmRecipe recipe, int channels)
    : name_(std::move(name)), channels_(checkedChannels(name_, channels)), data_(std::make_shared<Data>()) {
    data_->recipe = std::move(recipe);
}

AudioClip AudioClip::fromPcm(std::string name, std::vector<int16_t> pcm, int channels) {
    // The recipe refers to this function's own parameter, so it must run before the return;
    // store() then drops it.
    AudioClip clip(std::move(name), PcmRecipe([&pcm] { return std::move(pcm); }), channels);
    clip.prepare();
    return clip;
}

void AudioClip::store(std::vector<int16_t> pcm) const {
    // A half frame would shift every later frame's channels.
    pcm.resize(pcm.size() - pcm.size() % static_cast<size_t>(channels_));
    // The samples must be in place before the release store, which pairs with the acquire in
    // ready(): a thread that sees true also sees them.
    data_->pcm = std::move(pcm);
    data_->recipe = nullptr;  // what it captured is not needed again
    data_->ready.store(true, std::memory_order_release);
}

void AudioClip::prepare() const {
    if (ready()) return;
    // A clip without a recipe becomes ready but empty. If a recipe throws, the flag stays unset
    // and the next prepare() tries again.
    std::call_once(data_->made, [this] { store(data_->recipe ? data_->recipe() : std::vector<int16_t>{}); });
}

std::span<const int16_t> AudioClip::pcm() const {
    // Without this test a reader could touch the vector while another thread is filling it.
    if (!ready()) return {};
    return data_->pcm;
}

std::vector<float> AudioClip::toFloat() const {
    prepare();
    std::vector<float> out(data_->pcm.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(data_->pcm[i]) * (1.0f / 32768.0f);
    return out;
}

AudioClip AudioClip::stereo(std::string name, const std::vector<float>& left, const std::vector<float>& right) {
    const size_t n = std::max(left.size(), right.size());
    // Sized by the longer side; the shorter one ends in silence.
    std::vector<float> interleaved(n * 2, 0.0f);
    for (size_t i = 0; i < left.size(); ++i) interleaved[2 * i] = left[i];
    for (size_t i = 0; i < right.size(); ++i) interleaved[2 * i + 1] = right[i];
    return AudioClip(std::move(name), std::move(interleaved), 2);
}

}  // namespace rs
