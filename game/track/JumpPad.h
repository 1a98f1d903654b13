#pragma once

// The jump pad. The pad itself comes with the track's boosters; the flag is read now: it is up
// while the car flies a pad's arc.
class JumpPad {
public:
    inline static bool IsJump = false;
};
