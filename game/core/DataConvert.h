#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/core/GameData.h"
#include "game/core/PrefKeys.h"

// Reads and writes the save record's JSON text.
class DataConvert {
public:
    static constexpr const char* key = PrefKeys::Data;

    struct ReadResult {
        std::optional<GameData> data;     // none: empty text, or text that is no JSON object
        std::vector<std::string> errors;  // what could not be read, naming the member
    };

    // Members in the record's table order, then the unknown ones kept from the read; baseOpenTime
    // travels only as baseOpenTimeLong.
    static std::string Write(const GameData& data);
    // Fills fields by name; unknown members are kept as they were, missing ones keep their
    // constructed value, and a member of the wrong type or out of its range (an integer that does
    // not fit) gets its new-game value and is reported.
    static ReadResult Read(const std::string& text);
    // Gives every member outside what the game can use (negative money, a level beyond
    // GameData::kMaxLevel, an unknown car type, a list of the wrong length) its new-game value;
    // returns a message per member changed.
    static std::vector<std::string> Repair(GameData& data);
};
