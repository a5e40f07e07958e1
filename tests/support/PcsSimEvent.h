#pragma once

#include <map>
#include <string>

// One line the simulator printed; `fields` are its flat top-level fields (see ParseFlatJsonObject).
// A line that is not JSON (a usage message, say) has no fields.
struct PcsSimEvent {
    std::string line;
    std::map<std::string, std::string> fields;

    std::string Get(const std::string& key) const; // empty when the field is missing
};

PcsSimEvent ParsePcsSimEvent(std::string line);
