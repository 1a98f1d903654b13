/*
 * Gathers the write failures of the events log, the audio output and the screenshots into one list
 * of messages; an empty list means that none was reported.
 */
#include "app/RunOutputs.h"

#include "engine/audio/AudioMixer.h"
#include "engine/platform/Screenshots.h"
#include "engine/services/Services.h"

namespace rs::app {

std::vector<std::string> finishRunOutputs(Engine& engine) {
    std::vector<std::string> lost;
    if (const std::string& events = engine.system<Services>().eventLog().error(); !events.empty())
        lost.push_back(events);
    if (std::string audio = engine.system<AudioMixer>().finishOutput(); !audio.empty()) lost.push_back(std::move(audio));
    Screenshots& shots = engine.system<Screenshots>();
    // Flushed first, so the counts read below include pictures still waiting to be written.
    shots.flush();
    if (const int failed = shots.failed(); failed > 0)
        lost.push_back(std::to_string(failed) + " of " + std::to_string(shots.taken()) +
                       " screenshots could not be written; the first: " + shots.firstFailure());
    return lost;
}

}  // namespace rs::app
