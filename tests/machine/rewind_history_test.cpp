// The rewind history: its step encoding, walking back through what it was
// given, and the two limits (reach and bytes) it keeps to.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "machine/rewind_history.h"

namespace {

using machine::CRewindHistory;

std::vector<uint8_t> Block(size_t size, uint8_t fill) { return std::vector<uint8_t>(size, fill); }

// A step is encoded from the older block to the newer but applied to the newer, since the history
// only walks backwards.
TEST(RewindHistory, AStepTurnsTheNewerBlockBackIntoTheOlder) {
    struct Case {
        const char* what;
        std::vector<uint8_t> older;
        std::vector<uint8_t> newer;
    };
    // The fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(5000);
    for (auto& byte : noise) byte = static_cast<uint8_t>(random());
    std::vector<uint8_t> sparse = Block(5000, 0x11);
    // Changes single bytes at 0, 97, 194 and so on up to 4947, which makes 52 isolated changes.
    for (size_t i = 0; i < sparse.size(); i += 97) sparse[i] ^= 0x80;
    std::vector<uint8_t> gaps = Block(40, 1);
    for (size_t i : {0u, 2u, 4u, 5u, 39u}) gaps[i] = 9;  // single equal bytes between changes, both ends
    const Case cases[] = {
        {"alike", Block(300, 3), Block(300, 3)},
        {"all changed", Block(300, 3), Block(300, 4)},
        {"noise", Block(5000, 0), noise},
        {"sparse", Block(5000, 0x11), sparse},
        {"single gaps", Block(40, 1), gaps},
        {"one byte", {1}, {2}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> step;
        CRewindHistory::EncodeDifference(c.older, c.newer, step);
        std::vector<uint8_t> state = c.newer;
        ASSERT_TRUE(CRewindHistory::ApplyDifference(step, state));
        EXPECT_EQ(state, c.older);
    }
    // What stays alike costs next to nothing.
    std::vector<uint8_t> step;
    CRewindHistory::EncodeDifference(Block(65536, 5), Block(65536, 5), step);
    EXPECT_LE(step.size(), 4u);
    CRewindHistory::EncodeDifference(Block(5000, 0x11), sparse, step);
    // Allows fewer than four bytes for each of the 52 changes, so 208 is the bound for a 5000-byte
    // block.
    EXPECT_LT(step.size(), 52u * 4);
}

TEST(RewindHistory, AStepThatDoesNotFitIsRefused) {
    std::vector<uint8_t> step;
    CRewindHistory::EncodeDifference(Block(100, 0), Block(100, 1), step);
    // The step was made for 100 bytes, so a block of 50 must be turned down rather than written
    // past its end.
    std::vector<uint8_t> shorter = Block(50, 1);
    EXPECT_FALSE(CRewindHistory::ApplyDifference(step, shorter));
    std::vector<uint8_t> state = Block(100, 1);
    std::vector<uint8_t> cut(step.begin(), step.end() - 10);
    EXPECT_FALSE(CRewindHistory::ApplyDifference(cut, state));
    const std::vector<uint8_t> endless = {0xFF, 0xFF, 0xFF};  // a number that never ends
    EXPECT_FALSE(CRewindHistory::ApplyDifference(endless, state));
}

TEST(RewindHistory, SteppingBackGivesEveryStateInTurnAndPushingGoesOnFromThere) {
    // Neither limit comes into play here: the states span 36 slices of 1000, and even stored whole
    // they would take 20000 bytes of the 1048576.
    CRewindHistory history(1000, 1 << 20);
    std::vector<std::vector<uint8_t>> states;
    for (int i = 0; i < 10; ++i) {
        std::vector<uint8_t> state = Block(2000, 0);
        // Each state differs from its neighbours near the front and in the very last byte, so a
        // step has to carry changes across a long equal run up to the end of the block.
        state[i * 7] = static_cast<uint8_t>(i + 1);
        state[1999] = static_cast<uint8_t>(i);
        states.push_back(state);
        history.Push(i * 4, state);
    }
    // The reach is the newest slice less the oldest, 36 - 0.
    EXPECT_EQ(history.ReachSlices(), 36);
    std::vector<uint8_t> state;
    int64_t slice = 0;
    // State 9 is the current one, so the first step back gives state 8 at slice 32. The loop ends
    // on state 5 at slice 20.
    for (int i = 8; i >= 5; --i) {
        ASSERT_TRUE(history.StepBack(state, slice));
        EXPECT_EQ(slice, i * 4);
        EXPECT_EQ(state, states[i]);
    }
    // Going on from state 5, then back past it to where the game was before.
    std::vector<uint8_t> branch = Block(2000, 0xAA);
    // The push at slice 24 follows state 5, not state 9. States 6 to 9, already stepped over, must
    // not come back.
    history.Push(24, branch);
    ASSERT_TRUE(history.StepBack(state, slice));
    EXPECT_EQ(slice, 20);
    EXPECT_EQ(state, states[5]);
    for (int i = 4; i >= 0; --i) {
        ASSERT_TRUE(history.StepBack(state, slice));
        EXPECT_EQ(state, states[i]);
    }
    // At the oldest state the call fails and leaves the caller's block as it was.
    EXPECT_FALSE(history.StepBack(state, slice));
    EXPECT_EQ(state, states[0]);
    EXPECT_EQ(history.ReachSlices(), 0);
}

TEST(RewindHistory, KeepsToItsReachAndItsBudget) {
    // With pushes four slices apart, a reach of 40 holds ten steps: after the last push at slice
    // 400 the oldest state left is the one at 360.
    CRewindHistory byReach(40, 1 << 20);
    for (int i = 0; i <= 100; ++i) {
        std::vector<uint8_t> state = Block(100, static_cast<uint8_t>(i));
        byReach.Push(i * 4, state);
    }
    EXPECT_EQ(byReach.ReachSlices(), 40);
    EXPECT_EQ(byReach.Steps(), 10u);

    // The reach is set far beyond the 200 pushes, so only the byte budget limits this history.
    // Random blocks leave hardly any equal runs for the encoding to save on.
    CRewindHistory byBytes(1 << 30, 20000);
    std::mt19937 random(3);
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> state(4000);
        for (auto& byte : state) byte = static_cast<uint8_t>(random());
        byBytes.Push(i, state);
        EXPECT_LE(byBytes.Bytes(), byBytes.ByteBudget());
    }
    EXPECT_GE(byBytes.Steps(), 2u);
    std::vector<uint8_t> state;
    int64_t slice = 0;
    size_t steps = 0;
    while (byBytes.StepBack(state, slice)) ++steps;
    EXPECT_GT(steps, 0u);
    // The slices are one apart and the newest is 199, so three steps, for example, would end on
    // 196. The failed call that ends the loop must leave the slice alone.
    EXPECT_EQ(slice, 199 - static_cast<int64_t>(steps));

    // A block of another size starts the history afresh.
    std::vector<uint8_t> smaller = Block(60, 1);
    byReach.Push(500, smaller);
    // A step cannot join a 100-byte block to one of 60, so the new block stands alone with nothing
    // to step back to.
    EXPECT_EQ(byReach.Steps(), 0u);
    EXPECT_FALSE(byReach.StepBack(state, slice));
}

}  // namespace
