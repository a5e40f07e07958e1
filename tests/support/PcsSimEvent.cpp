/*
 * Keeps the raw line beside its parsed fields; parsing comes first because the line is then moved
 * away.
 */
#include "PcsSimEvent.h"

#include "FlatJson.h"

std::string PcsSimEvent::Get(const std::string& key) const {
    const auto found = fields.find(key);
    return found == fields.end() ? std::string{} : found->second;
}

PcsSimEvent ParsePcsSimEvent(std::string line) {
    PcsSimEvent event;
    event.fields = ParseFlatJsonObject(line);
    event.line = std::move(line);
    return event;
}
