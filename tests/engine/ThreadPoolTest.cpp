// The engine's threads when the system will not start them: every loop still runs each index
// once, a task's exception still reaches the caller, and the pool grows again once threads
// can be had; a serial scope keeps its thread's loops on that thread. Whole runs with the same
// bits are in RunDriverTest (ThreadCountRun).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/kernels/ThreadPool.h"

namespace quorvane {

namespace {

class ThreadPool : public ::testing::Test {
 protected:
  void TearDown() override {
    RefuseEngineThreadStartsForTesting(false);
    SetEngineThreads(0);
  }
};

TEST_F(ThreadPool, RefusedThreadsLeaveEveryIndexToTheThreadsThereAre) {
  RefuseEngineThreadStartsForTesting(true);
  // More threads than any earlier loop of this process asked for, so every new one is refused.
  SetEngineThreads(256);
  for (const std::size_t count : {std::size_t{2}, std::size_t{1000}, std::size_t{100000}}) {
    SCOPED_TRACE(count);
    std::vector<std::atomic<int>> runs(count);
    std::vector<double> out(count);
    EXPECT_NO_THROW(ParallelFor(count, [&](std::size_t i) {
      ++runs[i];
      out[i] = 0.5 * static_cast<double>(i);
    }));
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(runs[i].load(), 1) << i;
      ASSERT_EQ(out[i], 0.5 * static_cast<double>(i));
    }
  }
  EXPECT_THROW(ParallelFor(100,
                           [](std::size_t i) {
                             if (i == 57) throw std::runtime_error("task 57");
                           }),
               std::runtime_error);
}

TEST_F(ThreadPool, ThePoolGrowsAgainOnceThreadsCanBeStarted) {
  RefuseEngineThreadStartsForTesting(true);
  SetEngineThreads(256);
  ParallelFor(64, [](std::size_t) {});
  RefuseEngineThreadStartsForTesting(false);
  SetEngineThreads(4);
  // The first index the caller takes waits for another thread to run one: only a helper can.
  std::mutex lock;
  std::set<std::thread::id> threads;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  ParallelFor(64, [&](std::size_t) {
    {
      std::lock_guard<std::mutex> guard(lock);
      threads.insert(std::this_thread::get_id());
    }
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(lock);
        if (threads.size() > 1) return;
      }
      if (std::chrono::steady_clock::now() > giveUp) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_GT(threads.size(), 1u);
}

TEST_F(ThreadPool, ASerialScopeKeepsItsThreadsLoopsOnItInOrderUntilItEnds) {
  SetEngineThreads(4);
  std::vector<std::size_t> order;
  std::set<std::thread::id> threads;
  auto record = [&](std::size_t i) {
    order.push_back(i);  // unguarded: a helper's push would be a race the sanitizer sees
    threads.insert(std::this_thread::get_id());
  };
  {
    const CSerialLoops serial(true);
    EXPECT_TRUE(LoopsAreSerial());
    ParallelFor(500, record);
    ParallelForWork(500, 1e12, record);
    std::atomic<bool> elsewhere{true};
    std::thread([&] { elsewhere = LoopsAreSerial(); }).join();
    EXPECT_FALSE(elsewhere.load()) << "the scope is its own thread's";
    {
      const CSerialLoops shared(false);
      EXPECT_FALSE(LoopsAreSerial());
    }
    EXPECT_TRUE(LoopsAreSerial()) << "an inner scope puts the outer one's choice back";
  }
  EXPECT_FALSE(LoopsAreSerial());
  ASSERT_EQ(order.size(), 1000u);
  for (std::size_t i = 0; i < 1000; ++i) ASSERT_EQ(order[i], i % 500) << i;
  EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace

}  // namespace quorvane
