#pragma once
#include <string>

namespace Orvanta::Playframe {

// Random (version 4) identifiers from the system's entropy source, never from the game's seeded random.
class Guid {
public:
    static std::string NewV4();  // "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower-case hex
};

}
