#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "game/car/CarPartDetail.h"
#include "game/car/CarTypes.h"
#include "game/car/Formula.h"

class VehiclePart;

// A material a car swaps in when it is cleaned: a shader with a base colour and a gloss.
struct CarMaterial {
    std::string shader = "Car";
    rs::Vec4 color{1, 1, 1, 1};
    float gloss = 0.6f;  // "_Gloss"

    static void describe(rs::FieldList<CarMaterial>& f) {
        f.field("shader", &CarMaterial::shader, rs::shaderName).field("color", &CarMaterial::color).field("gloss", &CarMaterial::gloss);
    }
    std::shared_ptr<rs::Material> make() const;
};

// Every drivable car model: the player's car and both opponents. It owns the node tree (body, four
// wheels, pivots), counts the parts attached to it, swaps tires, grows the body and the tires
// through formula gates, steers, spins the wheels, and carries the car's looks.
//
// Node fields are paths from the car's root. Renderer fields (`rend`, `subRend`,
// `carBackLightRend`, `needToBrushRend`, `glassRend`, `stickerRend`) name a node whose
// MeshRenderer is used (a ShapeRenderer makes one). The car adds its own kinematic rigid body and
// a box collider (`colliderCenter`, `colliderSize`) and is tagged "Car".
class Car : public rs::Component {
public:
    inline static rs::Ref<Car> cur;
    // Shader property ids of "_Emit_color" and "_glitter_strength".
    static const int EMIT_COLOR;
    static const int KEY;
    static const int GLB_COLOR_2;

    static constexpr float kSpinTurnSeconds = 0.26f;
    static constexpr float kFormulaSeconds = 0.52f;
    static constexpr float kPorscheTireScale = 1.72f;
    static constexpr float kColorFadeSeconds = 0.42f;
    static constexpr float kDirtSeconds = 0.92f;
    static constexpr float kDirtClean = -0.024f;
    static constexpr float kDirtFull = 0.482f;

    // Tire swap: the old wheel shrinks away while the new one flies to the showcase, waits near its
    // centre, then lands on the old wheel's place.
    static constexpr float kTireShrinkSeconds = 0.52f;
    static constexpr float kTireShowcaseSeconds = 0.52f;
    static constexpr float kTireShowcaseJitter = 0.04f;
    static constexpr float kTireLandSeconds = 0.64f;
    // Spring off: the body and the steered wheels settle back to rest.
    static constexpr float kSpringSettleSeconds = 0.42f;
    // Part landing: a full turn when the car spins on attach.
    static constexpr float kAttachSpinSeconds = 0.42f;
    // Steering: the angle gap at which the turn rate doubles, and the share of the target angle the
    // body yaws by (the steered wheels take the rest).
    static constexpr float kSteerGapDegrees = 52.0f;
    static constexpr float kBodyYawShare = 0.32f;

    // Indices into `pivotPair`: the front and rear axle centres, and wheel k's pair, whose second
    // member is the wheel pivot the size moves.
    struct PivotPair {
        static constexpr size_t FrontAxle = 1;
        static constexpr size_t RearAxle = 3;
        static constexpr size_t Count = 12;
        static constexpr size_t Inner(size_t wheel) { return 2 * wheel + 4; }
        static constexpr size_t Pivot(size_t wheel) { return 2 * wheel + 5; }
        static constexpr size_t Axle(size_t wheel) { return wheel < 2 ? FrontAxle : RearAxle; }
    };

    // identity
    CarType carType = CarType::Sedan;
    rs::Ref<rs::GameObject> parentMoveTrans;  // set by the player controller

    // body
    rs::Ref<rs::GameObject> bodyTrans;
    rs::Ref<rs::GameObject> rootBodyPos;
    rs::Ref<rs::GameObject> rotatePivot;
    rs::Vec3 rootRotatePivotPos{0, 0, 0};

    // tires
    std::vector<rs::Ref<rs::GameObject>> tireRootTransList;  // 4 wheels that spin
    std::vector<bool> isRightTire;                           // 4
    std::vector<rs::Tween> tireTweenList;                    // runtime
    std::vector<rs::Ref<rs::GameObject>> tireTransList;      // wheel pivots; [0], [1] steer
    std::vector<rs::Ref<rs::GameObject>> carRootSpringTransList;
    std::vector<rs::Ref<rs::GameObject>> pivotPair;  // PivotPair::Count
    std::vector<float> tireOffset;                   // 4, runtime
    std::vector<rs::Ref<rs::GameObject>> centerPipe;
    VehiclePartType curTirePart = VehiclePartType::Part_1;

    // size values: 500 is scale 1
    float carValue = 500;
    float carDefaultValue = 500;
    float tireValue = 500;
    float tireDefaultValue = 500;
    float defaultOffsetBodyFromRoot = 0;
    float defaultHeight = 0;

    // steering
    float rotateSpeed = 12.62f;
    float maxAngle = 72;
    float maxDist = 1.42f;
    float curCarAngle = 0;
    bool isRotateOnPartAttach = false;
    bool isEffectPlaying = false;

    // spring
    bool isSpring = false;
    float springStrength = 0;
    float springDamper = 0;
    float suspensionRestDis = 0;
    float defaultSpringStrength = 0;
    float defaultSpringDamper = 0;
    float defaultSuspensionRestDist = 0;
    rs::Ref<rs::Rigidbody> carRigid;  // runtime
    rs::Vec3 colliderCenter{0, 0.5f, 0};
    rs::Vec3 colliderSize{1.2f, 1, 2.4f};
    rs::Tween bodyTween, subBodyTween, tireTween, subTireTween;

    // parts
    std::vector<VehiclePartType> currentEquipPartList;
    std::vector<rs::Ref<VehiclePart>> currentPartList;
    std::optional<std::vector<CarPartDetail>> randomPart;

    // appearance
    rs::Vec4 defaultColor{1, 1, 1, 1};
    rs::Vec4 curColor{1, 1, 1, 1};
    bool isFadeToZero = false;
    std::vector<rs::Ref<rs::GameObject>> rend;
    std::vector<int> matIndex;
    std::vector<rs::Ref<rs::GameObject>> subRend;
    std::vector<int> subMatIndex;
    CarMaterial cleanMaterial;
    std::vector<CarMaterial> subCleanMat;
    std::vector<std::shared_ptr<rs::Material>> materials;  // runtime: main renderers, then sub renderers
    bool isCarClean = false;
    bool isSetClean = false;
    bool isDirty = false;
    bool isTwinkle = false;
    bool isCarBackLight = false;
    rs::Ref<rs::GameObject> carBackLightRend;
    std::shared_ptr<rs::Material> carBackLightMat;  // runtime
    rs::Vec4 offBackLightColor{0, 0, 0, 1};
    rs::Vec4 onBackLightColor{1, 0, 0, 1};
    std::vector<rs::Ref<rs::GameObject>> carTrailObjects;
    rs::Ref<rs::GameObject> megaJumpStuff;
    rs::Ref<rs::GameObject> backRainbowObject;
    rs::Ref<rs::GameObject> twinkleObject;
    rs::Ref<rs::GameObject> crownObject;
    rs::Ref<rs::GameObject> stickerRend;
    std::shared_ptr<rs::Material> stickerMat;  // runtime: the sticker renderer's own material
    rs::Ref<rs::GameObject> camBrushRestTrans;
    rs::Ref<rs::GameObject> camGlassCleanRestTrans;
    rs::Ref<rs::GameObject> camStickerRest;
    rs::Ref<rs::GameObject> needToBrushObject;
    rs::Ref<rs::GameObject> needToBrushRend;
    rs::Ref<rs::GameObject> glassObject;
    rs::Ref<rs::GameObject> glassRend;

    static void describe(rs::FieldList<Car>& f);

    // The creation hook: materials, own look, paused wheel spin, trails on, set-up geometry.
    void awake() override;
    void start() override;

    // parts
    const std::vector<VehiclePartType>& CurrentParts() const { return currentEquipPartList; }
    const std::vector<rs::Ref<VehiclePart>>& CurrentPartList() const { return currentPartList; }
    void AssignPartInfo(VehiclePart& part);
    void HandleDuplicateCategory(VehiclePart& part);
    // A part for an auto-filled gate; the pool must not be empty.
    CarPartDetail GetRandomCarPartDetail();
    virtual void ActionOnAddPArt(VehiclePartType type);

    // tires: four tire objects, the picked one first
    virtual void ReplaceTire(const std::vector<rs::Ref<rs::GameObject>>& list);
    virtual void InstaTire(const std::vector<rs::Ref<rs::GameObject>>& list);
    virtual void StopTire();
    virtual void PauseTire(bool isPause);
    virtual void SetTireSpeed(float per);

    // size
    virtual void SetupFormula();
    virtual void FormulaProCar(float value, Formula formula);
    virtual void FormulaProTire(float value, Formula formula);
    virtual void HandleCarValue();
    float GetBodyMul() const { return carValue / carDefaultValue; }

    // steering
    virtual void RotateCar(float tarSide, float curSide);

    // spring (no flow of the game switches it on)
    virtual void EnableSpring(bool isOn);
    void spr() { EnableSpring(true); }
    void AddSpringForce(int index);

    CarTunningData ConvertToBit();

    // looks
    virtual void Refresh();
    void ChangeColor(const rs::Vec4& color, bool isSwitchToClean);
    rs::Vec4 GetColor() const { return curColor; }
    virtual void SwitchToClean();
    virtual void FuckingClean();
    static void SetDirt(bool isDirtOn);
    void SetDecal(DecalType decalType);
    void TwinkleTwinkleLittleStar();
    void TurnCarBackLight(bool isOn);
    void EnableCarTrail(bool isOn);
    void ResetCarTrail();
    void SetRainbowTrail(bool isOn);
    void SetBackRainBowOnly(bool isOn);
    void SetTwinkleOnly(bool isOn);
    void SetCrown(bool isOn);
    void Setup(std::shared_ptr<rs::Texture> tex, bool isGlassCleaning);

protected:
    rs::Tween makeSpinTween(rs::Transform& wheel, double timeScale);
    // The spring on or off; off, the body and the first `frontTires` tyres glide back to rest.
    void switchSpring(bool isOn, size_t frontTires);
    void buildMaterials();
    // A ShapeRenderer that wakes after the car puts its shared material back in the slot; the
    // car's instances go back in before they are used or drawn.
    void keepMaterials();
    void swapToCleanMaterials();

private:
    // Tire swap steps for wheel slot i: the old wheel shrinks and hides; the new one flies to the
    // showcase anchor; it lands where the old one was; once settled it spins with the others.
    void shrinkOldTire(rs::Transform& old);
    // Grows carValue or tireValue to the formula's result over the formula time.
    void tweenSizeValue(float Car::*sizeValue, float value, Formula formula);
    struct MaterialSlot {
        rs::Ref<rs::MeshRenderer> renderer;
        int slot = 0;
        std::shared_ptr<rs::Material> material;
    };
    std::vector<MaterialSlot> boundMaterials_;
    std::shared_ptr<rs::Material> cleanMat_;  // made once, shared by the main renderers
    std::vector<std::shared_ptr<rs::Material>> subCleanMats_;
    // The wheel spin's time scale: new wheels of a swap take it, so a paused car stays paused.
    double spinScale_ = 0.0;
    rs::Tween colorFade_;
    inline static rs::Tween dirtFade_;
};
