#include "res/ComebackTexts.h"

std::string ComebackText(const ComebackOutcome& outcome) {
    switch (outcome.ending) {
    case ComebackEnding::Back: {
        const auto seconds = std::chrono::round<std::chrono::seconds>(outcome.took);
        return Messages::Comeback::BackAfter + std::to_string(seconds.count()) + " s";
    }
    case ComebackEnding::NeverWentAway:
        return Messages::Comeback::NeverWentAway;
    case ComebackEnding::NotBackInTime:
        break;
    }
    return Messages::Comeback::NotBackInTime;
}
