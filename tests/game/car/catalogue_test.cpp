/*
 * Checks the numbering and text of the part enums, then the questions the catalogue answers about
 * parts. The lookups are static and go through the shared CartPartSO::ins, which the fixture fills
 * by adding the component and writing a small list of details into it. Filtering by car gives a
 * pool, and a draw shrinks that pool by category until nothing is left. The rest covers finding
 * template names by the part they contain and the answers given without a catalogue.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/car/CarPartDetail.h"
#include "game/car/CartPartSO.h"
#include "game/core/GameContent.h"
#include "CarFixture.h"

namespace {

using cartest::CarFixture;

CarPartDetail detail(CarType car, VehiclePartType type, CarCategory category) {
    CarPartDetail d;
    d.carType = car;
    d.vehiclePartType = type;
    d.carCategory = category;
    return d;
}

TEST(PartVocabulary, NumbersNamesAndTextForm) {
    EXPECT_EQ(static_cast<int>(VehiclePartType::Part_1), 0);
    // A part's value is one less than the number in its name, so Part_128 is 127. The last
    // enumerator takes 180, one past Part_180, and brings the count of names to 181.
    EXPECT_EQ(static_cast<int>(VehiclePartType::Part_128), 127);
    EXPECT_EQ(static_cast<int>(VehiclePartType::Part_180), 179);
    EXPECT_EQ(static_cast<int>(VehiclePartType::NULLLLLLLLLLLLLLLLLLLLLLLLL), 180);
    const auto names = enumNames(VehiclePartType{});
    ASSERT_EQ(names.size(), 181u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(static_cast<size_t>(names[i].value), i);
    EXPECT_EQ(names[179].name, "Part_180");
    EXPECT_EQ(std::string(names[180].name), "NU" + std::string(25, 'L'));
    EXPECT_EQ(enumNames(CarCategory{}).size(), 16u);
    EXPECT_EQ(static_cast<int>(CarCategory::Back_4), 15);

    const CarPartDetail fresh;
    EXPECT_EQ(fresh.ToString(), "Sedan  Part_1  None");
    cartest::expectVec(fresh.localScale, {1, 1, 1});
    cartest::expectVec(fresh.localPosition, {0, 0, 0});
    EXPECT_EQ(detail(CarType::Porsche, VehiclePartType::Part_12, CarCategory::Front_1).ToString(),
              "Porsche  Part_12  Front_1");
}

TEST(PartVocabulary, DetailReadsFromContentByName) {
    rs::FieldContext ctx;
    CarPartDetail d;
    // localRotation is absent from the JSON, so the field keeps its default of zero and the read
    // still succeeds.
    const rs::Json j = rs::Json::parse(R"({"carType": "Jeep", "vehiclePartType": "Part_77", "carCategory": "Mid_3",
        "localPosition": [1, 2, 3], "localScale": [2, 2, 2]})");
    ASSERT_TRUE(rs::FieldCodec<CarPartDetail>::read(j, d, ctx, rs::JsonPointer()));
    EXPECT_EQ(d.carType, CarType::Jeep);
    EXPECT_EQ(d.vehiclePartType, VehiclePartType::Part_77);
    EXPECT_EQ(d.carCategory, CarCategory::Mid_3);
    cartest::expectVec(d.localRotation, {0, 0, 0});
    EXPECT_FALSE(rs::FieldCodec<CarPartDetail>::read(rs::Json::parse(R"({"carCategory": "Side"})"), d, ctx,
                                                     rs::JsonPointer()));
}

class CatalogueTest : public CarFixture {
protected:
    CartPartSO* so = nullptr;
    void SetUp() override {
        CarFixture::SetUp();
        so = &e.createGameObject("Catalogue").addComponent<CartPartSO>();
        // The lone Truck entry sits second, so pool positions differ from list positions: Part_3
        // is item 2 here but index 1 in the Sedan pool. The Sedan's Front_2 parts stand first, in
        // the middle and last, so a draw has others of its category to remove on either side.
        so->carPartDetailList = {
            detail(CarType::Sedan, VehiclePartType::Part_1, CarCategory::Front_2),
            detail(CarType::Truck, VehiclePartType::Part_2, CarCategory::Front_2),
            detail(CarType::Sedan, VehiclePartType::Part_3, CarCategory::None),
            detail(CarType::Sedan, VehiclePartType::Part_4, CarCategory::Front_2),
            detail(CarType::Sedan, VehiclePartType::Part_5, CarCategory::Back),
            detail(CarType::Sedan, VehiclePartType::Part_6, CarCategory::None),
            detail(CarType::Sedan, VehiclePartType::Part_7, CarCategory::Front_2),
        };
        so->zombieInteractablePartList = {VehiclePartType::Part_5};
    }
};

TEST_F(CatalogueTest, LookupsFilterInCatalogueOrderAndFallBackToFreshDefaults) {
    EXPECT_EQ(CartPartSO::ins.get(), so);
    const auto sedan = CartPartSO::FetchSuitableParts(CarType::Sedan);
    ASSERT_EQ(sedan.size(), 6u);
    EXPECT_EQ(sedan[0].vehiclePartType, VehiclePartType::Part_1);
    EXPECT_EQ(sedan[5].vehiclePartType, VehiclePartType::Part_7);
    EXPECT_TRUE(CartPartSO::FetchSuitableParts(CarType::Bike).empty());

    EXPECT_EQ(CartPartSO::GetCarPartDetail(VehiclePartType::Part_2, CarType::Truck).carCategory, CarCategory::Front_2);
    // Part and car must both match: Part_2 is listed for the Truck only, so a Sedan asking for it
    // misses.
    CarPartDetail missing = CartPartSO::GetCarPartDetail(VehiclePartType::Part_2, CarType::Sedan);
    EXPECT_EQ(missing.ToString(), "Sedan  Part_1  None");
    // Writing to a missed result must not reach the next miss; a shared default object would show
    // a scale of 9 here.
    missing.localScale = {9, 9, 9};
    cartest::expectVec(CartPartSO::GetCarPartDetail(VehiclePartType::Part_2, CarType::Sedan).localScale, {1, 1, 1});

    EXPECT_TRUE(CartPartSO::IsZombieSmashAble(VehiclePartType::Part_5));
    EXPECT_FALSE(CartPartSO::IsZombieSmashAble(VehiclePartType::Part_6));
}

TEST_F(CatalogueTest, SubtractWithNeighbourRemovesTheWholeCategoryButANoneAlone) {
    struct Case {
        int index;
        VehiclePartType drawn;
        std::vector<VehiclePartType> left;
    };
    using V = VehiclePartType;
    // Indices refer to the Sedan pool 1, 3, 4, 5, 6, 7. Drawing index 5 takes Part_7 and also
    // removes Part_1 and Part_4, which lie before it, so the result must not depend on where index
    // 5 points after they are erased.
    const Case cases[] = {
        {1, V::Part_3, {V::Part_1, V::Part_4, V::Part_5, V::Part_6, V::Part_7}},  // None: itself only
        {0, V::Part_1, {V::Part_3, V::Part_5, V::Part_6}},                        // Front_2 ×3, adjacent too
        {5, V::Part_7, {V::Part_3, V::Part_5, V::Part_6}},                        // drawn last, neighbours first
        {3, V::Part_5, {V::Part_1, V::Part_3, V::Part_4, V::Part_6, V::Part_7}},  // a lone category
    };
    for (const Case& c : cases) {
        auto pool = CartPartSO::FetchSuitableParts(CarType::Sedan);
        EXPECT_EQ(CartPartSO::SubtractWithNeighbour(pool, c.index).vehiclePartType, c.drawn) << c.index;
        std::vector<V> left;
        for (const auto& d : pool) left.push_back(d.vehiclePartType);
        EXPECT_EQ(left, c.left) << "drawing index " << c.index;
    }
}

TEST_F(CatalogueTest, RandomDrawsNeverRepeatACategoryAndSurviveAnEmptyPool) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        e.random().setSeed(seed);
        Car& car = makeCar();
        std::set<CarCategory> seen;
        std::set<VehiclePartType> nones;
        // Six details in four categories-or-None: at most 4 draws (Front_2, Back, two None parts).
        for (int draw = 0; draw < 4 && (!car.randomPart || !car.randomPart->empty()); ++draw) {
            // randomPart can be unset until this call, hence the null test ahead of empty() in the
            // loop condition.
            const CarPartDetail d = car.GetRandomCarPartDetail();
            if (d.carCategory == CarCategory::None)
                EXPECT_TRUE(nones.insert(d.vehiclePartType).second);
            else
                EXPECT_TRUE(seen.insert(d.carCategory).second) << "seed " << seed;
        }
        // Whatever the order, four draws use up the pool: Front_2 removes three parts, Back one
        // and the two None parts one each, 6 in total.
        EXPECT_TRUE(car.randomPart->empty());
        EXPECT_EQ(car.GetRandomCarPartDetail().ToString(), "Sedan  Part_1  None");
        e.destroyImmediate(car.gameObject());
    }
}

TEST_F(CatalogueTest, TemplatesAreFoundByThePartTypeTheyCarry) {
    GameContent& content = e.system<GameContent>();
    auto& lib = content.templates();
    // Holder_9 gets its part through a child that refers to the Tire_9 template, while Holder_8
    // carries it inline in a child; the search has to find both below the root.
    lib.loadString("Tire_9", R"({"name": "Tire_9", "components": [{"type": "VehiclePart",
        "fields": {"vehiclePartType": "Part_9", "isTirePart": true}}]})");
    lib.loadString("Holder_9", R"({"name": "Holder_9", "components": [{"type": "PartHolder"}],
        "children": [{"name": "Model", "template": "Tire_9"}]})");
    lib.loadString("Holder_8", R"({"name": "Holder_8", "children": [{"name": "P", "components": [
        {"type": "VehiclePart", "fields": {"vehiclePartType": "Part_8"}}]}]})");
    // Missing has no template loaded here, so a search that matches nothing has to pass over it
    // and still return an empty name.
    so->partHolderList = {"Holder_8", "Holder_9", "Missing"};
    so->vehiclePartList = {"Tire_9"};
    EXPECT_EQ(CartPartSO::GetPartHolder(VehiclePartType::Part_9), "Holder_9");
    EXPECT_EQ(CartPartSO::GetPartHolder(VehiclePartType::Part_8), "Holder_8");
    EXPECT_EQ(CartPartSO::GetPart(VehiclePartType::Part_9), "Tire_9");
    EXPECT_EQ(CartPartSO::GetPart(VehiclePartType::Part_8), "");
    EXPECT_EQ(CartPartSO::GetPartHolder(VehiclePartType::Part_1), "");
}

TEST(CatalogueAbsent, AnswersEmptyWithoutACrash) {
    // ins is shared by the whole process, so it is cleared here rather than relying on what
    // earlier tests left behind.
    CartPartSO::ins.reset();
    EXPECT_TRUE(CartPartSO::FetchSuitableParts(CarType::Sedan).empty());
    EXPECT_EQ(CartPartSO::GetPart(VehiclePartType::Part_2), "");
    EXPECT_FALSE(CartPartSO::IsZombieSmashAble(VehiclePartType::Part_2));
    // A Jeep was asked for, yet the answer says Sedan: it is the default detail.
    EXPECT_EQ(CartPartSO::GetCarPartDetail(VehiclePartType::Part_2, CarType::Jeep).carType, CarType::Sedan);
}

}  // namespace
