#pragma once
// Argument lists of the tests, and how a failing case names its run.
#include <string>
#include <vector>

namespace quarnel::test {

// A freq for each way the program makes its lines: every draw 0, draws of
// one step, of two steps, and of more.
inline const std::vector<std::string> kFreqOfEveryKind = {"1", "3", "2147483561",
                                                          "100000000000000000000"};

// The same arguments with another freq, if they have one.
inline std::vector<std::string> withFreq(std::vector<std::string> args, const std::string& freq) {
  if (args.size() >= 3) args[2] = freq;
  return args;
}

inline std::string commandLine(const std::vector<std::string>& args) {
  std::string s = "quarnel";
  for (const std::string& a : args) s += " '" + a + "'";
  return s;
}

}  // namespace quarnel::test
