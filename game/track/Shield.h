#pragma once

// The shield booster. Its pickup comes with the track objects; the flag is read and cleared now.
class Shield {
public:
    inline static bool IsShield = false;
};
