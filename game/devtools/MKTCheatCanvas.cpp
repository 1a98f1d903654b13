/*
 * Runs a developer panel that changes the game's data while the game stands still. F1 or a run of
 * corner taps flips the panel, and flipping it also saves or restores the time scale. The button
 * handlers write into DataManager's game data or flip a flag on another live object, and the ones
 * that need a fresh level finish through reloadAndClose. The managers are looked up at each click
 * and checked for null, so a button does nothing when its manager is absent.
 */
#include "game/devtools/MKTCheatCanvas.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "game/core/AssetHolder.h"
#include "game/core/DataManager.h"
#include "game/core/GrandManager.h"
#include "game/core/UIManager.h"
#include "game/devtools/HUDFPS.h"
#include "game/runner/PlayerCon.h"
#include "game/screens/CanvasGamePlay.h"
#include "game/services/AdsManager.h"

void MKTCheatCanvas::awake() { ins = rs::Ref<MKTCheatCanvas>(this); }

void MKTCheatCanvas::onEnable() { engine().system<rs::DevUi>().addPanel(this); }

void MKTCheatCanvas::onDisable() { engine().system<rs::DevUi>().removePanel(this); }

void MKTCheatCanvas::update() {
    // Tried again each frame until the screen manager exists, and once more if the group it found
    // has since been destroyed.
    if (!uimanagerCG) attachToScreens();
    countCornerTaps();
    if (engine().system<rs::Input>().keyPressedThisFrame(rs::Key::F1)) OnCLickToogle();
}

// The screens fade as one through a group on the screen manager's object, once it exists.
void MKTCheatCanvas::attachToScreens() {
    UIManager* ui = UIManager::ins.get();
    if (!ui) return;
    rs::GameObject& holder = ui->gameObject();
    rs::CanvasGroup* group = holder.getComponent<rs::CanvasGroup>();
    if (!group) group = &holder.addComponent<rs::CanvasGroup>();
    group->alpha = 1.0f;
    uimanagerCG = rs::Ref<rs::CanvasGroup>(group);
}

void MKTCheatCanvas::countCornerTaps() {
    rs::Engine& e = engine();
    // The corner is a square measured by width alone: on a screen 1000 wide it reaches 120 both
    // across and down.
    const float corner = e.system<rs::Screen>().width() * kCornerShare;
    for (const rs::PointerEvent& p : e.system<rs::Input>().events()) {
        if (p.type != rs::PointerEvent::Type::Down) continue;
        if (p.position.x > corner || p.position.y > corner) {
            // A press anywhere else breaks the run, so ordinary play does not add up to a knock.
            taps_ = 0;
            continue;
        }
        const double now = e.time().unscaledTime;
        // The gap is measured from the previous tap, not from the first, so five taps 0.3 s apart
        // count although they span 1.2 s. A tap that comes too late starts a new run as its first
        // tap. Unscaled time keeps this working while the panel holds the time scale at 0.
        taps_ = (lastTap_ >= 0 && now - lastTap_ <= kTapGap) ? taps_ + 1 : 1;
        lastTap_ = now;
        if (taps_ >= kTapsToOpen) {
            taps_ = 0;
            OnCLickToogle();
        }
    }
}

void MKTCheatCanvas::OnCLickToogle() {
    rs::Time& t = engine().time();
    cheatPanel = !cheatPanel;
    if (cheatPanel) {
        // Saved before the scale is zeroed, so closing brings back a slowed or paused game as it
        // was. A panel shown from the start never passes here, and its first closing restores the
        // default of 1.
        ts = static_cast<float>(t.timeScale);
        t.timeScale = 0.0;
    } else {
        t.timeScale = ts;
    }
}

void MKTCheatCanvas::OnClickToogleUI() {
    if (!uimanagerCG) attachToScreens();
    // Flips between 1 and 0, which works because attachToScreens starts the group at exactly 1.
    if (rs::CanvasGroup* group = uimanagerCG.get()) group->alpha = 1.0f - group->alpha;
}

int MKTCheatCanvas::typedNumber() const {
    int n = 0;
    const char* begin = inputField.data();
    const auto [end, error] = std::from_chars(begin, begin + inputField.size(), n);
    // The whole text must be one integer that fits an int. "12" gives 12, while an empty field,
    // "12.5", "+3" or a number too large gives 0.
    return error == std::errc() && end == begin + inputField.size() ? n : 0;
}

void MKTCheatCanvas::OnClickJumpToLevel() {
    DataManager* data = DataManager::ins.get();
    if (!data) return;
    // Players count levels from 1 and the data from 0. Typing 7 stores level 6 and picks a Truck;
    // typing 27 stores 26, which wraps to entry 1, a Sedan. Unusable input lands on the first
    // level.
    const int level = std::max(0, typedNumber() - 1);
    const CarType car = cartypePerLevel[static_cast<size_t>(level) % cartypePerLevel.size()];
    GameData& d = data->gameData;
    d.level = level;
    d.curCarType = car;
    const AssetHolder* assets = AssetHolder::ins.get();
    const size_t index = static_cast<size_t>(car);
    // The car value is left alone when there is no start value for this car type.
    if (assets && index < assets->carStartValues.size()) d.curCarValue = assets->carStartValues[index];
    reloadAndClose();
}

void MKTCheatCanvas::OnclickChangeCarValue() {
    DataManager* data = DataManager::ins.get();
    if (!data) return;
    data->gameData.curCarValue = std::max(0, typedNumber());
    CanvasGamePlay::AddCarValue(0);
}

void MKTCheatCanvas::OnCLickReload() { reloadAndClose(); }

void MKTCheatCanvas::OnCLickCheatAll() {
    DataManager* data = DataManager::ins.get();
    if (!data) return;
    GameData& d = data->gameData;
    // assign also sets the length, so both lists cover every type even if they were shorter or
    // empty before. The decor list below keeps its length and only has its entries overwritten.
    d.charaterStateList.assign(kHumanTypeCount, true);
    d.carUnlockStatus.assign(kCarTypeCount, true);
    std::fill(d.decorMoneyFillerState.begin(), d.decorMoneyFillerState.end(), kAllDecorFilled);
    d.money = kCheatMoney;
    reloadAndClose();
}

void MKTCheatCanvas::OnCLickAds() {
    if (AdsManager* ads = AdsManager::Ins.get()) ads->isMkt = !ads->isMkt;
}

void MKTCheatCanvas::ToggleCarValue() {
    PlayerCon* player = PlayerCon::ins.get();
    if (rs::GameObject* label = player ? player->carValueObject.get() : nullptr) label->setActive(!label->activeSelf());
}

void MKTCheatCanvas::reloadAndClose() {
    // Closing comes first so that the saved time scale is back before the level reloads; otherwise
    // the new level would start frozen. With the panel already closed, toggling would open it,
    // hence the test.
    if (cheatPanel) OnCLickToogle();
    if (GrandManager* flow = GrandManager::ins.get()) flow->ReloadLevel();
}

void MKTCheatCanvas::drawPanel() {
    if (!cheatPanel) return;
    const float scale = ImGui::GetIO().FontGlobalScale;
    ImGui::SetNextWindowPos(ImVec2(40 * scale, 80 * scale), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Cheats", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoCollapse)) {
        ImGui::End();
        return;
    }
    const AdsManager* ads = AdsManager::Ins.get();
    const DataManager* data = DataManager::ins.get();
    if (data) ImGui::Text("level %d, car value %d$, money %d$", data->gameData.level + 1, data->gameData.curCarValue, data->gameData.money);
    ImGui::SetNextItemWidth(120 * scale);
    // This filter still lets through signs, dots and arithmetic characters, so typedNumber has to
    // check the text again.
    ImGui::InputText("number", &inputField, ImGuiInputTextFlags_CharsDecimal);
    if (ImGui::Button("Jump to level")) OnClickJumpToLevel();
    ImGui::SameLine();
    if (ImGui::Button("Set car value")) OnclickChangeCarValue();
    if (ImGui::Button("Reload")) OnCLickReload();
    ImGui::SameLine();
    if (ImGui::Button("Cheat all")) OnCLickCheatAll();
    if (ImGui::Button("Hide screens")) OnClickToogleUI();
    ImGui::SameLine();
    if (ImGui::Button("Car value label")) ToggleCarValue();
    if (ImGui::Button(ads && ads->isMkt ? "Marketing mode: on" : "Marketing mode: off")) OnCLickAds();
    if (HUDFPS* fps = HUDFPS::ins.get()) ImGui::Checkbox("Frame rate", &fps->shown);
    if (ImGui::Button("Close")) OnCLickToogle();
    ImGui::End();
}
