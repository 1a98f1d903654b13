/*
 * Numbers the pooled effects without gaps from 0, pairs them with text names and takes their count
 * from that pairing.
 */
#pragma once
#include <array>
#include <cstdint>

#include "engine/content/Fields.h"

// Every pooled short-lived effect; also the index into the effect templates and the pool.
enum class ProjectileType : int32_t {
    BadEffect = 0,
    GoodEffect = 1,
    RayFlare = 2,
    MoneyFlow = 3,
    BulletTrail = 4,
    Hit = 5,
    SphereBlast = 6,
    Explosion = 7,
    PixieAttack = 8,
    PixieExplode = 9,
};

constexpr auto enumNames(ProjectileType) {
    using P = ProjectileType;
    // A new enumerator needs its own entry here, since the length of this array is what sets the
    // count below.
    return std::array{rs::EnumName<P>{P::BadEffect, "BadEffect"},     rs::EnumName<P>{P::GoodEffect, "GoodEffect"},
                      rs::EnumName<P>{P::RayFlare, "RayFlare"},       rs::EnumName<P>{P::MoneyFlow, "MoneyFlow"},
                      rs::EnumName<P>{P::BulletTrail, "BulletTrail"}, rs::EnumName<P>{P::Hit, "Hit"},
                      rs::EnumName<P>{P::SphereBlast, "SphereBlast"}, rs::EnumName<P>{P::Explosion, "Explosion"},
                      rs::EnumName<P>{P::PixieAttack, "PixieAttack"}, rs::EnumName<P>{P::PixieExplode, "PixieExplode"}};
}

// The argument's value is ignored and just its type picks the overload. Ten names give 10, one
// past PixieExplode at 9.
constexpr int kProjectileTypeCount = static_cast<int>(enumNames(ProjectileType{}).size());
