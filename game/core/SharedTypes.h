/*
 * Gives cars, spray bottles, characters and decor fixed integer values, each enum with a count
 * beside it. For cars, characters and decor, an enumNames overload also pairs every value with its
 * text name. The counts size the lists of a new save record, so values, counts and name tables
 * must change together.
 */
#pragma once
#include <array>
#include <cstdint>

#include "engine/content/Fields.h"

// Enumerations shared across subsystems and stored in the save record by value.

enum class CarType { Sedan = 0, Truck = 1, Bike = 2, OptimusPrime = 3, Porsche = 4, Jeep = 5, Lamboghini = 6 };
// Must stay one above the highest value, here Lamboghini = 6, because values run from 0 without
// gaps.
inline constexpr int kCarTypeCount = 7;
// The unnamed parameter only selects the overload by enum type; its value is not used.
constexpr auto enumNames(CarType) {
    using C = CarType;
    // The array's length is deduced from the entries, so a forgotten value still compiles and is
    // simply absent from the table.
    return std::array{rs::EnumName<C>{C::Sedan, "Sedan"},     rs::EnumName<C>{C::Truck, "Truck"},
                      rs::EnumName<C>{C::Bike, "Bike"},       rs::EnumName<C>{C::OptimusPrime, "OptimusPrime"},
                      rs::EnumName<C>{C::Porsche, "Porsche"}, rs::EnumName<C>{C::Jeep, "Jeep"},
                      rs::EnumName<C>{C::Lamboghini, "Lamboghini"}};
}

// The three spray bottles a level can hand out; they index the registry's spray colours.
enum class SprayBottleType : int32_t { B_1 = 0, B_2 = 1, B_3 = 2 };
inline constexpr int kSprayBottleTypeCount = 3;

// A new save has value 0 unlocked and BadBoi as the next target.
enum class HumanType { Dapperman = 0, BadBoi = 1, F1_Racer = 2, TheKing = 3, FatRich = 4 };
inline constexpr int kHumanTypeCount = 5;
constexpr auto enumNames(HumanType) {
    using H = HumanType;
    return std::array{rs::EnumName<H>{H::Dapperman, "Dapperman"}, rs::EnumName<H>{H::BadBoi, "BadBoi"},
                      rs::EnumName<H>{H::F1_Racer, "F1_Racer"},   rs::EnumName<H>{H::TheKing, "TheKing"},
                      rs::EnumName<H>{H::FatRich, "FatRich"}};
}

// Only Bed has a written value; the rest count up from it, Carpet = 1 to CandyMachine = 21.
// Inserting or reordering entries would shift the later values and the slots they stand for, so
// new ones belong at the end.
enum class DecorType {
    Bed = 0, Carpet, Chair, CircleCarpet, Clock, Computer, FirePlace, Guitar, Piano, Picture, Plant,
    Table, Wardrobe, Rubik, VendingMachine, PalmTree, Statue, Star, Treadmill, Pool, AnimalToy, CandyMachine
};
inline constexpr int kDecorTypeCount = 22;
constexpr auto enumNames(DecorType) {
    using D = DecorType;
    return std::array{
        rs::EnumName<D>{D::Bed, "Bed"}, rs::EnumName<D>{D::Carpet, "Carpet"},
        rs::EnumName<D>{D::Chair, "Chair"}, rs::EnumName<D>{D::CircleCarpet, "CircleCarpet"},
        rs::EnumName<D>{D::Clock, "Clock"}, rs::EnumName<D>{D::Computer, "Computer"},
        rs::EnumName<D>{D::FirePlace, "FirePlace"}, rs::EnumName<D>{D::Guitar, "Guitar"},
        rs::EnumName<D>{D::Piano, "Piano"}, rs::EnumName<D>{D::Picture, "Picture"},
        rs::EnumName<D>{D::Plant, "Plant"}, rs::EnumName<D>{D::Table, "Table"},
        rs::EnumName<D>{D::Wardrobe, "Wardrobe"}, rs::EnumName<D>{D::Rubik, "Rubik"},
        rs::EnumName<D>{D::VendingMachine, "VendingMachine"}, rs::EnumName<D>{D::PalmTree, "PalmTree"},
        rs::EnumName<D>{D::Statue, "Statue"}, rs::EnumName<D>{D::Star, "Star"},
        rs::EnumName<D>{D::Treadmill, "Treadmill"}, rs::EnumName<D>{D::Pool, "Pool"},
        rs::EnumName<D>{D::AnimalToy, "AnimalToy"}, rs::EnumName<D>{D::CandyMachine, "CandyMachine"}};
}
