// One side of a benchmark, and the rounds that measure every side in turns.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct Contender {
    std::string name;
    std::function<double()> measure; // takes one measurement and gives its figure
    std::vector<double> figures;     // one a counted round
};

// One warm-up round that is not counted, then `rounds` rounds that each measure every
// contender once, the order reversed every other round; prints each round as it ends.
void RunAlternatingRounds(std::vector<Contender>& contenders, int rounds, const char* unit);
