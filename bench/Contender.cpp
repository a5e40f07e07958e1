/*
 * Measures the contenders in turn within each round and stores the figures of the counted rounds
 * at matching indexes, so figures[i] of every contender comes from the same round.
 */
#include "Contender.h"

#include <cstdio>

void RunAlternatingRounds(std::vector<Contender>& contenders, int rounds, const char* unit) {
    for (int round = 0; round <= rounds; ++round) {
        std::printf("round %d:", round);
        for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
            // With three contenders, round 1 visits indexes 2, 1, 0 and round 2 visits 0, 1, 2.
            Contender& contender = contenders[round % 2 ? contenders.size() - 1 - turn : turn];
            const double figure = contender.measure();
            if (round > 0)
                contender.figures.push_back(figure);
            std::printf("  %s %.1f %s", contender.name.c_str(), figure, unit);
        }
        std::printf("%s\n", round == 0 ? "  (warm-up, not counted)" : "");
        std::fflush(stdout);
    }
}
