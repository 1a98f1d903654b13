#include "app/QuitSignals.h"

#include <csignal>

namespace rs::app {
namespace {
volatile std::sig_atomic_t received = 0;

extern "C" void onQuitSignal(int signal) { received = signal; }
}  // namespace

void installQuitSignals() {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns early so the loop sees the request soon.
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

int quitSignal() { return received; }

void QuitOnSignal::onStage(FrameStage stage) {
    if (stage == FrameStage::Input && received != 0) engine_.requestQuit();
}

}  // namespace rs::app
