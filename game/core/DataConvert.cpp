/*
 * Turns the save record into JSON text and back, and replaces values the game cannot use. A single
 * member table is visited by both the writer and the reader, with overloads chosen by each
 * member's type doing the conversion. Reading checks only types and integer widths; ranges and
 * list lengths are checked by the separate repair step, which the caller runs once old lists have
 * been grown. Members the table does not name travel through as raw text, so a read followed by a
 * write keeps them.
 */
#include "game/core/DataConvert.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/storage/Json.h"

namespace {
using Json = nlohmann::ordered_json;

// One table of member pointers drives both directions so the member order and names are written once.
struct Members {
    // The visitor is called with a different member pointer type from line to line, so it has to
    // be generic. The order here is the order in the written text. A member added to GameData is
    // saved only once it has a line here, and changing a name makes the old one an unknown member
    // on the next read.
    template <class Visit>
    static void each(Visit&& v) {
        v("dataKey", &GameData::dataKey);
        v("isFirstOpen", &GameData::isFirstOpen);
        v("itemDictVer", &GameData::itemDictVer);
        v("level", &GameData::level);
        v("isMusicOn", &GameData::isMusicOn);
        v("isSoundOn", &GameData::isSoundOn);
        v("isVibrateOn", &GameData::isVibrateOn);
        v("baseOpenTimeLong", &GameData::baseOpenTimeLong);
        v("money", &GameData::money);
        v("key", &GameData::key);
        v("levelCheckpointStart", &GameData::levelCheckpointStart);
        v("levelCheckPointEnd", &GameData::levelCheckPointEnd);
        v("curCarType", &GameData::curCarType);
        v("curHumanType", &GameData::curHumanType);
        v("decorMoneyFillerState", &GameData::decorMoneyFillerState);
        v("curCarValue", &GameData::curCarValue);
        v("lastChangeLevel", &GameData::lastChangeLevel);
        v("charaterStateList", &GameData::charaterStateList);
        v("characterAdsAbleState", &GameData::characterAdsAbleState);
        v("isNotSellCar", &GameData::isNotSellCar);
        v("notSellCarPenaltyMoneyValue", &GameData::notSellCarPenaltyMoneyValue);
        v("isNotBuyCar", &GameData::isNotBuyCar);
        v("notBuyCarPenaltyValue", &GameData::notBuyCarPenaltyValue);
        v("lastUnlockHuman", &GameData::lastUnlockHuman);
        v("targetHumanToUnlock", &GameData::targetHumanToUnlock);
        v("currentHumanUnlockProgress", &GameData::currentHumanUnlockProgress);
        v("isPercentIncrease", &GameData::isPercentIncrease);
        v("carUnlockStatus", &GameData::carUnlockStatus);
    }
};

Json toJson(bool b) { return b; }
Json toJson(int i) { return i; }
Json toJson(int64_t i) { return i; }
template <class E>
    requires std::is_enum_v<E>
Json toJson(E e) {
    // Enumerations are stored by number, so reordering or removing entries changes what existing
    // records mean.
    return static_cast<int>(e);
}
template <class T>
Json toJson(const std::vector<T>& list) {
    Json a = Json::array();
    // A vector of bool may hand out a proxy object instead of a bool; the cast makes sure the
    // overload for T is the one chosen.
    for (const auto& x : list) a.push_back(toJson(static_cast<T>(x)));
    return a;
}

bool fromJson(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}
// Numbers written with a fraction or exponent, such as 3.0, parse as floating point and are
// refused.
bool fromJson(const Json& j, int64_t& out) {
    // 2^63 and beyond parse as unsigned: taken as signed they would wrap to a negative number.
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
    out = j.get<int64_t>();
    return true;
}
// Reads through 64 bits so that a too large value is noticed instead of cut: 3000000000 fits the
// wide type but exceeds 2147483647, so the result is false and `out` keeps its value.
bool fromJson(const Json& j, int& out) {
    int64_t wide;
    if (!fromJson(j, wide) || wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(wide);
    return true;
}
template <class E>
    requires std::is_enum_v<E>
bool fromJson(const Json& j, E& out) {
    // Any 32-bit number is accepted here, whether or not an enumerator has it; Repair checks the
    // range of the single type members.
    int v;
    if (!fromJson(j, v)) return false;
    out = static_cast<E>(v);
    return true;
}
template <class T>
bool fromJson(const Json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    // Items collect in a separate list, so one bad item refuses the whole array and leaves `out`
    // as it was.
    std::vector<T> read;
    for (const Json& item : j) {
        T v{};
        if (!fromJson(item, v)) return false;
        read.push_back(v);
    }
    out = std::move(read);
    return true;
}

// Only the argument's type matters here: it picks the wording for the error message, and the value
// is not read.
const char* expectation(const bool&) { return "true or false"; }
const char* expectation(const int&) { return "a 32-bit integer"; }
const char* expectation(const int64_t&) { return "a 64-bit integer"; }
template <class E>
    requires std::is_enum_v<E>
const char* expectation(const E&) {
    return "an integer enumeration value";
}
template <class T>
const char* expectation(const std::vector<T>&) {
    return "an array";
}
}  // namespace

// The known members are dumped as a complete object, then the closing brace is taken off to append
// the kept ones: {"level":3} with a kept "x" of 2 becomes {"level":3,"x":2}. The comma needs no
// check because the table always writes members first. Names are dumped through Json to get their
// quotes and escapes back.
std::string DataConvert::Write(const GameData& data) {
    Json j = Json::object();
    Members::each([&](const char* name, auto member) { j[name] = toJson(data.*member); });
    std::string text = j.dump();
    // Kept members go in as their text, not parsed again on every save.
    text.pop_back();  // the closing brace
    for (const auto& [name, value] : data.unknownMembers) {
        text += ',';
        text += Json(name).dump();
        text += ':';
        text += value;
    }
    text += '}';
    return text;
}

DataConvert::ReadResult DataConvert::Read(const std::string& text) {
    ReadResult result;
    // Empty text gives neither data nor an error, so a caller must handle a result where both are
    // missing.
    if (text.empty()) return result;
    // The parser recurses per level: a record deeper than any real one is refused unparsed.
    if (std::string deep = rs::json::depthError(text); !deep.empty()) {
        result.errors.push_back("the text is not a readable record: " + deep);
        return result;
    }
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // check turns into an error.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        result.errors.push_back("the text is not a JSON object");
        return result;
    }
    GameData d;
    const GameData fresh = GameData::NewGameValues();
    // One flag per member of the parsed object, by position. For {"level":3,"foo":1} the table
    // visit sets the first flag only, so the loop at the end keeps "foo" as unknown.
    std::vector<bool> known(j.size(), false);
    Members::each([&](const char* name, auto member) {
        const auto it = j.find(name);
        if (it == j.end()) return;
        known[static_cast<size_t>(std::distance(j.begin(), it))] = true;
        // A failed conversion reports one member and reading goes on, so a single bad value does
        // not cost the player the rest of the record.
        if (!fromJson(*it, d.*member)) {
            d.*member = fresh.*member;
            result.errors.push_back(std::string("member \"") + name + "\": expected " + expectation(d.*member) +
                                    ", got " + rs::json::shortDump(*it) + " (the new-game value is used)");
        }
    });
    size_t at = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++at)
        if (!known[at]) d.unknownMembers.emplace_back(it.key(), it->dump());
    result.data = std::move(d);
    return result;
}

// Works on the record in place and checks each member separately, so one bad value does not reset
// its neighbours. An empty result means nothing was changed.
std::vector<std::string> DataConvert::Repair(GameData& data) {
    std::vector<std::string> repaired;
    const GameData fresh = GameData::NewGameValues();
    // The message is built before the assignment because it quotes the old value.
    const auto check = [&](const char* name, auto member, bool ok, const char* expected) {
        if (ok) return;
        repaired.push_back(std::string("member \"") + name + "\": expected " + expected + ", got " +
                           rs::json::shortDump(toJson(data.*member)) + " (the new-game value is used)");
        data.*member = fresh.*member;
    };
    const auto atLeastZero = [&](const char* name, int GameData::*member) {
        check(name, member, data.*member >= 0, "0 or more");
    };
    // Counted up by one each victory: near the int range the next one would overflow.
    const auto aCount = [&](const char* name, int GameData::*member) {
        check(name, member, data.*member >= 0 && data.*member <= GameData::kMaxLevel, "0 to 1000000000");
    };
    aCount("level", &GameData::level);
    atLeastZero("money", &GameData::money);
    atLeastZero("key", &GameData::key);
    atLeastZero("notSellCarPenaltyMoneyValue", &GameData::notSellCarPenaltyMoneyValue);
    atLeastZero("notBuyCarPenaltyValue", &GameData::notBuyCarPenaltyValue);
    aCount("currentHumanUnlockProgress", &GameData::currentHumanUnlockProgress);
    // The upper bound is excluded: with a count of 5, the values 0 to 4 pass.
    const auto inRange = [](auto value, int count) {
        const int v = static_cast<int>(value);
        return v >= 0 && v < count;
    };
    check("curCarType", &GameData::curCarType, inRange(data.curCarType, kCarTypeCount), "a car type");
    for (auto [name, member] : {std::pair{"curHumanType", &GameData::curHumanType},
                                std::pair{"lastUnlockHuman", &GameData::lastUnlockHuman}})
        check(name, member, inRange(data.*member, kHumanTypeCount), "a character type");
    // One past the last character means every character is unlocked.
    check("targetHumanToUnlock", &GameData::targetHumanToUnlock,
          inRange(data.targetHumanToUnlock, kHumanTypeCount + 1), "a character type or the number of them");
    // What was paid into the furniture is kept: a list of the wrong length is cut or padded with 0.
    std::vector<int>& fills = data.decorMoneyFillerState;
    const bool fillsOk = fills.size() == size_t(kDecorTypeCount) && std::ranges::none_of(fills, [](int v) { return v < 0; });
    if (!fillsOk) {
        repaired.push_back("member \"decorMoneyFillerState\": expected one entry of 0 or more per decor item, got " +
                           rs::json::shortDump(toJson(fills)) + " (cut or padded with 0)");
        // With four decor items, a list of 50, -3 becomes 50, 0, 0, 0: resizing pads the end or
        // drops the surplus, then negative entries are raised to 0.
        fills.resize(kDecorTypeCount, 0);
        for (int& v : fills) v = std::max(v, 0);
    }
    // These lists are replaced whole when the length is wrong, and only the length is checked.
    check("charaterStateList", &GameData::charaterStateList,
          data.charaterStateList.size() == size_t(kHumanTypeCount), "one entry per character");
    check("characterAdsAbleState", &GameData::characterAdsAbleState,
          data.characterAdsAbleState.size() == size_t(kHumanTypeCount), "one entry per character");
    check("carUnlockStatus", &GameData::carUnlockStatus, data.carUnlockStatus.size() == size_t(kCarTypeCount),
          "one entry per car type");
    return repaired;
}
