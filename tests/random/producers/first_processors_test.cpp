// Where each drawing thread starts: a processor of the mask of its own, never
// the main thread's while there is another, in turn after the main thread's.
#include "random/producers/first_processors.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random/producers/processor_masks.hpp"

namespace quarnel::random {
namespace {

TEST(FirstProcessors, EachThreadOneOfItsOwnButTheMainThreads) {
  struct Case {
    const char* what;
    cpu_set_t mask;
    int mainProcessor;
    std::vector<int> firsts;  // for ranks 0, 1, ...
  };
  const Case cases[] = {
      {"after the main thread's", maskOfProcessors({0, 1, 2}), 0, {1, 2, 1, 2}},
      {"round past the last", maskOfProcessors({0, 1, 2}), 2, {0, 1, 0}},
      {"gaps in the mask", maskOfProcessors({3, 5, 9}), 5, {9, 3, 9}},
      {"the main thread's unknown", maskOfProcessors({1, 4, 6}), -1, {1, 4, 6, 1}},
      {"the main thread outside the mask", maskOfProcessors({4, 7}), 5, {7, 4}},
      {"the highest processor there is",
       maskOfProcessors({0, CPU_SETSIZE - 1}),
       0,
       {CPU_SETSIZE - 1, CPU_SETSIZE - 1}},
      {"no other processor", maskOfProcessors({4}), 4, {-1, -1}},
      {"no processor", maskOfProcessors({}), -1, {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int rank = 0; rank < static_cast<int>(c.firsts.size()); ++rank)
      EXPECT_EQ(firstProcessorOf(c.mask, c.mainProcessor, rank), c.firsts[rank]) << "rank " << rank;
  }
}

}  // namespace
}  // namespace quarnel::random
