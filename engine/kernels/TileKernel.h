#pragma once
// The register-tile kernel of the quasi-Hessian and of the LU trailing update: a 4 x 8 tile of
// a matrix receives, for b = 0 .. depth-1 in this order, the products left(b, r) * right(b, c)
// one at a time, each added to (or subtracted from) the element, so every element sees exactly
// the additions of the plain loop in the same order. Operands are packed panels: left holds
// depth rows of 4 values, right depth rows of 8; the tile is 4 rows of 8 whose rows start
// `stride` doubles apart (8 for a packed tile, the matrix width for a tile in place). Every
// vector path gives the plain path's bits: products are rounded and then added, never fused.

#include <cstddef>

namespace quorvane {

constexpr std::size_t kTileRows = 4;
constexpr std::size_t kTileColumns = 8;

// The instructions the kernels run: plain code, AVX2 (256-bit) or AVX-512F (512-bit, the wider
// tile pair below), never FMA.
enum class VectorPath { kPlain, kAvx2, kAvx512 };

// True when the processor runs the path's instructions.
bool VectorPathSupported(VectorPath path);

// The path of the kernels: the widest the processor runs, or the one QUORVANE_VECTOR_PATH names
// (plain, avx2 or avx512) when the processor runs it.
VectorPath ActiveVectorPath();

// For tests and benchmarks: later kernel calls take `path` (ignored unless supported). Safe to
// call between kernel calls only.
void SetVectorPath(VectorPath path);

// True when the active path has the AVX2 instructions (the AVX2 and AVX-512 paths).
bool UseAvx2Kernels();

// tile(r, c) += left(b, r) * right(b, c) for b = 0 .. depth-1.
void TileAddProducts(const double* left, const double* right, std::size_t depth, double* tile,
                     std::size_t stride);

// TileAddProducts with right's columns 0-3 and 4-7 in two panels of depth rows of 4 values,
// right0 and right1, the way the quasi-Hessian packs its rows: one layout for both sides.
void TileAddSplitProducts(const double* left, const double* right0, const double* right1,
                          std::size_t depth, double* tile, std::size_t stride);

// Two tiles one above the other, an 8 x 8 tile: rows 0-3 take left0, rows 4-7 left1 (each a
// 4-wide panel), all against the same split right panels. The AVX-512 path keeps all eight rows
// in registers; the others run the 4 x 8 kernel twice. The bits are those of two
// TileAddSplitProducts.
void TilePairAddSplitProducts(const double* left0, const double* left1, const double* right0,
                              const double* right1, std::size_t depth, double* tile,
                              std::size_t stride);

// tile(r, c) -= left(b, r) * right(b, c) for b = 0 .. depth-1.
void TileSubtractProducts(const double* left, const double* right, std::size_t depth, double* tile,
                          std::size_t stride);

}  // namespace quorvane
