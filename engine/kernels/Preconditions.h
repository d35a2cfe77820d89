#pragma once
// Checks that the kernels make once, before they walk raw pointers. A broken precondition is a
// programming error, so it stops the program with a message, as a checked COwnedArray index
// does; nothing here reports to the user. Counts are multiplied without overflow.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/OwnedArray.h"

namespace quorvane {

// Stops the program unless `values` holds at least rows * columns values.
void RequireSize(std::span<const double> values, std::uint64_t rows, std::uint64_t columns,
                 const char* name);
inline void RequireSize(const COwnedArray& array, std::uint64_t rows, std::uint64_t columns,
                        const char* name) {
  RequireSize(std::span<const double>(array.Data(), array.Size()), rows, columns, name);
}

// Stops the program with `what` unless `condition` holds.
void Require(bool condition, const char* what);

}  // namespace quorvane
