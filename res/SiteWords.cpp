/*
 * Words for the site table's states and for the boxes that list failed PCS. The two list functions
 * differ only in their opening and share NamedWithReasons.
 */
#include "res/SiteWords.h"

const char* SiteStateText(SiteRowState state) {
    switch (state) {
    case SiteRowState::Waiting:
        return "waiting";
    case SiteRowState::Checking:
        return "checking";
    case SiteRowState::AccessGiven:
        return "access given";
    case SiteRowState::ConnectedBack:
        return "connected back";
    case SiteRowState::Receiving:
        return "receiving";
    case SiteRowState::Restarting:
        return "restarting";
    case SiteRowState::Back:
        return "back";
    case SiteRowState::Done:
        return "done";
    case SiteRowState::Failed:
        return "failed";
    }
    return "";
}

namespace {

// Each pair is a PCS and its reason. Two pairs give "No access for A (no answer), B (refused)." An
// empty list would still give the opening and the full stop, so pass at least one failure.
std::string NamedWithReasons(const char* opening,
                             const std::vector<std::pair<std::string, std::string>>& failed) {
    std::string text = opening;
    // The index is needed to put the comma before each entry but the first.
    for (std::size_t index = 0; index < failed.size(); ++index)
        text += (index ? ", " : "") + failed[index].first + " (" + failed[index].second + ")";
    return text + ".";
}

} // namespace

std::string SiteAccessFailures(const std::vector<std::pair<std::string, std::string>>& failed) {
    return NamedWithReasons(Messages::Site::SomeFailed, failed);
}

std::string SiteUpdateFailures(const std::vector<std::pair<std::string, std::string>>& failed) {
    return NamedWithReasons(Messages::Site::NotUpdated, failed);
}
