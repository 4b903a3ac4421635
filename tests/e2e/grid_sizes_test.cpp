// Every class of range size that the draw engines treat apart, end to end
// against the model: from ordinary clocks, and from start states built so
// that the draw at a chosen position gives 0, which ordinary states almost
// never show for a large size, including steps that leave both components of
// the generator equal.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/grid_model.hpp"
#include "support/launch.hpp"

namespace quarnel::test {
namespace {

const mpz_class kBase = 2147483561;
constexpr std::int64_t kFold = 2147483562;  // m1 − 1: the largest step value
constexpr std::int64_t kM2 = 2147483399;

// The range a draw of [0, freq − 1] takes, and the accumulator residue at
// which it gives 0.
struct Range {
  mpz_class size;
  mpz_class target;
  int steps;
};

Range rangeOf(const mpz_class& freq) {
  const mpz_class low = freq - 1 < 0 ? mpz_class(freq - 1) : mpz_class(0);
  const mpz_class size = abs(freq - 1) + 1;
  return {size, -low, size < kBase ? 1 : size < kBase * kBase ? 2 : 3};
}

struct Start {
  std::string how;
  model::Gen gen;
};

// States from which draw p (counted from 0) of a one-step range gives 0: the
// smallest and the largest step value that give 0, each from a positive
// difference of the components and from one below 1 that the fold moves up.
// The largest reached from a difference of 0 is a step that leaves both
// components equal.
std::vector<Start> oneStepZeros(const Range& r, unsigned long p) {
  const std::int64_t size = r.size.get_si();
  const std::int64_t target = r.target.get_si();
  std::int64_t first = ((target - kBase.get_si()) % size + size) % size;
  if (first == 0) first = size;
  const std::int64_t last = first + (kFold - first) / size * size;
  std::vector<Start> out;
  for (const std::int64_t x : {first, last}) {
    const std::string value = std::to_string(x);
    if (x + 1 <= kFold)
      out.push_back({"value " + value + " from a positive difference",
                     model::stepsBack({static_cast<std::int32_t>(x + 1), 1}, p + 1)});
    if (1 + kFold - x <= kM2 - 1)
      out.push_back({x == kFold ? "equal components" : "value " + value + " folded up",
                     model::stepsBack({1, static_cast<std::int32_t>(1 + kFold - x)}, p + 1)});
  }
  return out;
}

// A state from which draw p of a two-step range gives 0: an accumulator
// kBase² + x1·kBase + x2 with the target residue whose two step values some
// state gives in a row, the first found from a point that moves with p.
std::vector<Start> twoStepZeros(const Range& r, unsigned long p) {
  const mpz_class from = kBase * kBase + mpz_class(p % 1000) * 2000003 * kBase;
  const auto found = model::twoStepState(r.size, r.target, from);
  if (!found) return {};
  return {{"values " + std::to_string(found->x1) + ", " + std::to_string(found->x2),
           model::stepsBack(found->gen, 2 * p)}};
}

constexpr std::size_t kWidth = 80;

// The grid of `height` lines, of which the first `modelLines` are checked
// against the model (all of them by default).
void expectModelGrid(const std::string& freq, std::size_t height, const Clocks& clocks,
                     std::size_t modelLines = 0, std::vector<std::string> env = {}) {
  const std::vector<std::string> pinned = pinnedClocks(clocks);
  env.insert(env.end(), pinned.begin(), pinned.end());
  const Outcome o =
      run({.args = {std::to_string(kWidth), std::to_string(height), freq}, .env = env});
  const std::string want =
      model::grid(kWidth, modelLines == 0 ? height : modelLines, mpz_class(freq), clocks);
  EXPECT_EQ(o.out.size(), (kWidth + 1) * height);
  EXPECT_TRUE(o.out.compare(0, want.size(), want) == 0) << "the grid differs from the model";
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.status, 0);
}

// The first draw, one inside the first batch of draws (neither at the start
// of a word of 32 outcomes nor of a group of 16 lanes), one in the second
// batch, and one in the second block of a grid that drawing threads make.
constexpr unsigned long kPositions[] = {0, 45, 16389, 65536 + 389};
constexpr unsigned long kFirstThreaded = 65536;
// Past 2^22 columns drawing threads make the grid: three processors are
// claimed, so that two are started on any machine.
constexpr std::size_t kThreadedHeight = 60000;
const std::vector<std::string> kThreads = {"PIN_PROCESSORS=3"};

void expectModelGrids(const std::vector<std::string>& freqs) {
  for (const std::string& freq : freqs) {
    SCOPED_TRACE("freq " + freq);
    for (const Clocks& clocks :
         {Clocks{1100000000, 654321, 2000, 1000}, Clocks{1700000000, 999999, 999999, 999999}})
      expectModelGrid(freq, 60, clocks);
    const Range r = rangeOf(mpz_class(freq));
    ASSERT_LE(r.steps, 2);
    for (const unsigned long p : kPositions) {
      const std::vector<Start> starts = r.steps == 1 ? oneStepZeros(r, p) : twoStepZeros(r, p);
      ASSERT_FALSE(starts.empty()) << "no start state gives 0 at draw " << p;
      for (const Start& s : starts) {
        SCOPED_TRACE(s.how + " at draw " + std::to_string(p));
        ASSERT_TRUE(model::drawGivesZero(s.gen, mpz_class(freq), p));
        // Lines of 80 take at least 40 draws each.
        const std::size_t lines = 2 + (p + 1) / 40;
        if (p < kFirstThreaded) {
          expectModelGrid(freq, lines, model::clocksFor(s.gen));
        } else {
          expectModelGrid(freq, kThreadedHeight, model::clocksFor(s.gen), lines, kThreads);
        }
      }
    }
  }
}

// m1 − 1 = 2 · 3 · 7 · 631 · 81031: the fold of a step value leaves the
// residue alone. 1073741781 is also large enough to have only two zeros,
// and below zero (size − 1 residue) one of them is a step with equal
// components.
TEST(GridSizes, SizesDividingTheFoldMatchTheModel) {
  expectModelGrids({"2", "3", "7", "42", "631", "81031", "1073741781", "0", "-1", "-5", "-40",
                    "-629", "-81029", "-1073741779"});
}

// 2147483561 = 167 · 12859183 divides the draw base, not m1 − 1.
TEST(GridSizes, SizesDividingTheDrawBaseMatchTheModel) {
  expectModelGrids({"167", "12859183", "-165", "-12859181"});
}

// 23 and 186733501 divide kBase + m1 − 1, so a step with equal components
// gives 0.
TEST(GridSizes, OddAndEvenSizesMatchTheModel) {
  expectModelGrids({"5", "23", "1001", "186733501", "1000000007", "10", "1000", "1000000006", "-3",
                    "-999", "-4", "-998", "-1000000004"});
}

TEST(GridSizes, PowersOfTwoMatchTheModel) {
  expectModelGrids({"4", "1024", "65536", "1073741824", "-2", "-1022", "-1073741822"});
}

// Sizes past m1 / 3 have at most two step values that give 0, past m1 / 2
// one or two: the engines compare the components' difference with them. Below
// zero, 1431655708 divides kBase + m1 − 1 + 1, so one of its two zeros is a
// step with equal components.
TEST(GridSizes, LargeOneStepSizesMatchTheModel) {
  expectModelGrids({"1073741823", "1073741825", "1431655765", "1431655766", "2147483000",
                    "2147483559", "2147483560", "-1073741821", "-1431655706", "-2147483557",
                    "-2147483558"});
}

TEST(GridSizes, FirstTwoStepSizesMatchTheModel) {
  expectModelGrids({"2147483561", "2147483562", "2147483563", "4294967296", "4294967297",
                    "-2147483559", "-2147483560", "-4294967294"});
}

}  // namespace
}  // namespace quarnel::test
