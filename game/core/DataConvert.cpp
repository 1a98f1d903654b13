#include "game/core/DataConvert.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::ordered_json;

// One table drives both directions so the member order and names are written once.
struct Members {
    template <class Visit>
    static void each(GameData& d, Visit&& v) {
        v("dataKey", d.dataKey);
        v("isFirstOpen", d.isFirstOpen);
        v("itemDictVer", d.itemDictVer);
        v("level", d.level);
        v("isMusicOn", d.isMusicOn);
        v("isSoundOn", d.isSoundOn);
        v("isVibrateOn", d.isVibrateOn);
        v("baseOpenTimeLong", d.baseOpenTimeLong);
        v("money", d.money);
        v("key", d.key);
        v("levelCheckpointStart", d.levelCheckpointStart);
        v("levelCheckPointEnd", d.levelCheckPointEnd);
        v("curCarType", d.curCarType);
        v("curHumanType", d.curHumanType);
        v("decorMoneyFillerState", d.decorMoneyFillerState);
        v("curCarValue", d.curCarValue);
        v("lastChangeLevel", d.lastChangeLevel);
        v("charaterStateList", d.charaterStateList);
        v("characterAdsAbleState", d.characterAdsAbleState);
        v("isNotSellCar", d.isNotSellCar);
        v("notSellCarPenaltyMoneyValue", d.notSellCarPenaltyMoneyValue);
        v("isNotBuyCar", d.isNotBuyCar);
        v("notBuyCarPenaltyValue", d.notBuyCarPenaltyValue);
        v("lastUnlockHuman", d.lastUnlockHuman);
        v("targetHumanToUnlock", d.targetHumanToUnlock);
        v("currentHumanUnlockProgress", d.currentHumanUnlockProgress);
        v("isPercentIncrease", d.isPercentIncrease);
        v("carUnlockStatus", d.carUnlockStatus);
    }
};

Json toJson(bool b) { return b; }
Json toJson(int i) { return i; }
Json toJson(int64_t i) { return i; }
template <class E>
    requires std::is_enum_v<E>
Json toJson(E e) {
    return static_cast<int>(e);
}
template <class T>
Json toJson(const std::vector<T>& list) {
    Json a = Json::array();
    for (const auto& x : list) a.push_back(toJson(static_cast<T>(x)));
    return a;
}

bool fromJson(const Json& j, bool& out) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
}
bool fromJson(const Json& j, int64_t& out) {
    if (!j.is_number_integer()) return false;
    out = j.get<int64_t>();
    return true;
}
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
    int v;
    if (!fromJson(j, v)) return false;
    out = static_cast<E>(v);
    return true;
}
template <class T>
bool fromJson(const Json& j, std::vector<T>& out) {
    if (!j.is_array()) return false;
    std::vector<T> read;
    for (const Json& item : j) {
        T v{};
        if (!fromJson(item, v)) return false;
        read.push_back(v);
    }
    out = std::move(read);
    return true;
}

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

std::string DataConvert::Write(const GameData& data) {
    GameData copy = data;
    Json j = Json::object();
    Members::each(copy, [&](const char* name, auto& field) { j[name] = toJson(field); });
    return j.dump();
}

DataConvert::ReadResult DataConvert::Read(const std::string& text) {
    ReadResult result;
    if (text.empty()) return result;
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        result.errors.push_back("the text is not a JSON object");
        return result;
    }
    GameData d;
    Members::each(d, [&](const char* name, auto& field) {
        const auto it = j.find(name);
        if (it == j.end()) return;
        if (!fromJson(*it, field))
            result.errors.push_back(std::string("member \"") + name + "\": expected " + expectation(field) + ", got " +
                                    it->dump());
    });
    result.data = std::move(d);
    return result;
}
