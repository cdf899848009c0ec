#pragma once

// Damaged copies of a document a user might hand us: cut short, a byte
// changed, bytes left out, or a fragment (a huge number, a lone bracket, a
// date before year 1, an escaped NUL...) put in. The same seed gives the same
// copies, so a failure can be replayed.

#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace kestrova::testing {

inline void forEachMutation(const std::string& text, int count, const std::function<void(const std::string&)>& use) {
    std::mt19937 random(20250301);
    const auto at = [&](size_t size) { return std::uniform_int_distribution<size_t>(0, size - 1)(random); };
    const std::string fragments[] = {"0",    "-5",   "1e308", "1e400", "\"",  "{",    "]",
                                     "null", "true", ",",     ":",     "\\u0000", "\"0000-01-01T00:00:00Z\""};
    for (int i = 0; i < count; ++i) {
        std::string mutated = text;
        switch (i % 4) {
        case 0: mutated.resize(at(mutated.size())); break;
        case 1: mutated[at(mutated.size())] = char(random()); break;
        case 2: mutated.erase(at(mutated.size()), 1 + at(16)); break;
        case 3: mutated.insert(at(mutated.size()), fragments[at(std::size(fragments))]); break;
        }
        use(mutated);
    }
}

}  // namespace kestrova::testing
