/*
 * Draws one picture of a car or a figure and writes it as a PNG. runPreview checks the car and
 * part names, sets up the engine, the game and an offscreen window, then either assembles the car
 * itself or hands over to runFigurePreview. Both paths place the subject, build the same stage
 * around it and advance the engine with the renderer switched off; writeFrame switches it on for
 * the one frame that is saved. The subject must therefore be in its final state before writeFrame
 * is called.
 */
#include "app/PreviewCommand.h"

#include "app/QuitSignals.h"

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/content/ContentError.h"
#include "engine/core/Engine.h"
#include "engine/platform/DeviceProfile.h"
#include "engine/platform/ScreenshotWriter.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeRenderer.h"
#include "game/Game.h"
#include "game/car/Car.h"
#include "game/car/CartPartSO.h"
#include "game/car/VehiclePart.h"
#include "game/core/GameContent.h"

namespace rs::app {

namespace {

// Used for width and height alike, so without --screen the picture is square.
constexpr int kDefaultSize = 900;
// Long enough for the paint cross-fade and the dirt fade to finish.
constexpr int kSettleFrames = 75;

// An exact, case-sensitive search; out is left alone when nothing matches. E{} serves only to
// select the enumNames overload.
template <class E>
bool enumByName(const std::string& name, E& out) {
    for (const auto& n : enumNames(E{}))
        if (n.name == name) {
            out = n.value;
            return true;
        }
    return false;
}

std::string carTypeNames() {
    std::string s;
    for (const auto& n : enumNames(CarType{})) s += (s.empty() ? "" : ", ") + std::string(n.name);
    return s;
}

// Lays out ground, road, light and camera around the origin, where the subject stands. carLength
// only sets how far back the camera is.
void buildStage(Engine& engine, float carLength, bool figure = false) {
    GameObject& ground = engine.createGameObject("Ground");
    auto& g = ground.addComponent<ShapeRenderer>();
    g.shape = ShapeRenderer::Kind::Plane;
    g.size = {60, 1, 60};
    g.color = {0.55f, 0.78f, 0.42f, 1};
    g.refresh();
    GameObject& road = engine.createGameObject("Road");
    // Raised slightly above the ground plane, since two surfaces at the same height would flicker
    // through each other.
    road.transform().setLocalPosition({0, 0.005f, 0});
    auto& r = road.addComponent<ShapeRenderer>();
    r.shape = ShapeRenderer::Kind::Plane;
    r.size = {5.5f, 1, 60};
    r.color = {0.42f, 0.43f, 0.47f, 1};
    r.refresh();

    GameObject& sun = engine.createGameObject("Sun");
    sun.transform().setLocalEulerAngles({50, -35, 0});
    sun.addComponent<Light>().intensity = 1.05f;
    engine.system<Renderer>().ambientColor = {0.5f, 0.52f, 0.58f, 1};

    // Three-quarter view from the front right and above, the car filling most of the frame; a
    // figure is seen from lower down, nearly level with its chest.
    const float d = std::max(carLength, 2.4f) * 1.45f + 1.5f;
    // d grows with the length but treats anything under 2.4 as 2.4. A figure passes 0 and gets 2.4
    // * 1.45 + 1.5 = 4.98; a hazard passes 5 and gets 8.75.
    const Vec3 eye = figure ? Vec3{d * 0.45f, d * 0.32f, d * 0.9f} : Vec3{d * 0.62f, d * 0.5f, d * 0.78f};
    const Vec3 target{0, figure ? 0.85f : 0.55f, 0};
    GameObject& cam = engine.createGameObject("PreviewCamera");
    cam.transform().setLocalPosition(eye);
    // Comes after the position is set, because the direction depends on where the camera stands.
    cam.transform().lookAt(target);
    auto& c = cam.addComponent<Camera>();
    c.fieldOfView = 34;
}

}  // namespace

// The tick that draws the frame also advances the engine by 1/60 s. A caller that needs an exact
// moment has to stop time first, as runFigurePreview does. On failure the reason is already on err
// and the caller only returns the exit code.
bool writeFrame(Engine& engine, const Options& options, std::ostream& err, Image& frame) {
    Renderer& renderer = engine.system<Renderer>();
    renderer.enabled = true;
    engine.tick(1.0 / 60.0);
    if (!renderer.readFrame(frame) || frame.width == 0) {
        err << "roadsmith: preview: the frame could not be read back\n";
        return false;
    }
    // writePng returns its error text, and an empty one means success.
    if (const std::string error = ScreenshotWriter::writePng(options.outPath, frame); !error.empty()) {
        err << "roadsmith: preview: " << error << "\n";
        return false;
    }
    return true;
}

// A character standing on the road, playing a clip, caught `clipTime` seconds into it.
int runFigurePreview(Engine& engine, const Options& options, std::ostream& out, std::ostream& err) {
    GameContent& content = engine.system<GameContent>();
    std::string name = options.figure;
    // The name is tried as given, then with each prefix. "Wall" becomes "Char_Wall", and if that
    // is not found either, "Hazard_Wall". The last candidate is not looked up in the loop, hence
    // the test that follows.
    for (const char* prefix : {"Char_", "Hazard_"})
        if (!content.templates().find(name)) name = prefix + options.figure;
    if (!content.templates().find(name)) {
        std::string known;
        for (const std::string& n : content.templates().names())
            if (n.rfind("Char_", 0) == 0) known += (known.empty() ? "" : ", ") + n.substr(5);
        err << "roadsmith: preview: unknown figure '" << options.figure << "' (one of " << known << ")\n";
        return kExitUsage;
    }
    GameObject* figure = nullptr;
    try {
        figure = &content.instantiate(name);
    } catch (const ContentError& e) {
        for (const ContentIssue& issue : e.issues()) err << "roadsmith: content: " << issue.text() << "\n";
        return kExitFailure;
    }
    // Turned a little towards the camera, as if posing for it.
    figure->transform().setLocalEulerAngles({0, 20, 0});
    // A hazard's moving part may carry the animator; a hazard without one is drawn as it stands.
    Animator* anim = figure->getComponentInChildren<Animator>();
    // Without --clip the controller's default state is played. With no animator or controller the
    // clip stays empty, and the figure is drawn unanimated.
    const std::string clip = options.clip.empty() && anim && anim->controller
                                 ? anim->controller->states[anim->controller->defaultState].name
                                 : options.clip;
    // An empty clip skips this test, so a figure without an animator fails only when a clip was
    // asked for.
    if (!clip.empty() && (!anim || !anim->controller || anim->controller->findState(clip) < 0)) {
        err << "roadsmith: preview: figure '" << options.figure << "' has no clip '" << clip << "'\n";
        return kExitUsage;
    }
    if (anim && !clip.empty()) anim->Play(clip);
    // A hazard spans the road: the camera stands back further.
    buildStage(engine, name.rfind("Hazard_", 0) == 0 ? 5.0f : 0.0f, true);
    // No picture is needed on the way to the clip time; writeFrame turns the renderer on again.
    engine.system<Renderer>().enabled = false;
    // Whole frames up to the time asked for; the last step lands on it exactly.
    const double step = 1.0 / 60.0;
    double t = 0;
    // For a clip time of 0.045 two full steps reach 0.0333, and the remaining 0.0117 becomes a
    // shorter third step. The loop stops when no more than half a step is left, so a rounding
    // remainder in t cannot cause an extra, almost empty tick.
    while (options.clipTime - t > step * 0.5) {
        // Asked before each step, so a long run can be interrupted between frames, before the
        // output file is begun.
        if (quitSignal() != 0) {
            err << "roadsmith: preview: stopped by a signal at " << t << " s of " << options.clipTime
                << " s; nothing written\n";
            return kExitFailure;
        }
        const double dt = std::min(step, options.clipTime - t);
        engine.tick(dt);
        t += dt;
    }
    engine.time().timeScale = 0;  // the captured frame stays where the clip was
    Image frame;
    if (!writeFrame(engine, options, err, frame)) return kExitFailure;
    out << "roadsmith: preview of " << options.figure << " playing " << (clip.empty() ? "nothing" : clip) << " at "
        << options.clipTime
        << " s written to " << options.outPath << " (" << frame.width << "x" << frame.height << ")\n";
    return kExitOk;
}

int runPreview(const Options& options, std::ostream& out, std::ostream& err) {
    // A long clip time takes a while to reach: a signal stops it instead of going unheard.
    installQuitSignals();
    // Stays at its initial value for a figure, whose path never reads it.
    CarType carType{};
    if (options.figure.empty() && !enumByName(options.car, carType)) {
        err << "roadsmith: preview: unknown car type '" << options.car << "' (one of " << carTypeNames() << ")\n";
        return kExitUsage;
    }
    std::vector<VehiclePartType> parts;
    for (const std::string& name : options.parts) {
        VehiclePartType t{};
        // The enum's own null entry may be found by name as well, so it is refused separately.
        if (!enumByName(name, t) || t == VehiclePartType::NULLLLLLLLLLLLLLLLLLLLLLLLL) {
            err << "roadsmith: preview: unknown part type '" << name << "' (Part_1 ... Part_180)\n";
            return kExitUsage;
        }
        parts.push_back(t);
    }

    // Created only after the car and part names have passed, so a misspelt one fails without
    // starting the engine.
    Engine engine;
    engine.random().setSeed(options.seed);
    const int w = options.screenWidth.value_or(kDefaultSize), h = options.screenHeight.value_or(kDefaultSize);
    DeviceProfile device = DeviceProfile::sized(w, h);
    device.insetTop = device.insetBottom = 0;
    device.applyTo(engine);

    GameSettings settings;
    settings.prefsPath = options.prefsPath;
    // Set whatever the command line says; --offline makes no difference to a preview.
    settings.offline = true;
    // Declared outside the try block so that it stays alive while the frame is drawn, and after
    // engine so that it is destroyed before it.
    std::unique_ptr<Window> window;
    try {
        installGame(engine, settings);
        engine.system<GameContent>().awaitCheck();
        WindowOptions wo;
        wo.offscreen = true;
        window = std::make_unique<Window>(engine, wo);
    } catch (const ContentError& e) {
        for (const ContentIssue& issue : e.issues()) err << "roadsmith: content: " << issue.text() << "\n";
        return kExitFailure;
    } catch (const std::exception& e) {
        err << "roadsmith: preview: cannot draw: " << e.what() << "\n";
        return kExitFailure;
    }

    if (!options.figure.empty()) return runFigurePreview(engine, options, out, err);
    GameContent& content = engine.system<GameContent>();
    const auto& cars = content.registry().cars;
    const auto index = static_cast<size_t>(carType);
    // cars is indexed by the value of CarType, so its order has to follow the enum. This test
    // catches a list that is too short, not one in another order.
    if (index >= cars.size()) {
        err << "roadsmith: preview: the content registry has no car for " << options.car << "\n";
        return kExitFailure;
    }
    Car* car = nullptr;
    try {
        // Done before the loop below, which asks CartPartSO for template names and part details.
        if (content.templates().find("CartPartSO")) content.instantiate("CartPartSO");
        car = content.instantiate(cars[index]).getComponent<Car>();
        if (!car) {
            err << "roadsmith: preview: template " << cars[index] << " has no car component\n";
            return kExitFailure;
        }
        for (VehiclePartType t : parts) {
            const std::string name = CartPartSO::GetPart(t);
            if (name.empty()) {
                // The enum counts from 0 and the names from 1, so Part_12 has the value 11 and 1
                // is added back for the message.
                err << "roadsmith: preview: the catalogue has no part template for Part_" << static_cast<int>(t) + 1 << "\n";
                return kExitFailure;
            }
            VehiclePart* part = content.instantiate(name).getComponentInChildren<VehiclePart>(true);
            if (!part) {
                err << "roadsmith: preview: template " << name << " has no part component\n";
                return kExitFailure;
            }
            // The part receives its data before it is fixed to the car. The details are looked up
            // by part and car type together, so they may differ between cars.
            part->FetchData(CartPartSO::GetCarPartDetail(t, carType));
            part->InstaLock(*car);
        }
    } catch (const ContentError& e) {
        for (const ContentIssue& issue : e.issues()) err << "roadsmith: content: " << issue.text() << "\n";
        return kExitFailure;
    }
    if (options.color) {
        // Splits 0xRRGGBB into channels from 0 to 1: FF8800 gives 1, 136 / 255 = 0.533 and 0.
        const uint32_t c = *options.color;
        car->ChangeColor({((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f, 1}, false);
    }
    // SetDirt is not told which car is meant, so the current car is set before it is called.
    Car::cur = car;
    Car::SetDirt(options.dirty);
    car->TurnCarBackLight(true);

    buildStage(engine, car->colliderSize.z);
    Renderer& renderer = engine.system<Renderer>();
    // The settling frames run with the renderer off, and the frame that is saved is the one after
    // them.
    renderer.enabled = false;
    engine.runFrames(kSettleFrames);
    Image frame;
    if (!writeFrame(engine, options, err, frame)) return kExitFailure;
    out << "roadsmith: preview of " << options.car;
    if (!parts.empty()) out << " with " << parts.size() << (parts.size() == 1 ? " part" : " parts");
    // The size is that of the frame read back, not the one asked for in the options.
    out << " written to " << options.outPath << " (" << frame.width << "x" << frame.height << ")\n";
    return kExitOk;
}

}  // namespace rs::app
