#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

namespace solver {

// Task limits: a task holds at most this many container and box units.
inline constexpr int MaxContUnits = 12;
inline constexpr int MaxBoxUnits = 1000;

// Array extents: container entries 0..13, box entries 0..1001. Entry 0 never holds a real row or unit
// (it stands for "none"), and the spare entry at the top lets the last row read carry a count one past
// the limit without leaving the array.
inline constexpr int ContSlots = 14;
inline constexpr int BoxSlots = 1002;

template <typename T> using ContArray = std::array<T, ContSlots>;
template <typename T> using BoxArray = std::array<T, BoxSlots>;

// One whole solution of a task. The run driver keeps its best and working plans as copies of this
// record, many times per run, so it is a plain fixed-size value with no references and no allocation.
//
// Weight sums are 64-bit and volume and cost sums double: twelve containers of 32-bit load capacity
// already overflow 32 bits. Scores and efficiencies stay single precision because plans are compared
// by them and ties must behave the same on every run.
struct LoadPlan {
    float Score = 0; // the plan score that decides which container order wins
    float PlanVolEff = 0; // LoadVol / CapVol
    float PlanWgtEff = 0; // LoadWgt / CapWgt
    double CapVol = 0; // volume of the containers used
    double LoadVol = 0; // volume of the boxes placed
    double ContCostSum = 0; // cost of the containers used
    double BoxCostSum = 0; // value of the boxes placed
    std::int16_t ContUsed = 0; // containers holding at least one box
    std::int16_t BoxPlaced = 0;
    // The container unit merged last; 0 when none; unit + 500 when the run dropped it as an under-filled
    // last container.
    std::int16_t LastCont = 0;
    std::int16_t KindSplits = 0; // extra groups the kinds are spread over
    std::int64_t CapWgt = 0; // weight capacity of the containers used
    std::int64_t LoadWgt = 0; // weight of the boxes placed

    // Per container unit.
    ContArray<std::int16_t> BoxLoad {};
    ContArray<std::int64_t> WgtLoad {};
    ContArray<std::int64_t> NoseLoad {};
    ContArray<std::int64_t> TailLoad {};
    ContArray<double> WolLoad {};
    ContArray<double> CostLoad {};
    ContArray<float> VolEff {};
    ContArray<float> WgtEff {};
    ContArray<bool> FixCont {}; // kept from the previous solution

    // Per box unit. Positions are the lower corner along length, width and height measured from the
    // inner corner (wall gap included); extents are the placed sizes after any turn, without the box gap.
    BoxArray<std::int16_t> ContNo {}; // 0 = not placed
    BoxArray<std::int16_t> LoadNo {}; // 1..BoxLoad[ContNo] inside its container
    BoxArray<std::int16_t> PosX {};
    BoxArray<std::int16_t> PosY {};
    BoxArray<std::int16_t> PosZ {};
    BoxArray<std::int16_t> PosLh {};
    BoxArray<std::int16_t> PosWh {};
    BoxArray<std::int16_t> PosHh {};
};

static_assert(std::is_trivially_copyable_v<LoadPlan>, "plans are copied whole by value");

} // namespace solver
