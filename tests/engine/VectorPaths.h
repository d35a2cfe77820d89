#pragma once
// The kernels' vector paths for tests that run each one: a test takes a path as its parameter,
// is skipped where the processor lacks it, and puts the path back when it ends.

#include <gtest/gtest.h>

#include <string>

#include "engine/kernels/TileKernel.h"

namespace quorvane {

inline const VectorPath kEveryVectorPath[] = {VectorPath::kPlain, VectorPath::kAvx2,
                                              VectorPath::kAvx512};

inline std::string VectorPathName(const ::testing::TestParamInfo<VectorPath>& info) {
  switch (info.param) {
    case VectorPath::kPlain:
      return "Plain";
    case VectorPath::kAvx2:
      return "Avx2";
    case VectorPath::kAvx512:
      return "Avx512";
  }
  return "Unknown";
}

// A test on the path of its parameter; the path in use before comes back at its end.
class VectorPaths : public ::testing::TestWithParam<VectorPath> {
 protected:
  void SetUp() override {
    if (!VectorPathSupported(GetParam())) GTEST_SKIP() << "the processor lacks this path";
    SetVectorPath(GetParam());
  }
  void TearDown() override { SetVectorPath(m_before); }

 private:
  VectorPath m_before = ActiveVectorPath();
};

}  // namespace quorvane
