/*
 * Sets up and plays the ending of a tuning level. SettingUp prepares the stage and EndRunning
 * later starts the run; both choose through ChosenEnding, so the flags must not change in between.
 * The emoji, fat-man and wall runs carry the player along with the tween in crashMove_ and finish
 * in Win, with crashIndex_ marking the next obstacle and Recoil handling an early stop. The
 * formula show chains its own delays up to the victory screen, while the drag race is handed over
 * to CanvasRacing.
 */
#include "game/runner/MapTunning.h"

#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/core/ExtensionMethodUltimate.h"
#include "game/core/UIManager.h"
#include "game/endings/CanvasRacing.h"
#include "game/endings/EndPlace.h"
#include "game/endings/LevelEnd.h"
#include "game/runner/CameraCon.h"
#include "game/runner/PlayerCon.h"

namespace {
constexpr rs::Vec3 kTuningForward{0, 0, 1};
// The emoji run speeds up from rest to this many times the run's speed.
constexpr float kEmojiSpeedFactor = 2.9842f;
constexpr float kEmojiTargetAhead = 1.24f;
// Put on the crash move at the moment of the stop; the recoil tween's own values, from -1 to 0,
// then replace it.
constexpr float kEmojiRecoilScale = -1.92f;
constexpr float kEmojiRecoilSeconds = 0.36f;
constexpr float kWallTargetAhead = 3.24f;
constexpr float kWallRecoilScale = -1.0f;
constexpr float kWallRecoilSeconds = 0.46f;
constexpr float kFatManSlowDown = 4.0f;
constexpr float kFatManStopSeconds = 1.86f;

// Delayed callbacks look the stage and the player up again through these helpers instead of
// capturing raw pointers, because either may be gone by the time they run.
EndPlace* tuningStage() { return EndPlace::cur.get(); }
PlayerCon* tuningPlayer() { return PlayerCon::ins.get(); }
}  // namespace

// The order of the tests is the priority: with both isEmojiEnd and isWall set the emoji row is
// played, and with no flag set the formula show.
MapTunning::EndingKind MapTunning::ChosenEnding() const {
    if (isEmojiEnd) return EndingKind::Emoji;
    if (isFatManEnd) return EndingKind::FatMan;
    if (isWall) return EndingKind::Wall;
    if (isRacingEnd) return EndingKind::Racing;
    return EndingKind::Formula;
}

void MapTunning::SettingUp() {
    if (EndPlace* s = tuningStage()) {
        switch (ChosenEnding()) {
            case EndingKind::Emoji: s->SetupEmoji(); break;
            case EndingKind::FatMan: s->SetupFatMan(); break;
            case EndingKind::Wall: s->SetupWall(wallNum); break;
            case EndingKind::Racing: s->SetupRace(); break;
            case EndingKind::Formula: s->SetupFormula(); break;
        }
    }
    // The level's screens open even when there is no stage to set up.
    OpenLevelScreens();
}

void MapTunning::EndRunning() {
    // Raised before the ending starts, because a run without its player, stage or target calls Win
    // straight away; LevelLog also reads this flag to know that an ending is on.
    endingInProgress = true;
    switch (ChosenEnding()) {
        case EndingKind::Emoji: Emoji(); break;
        case EndingKind::FatMan: FatMAn(); break;
        case EndingKind::Wall: Wall(); break;
        case EndingKind::Racing: Racing(); break;
        case EndingKind::Formula: Ending(); break;
    }
}

// The shared finish of the three crash runs, whether the car got through, was stopped, or could
// not start for want of a target. The victory screen follows after kWinSeconds.
void MapTunning::Win() {
    // A level is won once: a second call from another ending path would count it twice.
    if (won_) return;
    won_ = true;
    LevelEnd::StopCar();
    LevelEnd::PitchDown(false);
    engine().scheduler().after(gameObject(), kWinSeconds, [] { LevelEnd::OpenVictory(); });
}

// --- Formula show -----------------------------------------------------------------------------

void MapTunning::Ending() {
    PlayerCon* p = tuningPlayer();
    EndPlace* s = tuningStage();
    LevelEnd::HideCarValue();
    if (AudioManager* audio = AudioManager::ins.get()) {
        audio->PlaySound(SoundType::Dj, kDjVolume);
        audio->TunDownBG(kMusicDownSeconds);
    }
    if (p) p->SmoothStop();
    if (CameraCon* cam = LevelEnd::StopCamera(); cam && s && s->camFormulaPos) {
        const rs::Transform& anchor = s->camFormulaPos->transform();
        // The camera backs off from its anchor against the viewing direction, by a distance fitted
        // to the screen's shape. An anchor at z 10 facing +z with a result of 2 puts the camera at
        // z 8.
        const float back = ExtensionMethodUltimate::GetNewScreenRatioToRootScreenOffset(kFormulaCamPullBack);
        cam->MoveCam(anchor.position() - anchor.forward() * back, anchor.eulerAngles(), kFormulaCamSeconds);
    }
    LevelEnd::PitchUp();
    if (!p) return;
    // The callbacks below hold a checked reference, not the bare this, since the level may be
    // unloaded before they fire.
    rs::Ref<MapTunning> self(this);
    engine()
        .system<rs::TweenManager>()
        .move(p->transform(), LevelEnd::FormulaCarPos(), kFormulaDriveSeconds)
        .setEase(rs::Ease::OutSine)
        .setLink(p->gameObject())
        .onComplete([self] {
            if (!self) return;
            LevelEnd::StopCar();
            LevelEnd::PitchDown(false);
            // Three waits follow one another from here: kShowDelay, then the show itself until
            // RaiseTheGround calls back, then kVictoryAfterShow. Each is started by the end of the
            // one before.
            self->engine().scheduler().after(self->gameObject(), kShowDelay, [self] {
                EndPlace* s = tuningStage();
                if (!self || !s) return;
                s->RaiseTheGround([self] {
                    if (self)
                        self->engine().scheduler().after(self->gameObject(), kVictoryAfterShow,
                                                         [] { LevelEnd::OpenVictory(); });
                });
            });
        });
}

// --- Drag race --------------------------------------------------------------------------------

void MapTunning::Racing() {
    const EndPlace* s = tuningStage();
    // The stage supplies the offset for the stop; without a stage it is 0.
    if (PlayerCon* p = tuningPlayer()) p->SmoothStop(s ? s->racePlayerStartOffset : 0.0f);
    LevelEnd::StopCamera();
    if (UIManager* ui = UIManager::ins.get()) ui->OpenUI<CanvasRacing>();
}

// --- Crash runs -------------------------------------------------------------------------------

void MapTunning::Recoil(float timeScale, float seconds, bool emoji) {
    // The crash move stays alive during the recoil, so stopped_ is needed to keep its updates from
    // starting a second recoil or breaking further obstacles.
    if (stopped_) return;
    stopped_ = true;
    if (AudioManager* audio = AudioManager::ins.get()) audio->PlaySound(SoundType::HammerHit);
    crashMove_.setTimeScale(timeScale);
    rs::Ref<MapTunning> self(this);
    // Eases the crash move's time scale from -1 to 0. OutSine changes it fastest at first: halfway
    // through the time it is already at about -0.29.
    recoil_ = engine()
                  .system<rs::TweenManager>()
                  .fromTo<float>(-1.0f, 0.0f, seconds,
                                 [self](float v) {
                                     if (self) self->crashMove_.setTimeScale(v);
                                 })
                  .setEase(rs::Ease::OutSine)
                  .setLink(gameObject())
                  .onComplete([self, emoji] {
                      if (!self) return;
                      self->Win();
                      // The move has been held at time scale 0 rather than finished, so it is
                      // ended by hand.
                      self->crashMove_.kill();
                      // Only the emoji run celebrates a partial result; a car stopped at a wall
                      // gets no congratulations from the stage.
                      if (emoji && tuningStage()) tuningStage()->EmojiCongrats(false);
                  });
}

void MapTunning::Emoji() {
    PlayerCon* p = tuningPlayer();
    EndPlace* s = tuningStage();
    LevelEnd::HideCarValue();
    if (p) p->SmoothStop();
    LevelEnd::PitchUp();
    if (CameraCon* cam = LevelEnd::StopCamera(); cam && p) {
        // Following has just been stopped, so the camera is hung on the car to ride along through
        // the run.
        cam->transform().setParent(&p->transform(), true);
        if (p->emojiCamPos) cam->MoveCamLocal(p->emojiCamPos->transform(), 1.0f);
    }
    crashIndex_ = 0;
    // The run aims at the last entry but one: of 25 entries, index 23. The size test must come
    // first, as subtracting 2 from a smaller unsigned size would wrap round to a huge index.
    if (!p || !s || s->emojiTransList.size() < 2 || !s->emojiTransList[s->emojiTransList.size() - 2]) return Win();
    rs::Vec3 target = s->emojiTransList[s->emojiTransList.size() - 2]->transform().position();
    target.y = 0.0f;
    target += kEmojiTargetAhead * kTuningForward;
    rs::Ref<MapTunning> self(this);
    // The last argument of move is a speed here, not a duration, because of setSpeedBased: a run
    // speed of 10 gives 29.842 units per second.
    crashMove_ = engine()
                     .system<rs::TweenManager>()
                     .move(p->transform(), target, p->moveForwardSpeed * kEmojiSpeedFactor)
                     .setSpeedBased()
                     .setEase(rs::Ease::InSine)
                     .setLink(gameObject())
                     .onUpdate([self] {
                         EndPlace* s = tuningStage();
                         PlayerCon* p = tuningPlayer();
                         if (!self || !s || !p || self->stopped_) return;
                         if (!s->IsPassEmoji(self->crashIndex_, p->transform().position())) return;
                         // Asked before the crash, so the block that stops the car is not broken
                         // and crashIndex_ stays on it. At most one block is handled per update.
                         if (s->IsStopEmoji(self->crashIndex_)) return self->Recoil(kEmojiRecoilScale, kEmojiRecoilSeconds, true);
                         s->CrashEmoji(self->crashIndex_++);
                     })
                     .onComplete([self] {
                         if (!self) return;
                         if (EndPlace* s = tuningStage()) s->EmojiCongrats(true);
                         self->Win();
                     });
}

void MapTunning::FatMAn() {
    PlayerCon* p = tuningPlayer();
    EndPlace* s = tuningStage();
    LevelEnd::HideCarValue();
    LevelEnd::PitchUp();
    if (!p || !s || !s->fatManStopTrans) return Win();
    rs::TweenManager& tweens = engine().system<rs::TweenManager>();
    const rs::Vec3 stop = s->fatManStopTrans->transform().position();
    rs::Ref<MapTunning> self(this);
    // The first leg ends 4 units short of the stop at the plain run speed: for a stop at z 300 it
    // ends at 296, and the second leg eases over the rest in 1.86 seconds.
    crashMove_ = tweens.move(p->transform(), stop - kFatManSlowDown * kTuningForward, p->moveForwardSpeed)
                     .setSpeedBased()
                     .setEase(rs::Ease::Linear)
                     .setLink(gameObject())
                     .onComplete([self, stop] {
                         PlayerCon* p = tuningPlayer();
                         if (!self || !p) return;
                         // The other endings call this at their start; here it waits for the end
                         // of the first leg, as the car is still steered at the men until then.
                         p->SmoothStop();
                         LevelEnd::PitchDown(false);
                         self->crashMove_ = self->engine()
                                                .system<rs::TweenManager>()
                                                .move(p->transform(), stop, kFatManStopSeconds)
                                                .setEase(rs::Ease::OutSine)
                                                .setLink(self->gameObject())
                                                .onComplete([self] {
                                                    if (!self) return;
                                                    if (EndPlace* s = tuningStage()) s->FatManCongrats();
                                                    self->Win();
                                                });
                     });
}

void MapTunning::Wall() {
    PlayerCon* p = tuningPlayer();
    EndPlace* s = tuningStage();
    LevelEnd::HideCarValue();
    if (p) p->SmoothStop();
    LevelEnd::PitchUp();
    if (s) s->HandleWall();
    crashIndex_ = 0;
    // Wall counts start at 1 and indexes at 0, so 3 walls end at index 2. A count of 0 would turn
    // into a huge index, which the test for wallNum below 1 catches before the list is read.
    const auto last = static_cast<size_t>(wallNum - 1);
    if (!p || !s || wallNum < 1 || last >= s->wallTransList.size() || !s->wallTransList[last]) return Win();
    rs::Vec3 target = s->wallTransList[last]->transform().position();
    target.y = 0.0f;
    target += kWallTargetAhead * kTuningForward;
    rs::Ref<MapTunning> self(this);
    crashMove_ = engine()
                     .system<rs::TweenManager>()
                     .move(p->transform(), target, p->moveForwardSpeed)
                     .setSpeedBased()
                     .setEase(rs::Ease::Linear)
                     .setLink(gameObject())
                     .onUpdate([self] {
                         EndPlace* s = tuningStage();
                         PlayerCon* p = tuningPlayer();
                         if (!self || !s || !p || self->stopped_) return;
                         if (!s->IsPassWall(self->crashIndex_, p->transform().position())) return;
                         // The stop depends on the car, not on the wall's number: the first wall
                         // passed with no destructible parts left throws it back, and that wall is
                         // not crashed.
                         if (s->IsStopWall()) return self->Recoil(kWallRecoilScale, kWallRecoilSeconds, false);
                         s->CrashWall(self->crashIndex_++);
                     })
                     .onComplete([self] {
                         if (!self) return;
                         // Reached only when the move runs its full length, 3.24 units beyond the
                         // last wall.
                         if (EndPlace* s = tuningStage()) s->WallCongrats();
                         self->Win();
                     });
}
