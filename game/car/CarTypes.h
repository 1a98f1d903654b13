/*
 * Defines the part, category and decal enums, together with tables that pair each enumerator with
 * its spelling. The enumNames overloads are the bridge from number to text: callers pass a value
 * to choose the table, then scan it for the matching entry. That text serves as a readable label
 * in CarPartDetail::ToString and as an asset key for decals, so spellings matter as well as
 * numbers. Enums, counts and tables are maintained by hand and have to change together.
 */
#pragma once
#include <array>
#include <cstdint>

#include "engine/content/Fields.h"
#include "game/core/SharedTypes.h"

// The part vocabulary shared by the whole game. Values are stored and compared as 32-bit integers.

// Which model each number is lies in the part catalogue; the numbers are identity only.
enum class VehiclePartType : int32_t {
    // The number in a name is one more than its value: Part_12 is 11, and a label that falls back
    // to digits would show 11. Values are written out, so a new enumerator needs an unused number
    // and existing ones must keep theirs for stored data to stay valid.
    Part_1 = 0, Part_2 = 1, Part_3 = 2, Part_4 = 3, Part_5 = 4, Part_6 = 5,
    Part_7 = 6, Part_8 = 7, Part_9 = 8, Part_10 = 9, Part_11 = 10, Part_12 = 11,
    Part_13 = 12, Part_14 = 13, Part_15 = 14, Part_16 = 15, Part_17 = 16, Part_18 = 17,
    Part_19 = 18, Part_20 = 19, Part_21 = 20, Part_22 = 21, Part_23 = 22, Part_24 = 23,
    Part_25 = 24, Part_26 = 25, Part_27 = 26, Part_28 = 27, Part_29 = 28, Part_30 = 29,
    Part_31 = 30, Part_32 = 31, Part_33 = 32, Part_34 = 33, Part_35 = 34, Part_36 = 35,
    Part_37 = 36, Part_38 = 37, Part_39 = 38, Part_40 = 39, Part_41 = 40, Part_42 = 41,
    Part_43 = 42, Part_44 = 43, Part_45 = 44, Part_46 = 45, Part_47 = 46, Part_48 = 47,
    Part_49 = 48, Part_50 = 49, Part_51 = 50, Part_52 = 51, Part_53 = 52, Part_54 = 53,
    Part_55 = 54, Part_56 = 55, Part_57 = 56, Part_58 = 57, Part_59 = 58, Part_60 = 59,
    Part_61 = 60, Part_62 = 61, Part_63 = 62, Part_64 = 63, Part_65 = 64, Part_66 = 65,
    Part_67 = 66, Part_68 = 67, Part_69 = 68, Part_70 = 69, Part_71 = 70, Part_72 = 71,
    Part_73 = 72, Part_74 = 73, Part_75 = 74, Part_76 = 75, Part_77 = 76, Part_78 = 77,
    Part_79 = 78, Part_80 = 79, Part_81 = 80, Part_82 = 81, Part_83 = 82, Part_84 = 83,
    Part_85 = 84, Part_86 = 85, Part_87 = 86, Part_88 = 87, Part_89 = 88, Part_90 = 89,
    Part_91 = 90, Part_92 = 91, Part_93 = 92, Part_94 = 93, Part_95 = 94, Part_96 = 95,
    Part_97 = 96, Part_98 = 97, Part_99 = 98, Part_100 = 99, Part_101 = 100, Part_102 = 101,
    Part_103 = 102, Part_104 = 103, Part_105 = 104, Part_106 = 105, Part_107 = 106, Part_108 = 107,
    Part_109 = 108, Part_110 = 109, Part_111 = 110, Part_112 = 111, Part_113 = 112, Part_114 = 113,
    Part_115 = 114, Part_116 = 115, Part_117 = 116, Part_118 = 117, Part_119 = 118, Part_120 = 119,
    Part_121 = 120, Part_122 = 121, Part_123 = 122, Part_124 = 123, Part_125 = 124, Part_126 = 125,
    Part_127 = 126, Part_128 = 127, Part_129 = 128, Part_130 = 129, Part_131 = 130, Part_132 = 131,
    Part_133 = 132, Part_134 = 133, Part_135 = 134, Part_136 = 135, Part_137 = 136, Part_138 = 137,
    Part_139 = 138, Part_140 = 139, Part_141 = 140, Part_142 = 141, Part_143 = 142, Part_144 = 143,
    Part_145 = 144, Part_146 = 145, Part_147 = 146, Part_148 = 147, Part_149 = 148, Part_150 = 149,
    Part_151 = 150, Part_152 = 151, Part_153 = 152, Part_154 = 153, Part_155 = 154, Part_156 = 155,
    Part_157 = 156, Part_158 = 157, Part_159 = 158, Part_160 = 159, Part_161 = 160, Part_162 = 161,
    Part_163 = 162, Part_164 = 163, Part_165 = 164, Part_166 = 165, Part_167 = 166, Part_168 = 167,
    Part_169 = 168, Part_170 = 169, Part_171 = 170, Part_172 = 171, Part_173 = 172, Part_174 = 173,
    Part_175 = 174, Part_176 = 175, Part_177 = 176, Part_178 = 177, Part_179 = 178, Part_180 = 179,
    // Takes the value straight after Part_180, which is 179, and is an ordinary entry in the name
    // table too.
    NULLLLLLLLLLLLLLLLLLLLLLLLL = 180
};
// One more than the highest value: 180 numbered parts at 0 to 179, plus the entry at 180. An array
// of this size can be indexed by every enumerator. It is not derived from the enum, so it must be
// raised by hand when a part is added.
inline constexpr int kVehiclePartTypeCount = 181;

// The slot a part occupies: two parts of one category other than None never count together.
enum class CarCategory : int32_t {
    // After None come three runs of five: Front 1 to 5, Mid 6 to 10, Back 11 to 15. The plain name
    // is a slot of its own and not a group covering the numbered ones, so Front and Front_1
    // compare as different categories.
    None = 0,
    Front = 1, Front_1 = 2, Front_2 = 3, Front_3 = 4, Front_4 = 5,
    Mid = 6, Mid_1 = 7, Mid_2 = 8, Mid_3 = 9, Mid_4 = 10,
    Back = 11, Back_1 = 12, Back_2 = 13, Back_3 = 14, Back_4 = 15
};
// The highest value, 15, plus one for None at 0.
inline constexpr int kCarCategoryCount = 16;

// Index into the asset registry's decal textures.
enum class DecalType : int32_t { Decal_1 = 0, Decal_2 = 1, Decal_3 = 2 };

// Builds the value and its text from a single token, so the two cannot drift apart: Part_12 gives
// VehiclePartType::Part_12 paired with "Part_12".
#define RS_PART_NAME(v) rs::EnumName<VehiclePartType>{VehiclePartType::v, #v}
// The parameter is unnamed because only its type matters: it selects this overload, and every
// value returns the same full table.
constexpr auto enumNames(VehiclePartType) {
// A short alias to keep the table readable. It has to be undefined afterwards, since the category
// table defines N again with a different body.
#define N RS_PART_NAME
    // The array's length is deduced from the entries and is not checked against
    // kVehiclePartTypeCount. An enumerator left out still compiles, but a search for it finds
    // nothing, and nameOf then prints its number.
    return std::array{
        N(Part_1), N(Part_2), N(Part_3), N(Part_4), N(Part_5), N(Part_6), N(Part_7), N(Part_8),
        N(Part_9), N(Part_10), N(Part_11), N(Part_12), N(Part_13), N(Part_14), N(Part_15), N(Part_16),
        N(Part_17), N(Part_18), N(Part_19), N(Part_20), N(Part_21), N(Part_22), N(Part_23), N(Part_24),
        N(Part_25), N(Part_26), N(Part_27), N(Part_28), N(Part_29), N(Part_30), N(Part_31), N(Part_32),
        N(Part_33), N(Part_34), N(Part_35), N(Part_36), N(Part_37), N(Part_38), N(Part_39), N(Part_40),
        N(Part_41), N(Part_42), N(Part_43), N(Part_44), N(Part_45), N(Part_46), N(Part_47), N(Part_48),
        N(Part_49), N(Part_50), N(Part_51), N(Part_52), N(Part_53), N(Part_54), N(Part_55), N(Part_56),
        N(Part_57), N(Part_58), N(Part_59), N(Part_60), N(Part_61), N(Part_62), N(Part_63), N(Part_64),
        N(Part_65), N(Part_66), N(Part_67), N(Part_68), N(Part_69), N(Part_70), N(Part_71), N(Part_72),
        N(Part_73), N(Part_74), N(Part_75), N(Part_76), N(Part_77), N(Part_78), N(Part_79), N(Part_80),
        N(Part_81), N(Part_82), N(Part_83), N(Part_84), N(Part_85), N(Part_86), N(Part_87), N(Part_88),
        N(Part_89), N(Part_90), N(Part_91), N(Part_92), N(Part_93), N(Part_94), N(Part_95), N(Part_96),
        N(Part_97), N(Part_98), N(Part_99), N(Part_100), N(Part_101), N(Part_102), N(Part_103), N(Part_104),
        N(Part_105), N(Part_106), N(Part_107), N(Part_108), N(Part_109), N(Part_110), N(Part_111), N(Part_112),
        N(Part_113), N(Part_114), N(Part_115), N(Part_116), N(Part_117), N(Part_118), N(Part_119), N(Part_120),
        N(Part_121), N(Part_122), N(Part_123), N(Part_124), N(Part_125), N(Part_126), N(Part_127), N(Part_128),
        N(Part_129), N(Part_130), N(Part_131), N(Part_132), N(Part_133), N(Part_134), N(Part_135), N(Part_136),
        N(Part_137), N(Part_138), N(Part_139), N(Part_140), N(Part_141), N(Part_142), N(Part_143), N(Part_144),
        N(Part_145), N(Part_146), N(Part_147), N(Part_148), N(Part_149), N(Part_150), N(Part_151), N(Part_152),
        N(Part_153), N(Part_154), N(Part_155), N(Part_156), N(Part_157), N(Part_158), N(Part_159), N(Part_160),
        N(Part_161), N(Part_162), N(Part_163), N(Part_164), N(Part_165), N(Part_166), N(Part_167), N(Part_168),
        N(Part_169), N(Part_170), N(Part_171), N(Part_172), N(Part_173), N(Part_174), N(Part_175), N(Part_176),
        N(Part_177), N(Part_178), N(Part_179), N(Part_180),
        N(NULLLLLLLLLLLLLLLLLLLLLLLLL)};
#undef N
}
#undef RS_PART_NAME

// Same pairing for categories; a separate macro is needed because the enum type is spelled inside
// it.
#define RS_CATEGORY_NAME(v) rs::EnumName<CarCategory>{CarCategory::v, #v}
constexpr auto enumNames(CarCategory) {
#define N RS_CATEGORY_NAME
    // Sixteen entries, in line with kCarCategoryCount. The trailing comma is allowed in a braced
    // list and adds no element.
    return std::array{N(None), N(Front), N(Front_1), N(Front_2), N(Front_3), N(Front_4), N(Mid), N(Mid_1), N(Mid_2), N(Mid_3), N(Mid_4), N(Back), N(Back_1), N(Back_2), N(Back_3), N(Back_4),};
#undef N
}
#undef RS_CATEGORY_NAME

// These strings double as image names: Decal_2 is looked up among the assets as "Decal_2".
constexpr auto enumNames(DecalType) {
    using D = DecalType;
    // A decal missing from this list would leave the lookup name empty in both DecalTexture
    // functions, so a new enumerator needs an entry here as well as an image registered under the
    // same name.
    return std::array{rs::EnumName<D>{D::Decal_1, "Decal_1"}, rs::EnumName<D>{D::Decal_2, "Decal_2"},
                      rs::EnumName<D>{D::Decal_3, "Decal_3"}};
}
