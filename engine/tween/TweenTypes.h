#pragma once

namespace rs {

enum class LoopType {
    Restart,      // every loop starts over
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop continues from where the last one ended (value and Euler tweens)
};

enum class TweenSpace { World, Local };

enum class RotateMode {
    Shortest,   // the shortest arc between the two orientations
    Fast,       // Euler angles, each axis the short way round (at most 180° per axis)
    Beyond360,  // Euler angles taken literally: 0 to 720 spins twice
};

// What punch and shake act on, in the parent's space.
enum class TransformProperty { Position, Rotation, Scale };

}  // namespace rs
