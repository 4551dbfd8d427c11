#pragma once

namespace taskdb {

// Marks a volume too large to show; the windows show the number itself.
inline constexpr int kVolumeOverflow = 1555555555;

// The rounded value (halves to even), or kVolumeOverflow when the value reaches it.
int FloatToIntChecked(float value);

} // namespace taskdb
