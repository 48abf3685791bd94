// The random draws of the field page generator: every page kind draws its sizes, places and
// defects from one seeded engine, so that a seed gives the same page on every machine.
#pragma once

#include <random>

namespace testkit {

inline double Uniform(std::mt19937& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

inline int UniformInt(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// True with probability p.
inline bool Chance(std::mt19937& random, double p) {
    return Uniform(random, 0, 1) < p;
}

}  // namespace testkit
