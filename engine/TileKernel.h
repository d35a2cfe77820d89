#pragma once
// The register-tile kernel of the quasi-Hessian and of the LU trailing update: a 4 x 8 tile of
// a matrix receives, for b = 0 .. depth-1 in this order, the products left(b, r) * right(b, c)
// one at a time, each added to (or subtracted from) the element, so every element sees exactly
// the additions of the plain loop in the same order. Operands are packed panels: left holds
// depth rows of 4 values, right depth rows of 8; the tile is 4 rows of 8 whose rows start
// `stride` doubles apart (8 for a packed tile, the matrix width for a tile in place).

#include <cstddef>

namespace quorvane {

constexpr std::size_t kTileRows = 4;
constexpr std::size_t kTileColumns = 8;

// True when the processor runs AVX2, which the kernels then use (never FMA, whose single
// rounding would change the bits).
bool CpuHasAvx2();

// tile(r, c) += left(b, r) * right(b, c) for b = 0 .. depth-1.
void TileAddProducts(const double* left, const double* right, std::size_t depth, double* tile,
                     std::size_t stride);

// tile(r, c) -= left(b, r) * right(b, c) for b = 0 .. depth-1.
void TileSubtractProducts(const double* left, const double* right, std::size_t depth, double* tile,
                          std::size_t stride);

}  // namespace quorvane
