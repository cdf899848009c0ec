#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kestrova {

// Stable merge sort for orderings that compare times or scores with a
// tolerance. Such an ordering is not a strict weak ordering (a ~ b and b ~ c do
// not give a ~ c), which std::sort and std::stable_sort require; a merge sort
// only asks `before(a, b)` and never misbehaves on it. Elements that neither
// comes before keep their order.
template <typename T, typename Before>
void tolerantStableSort(std::vector<T>& items, Before before) {
    const size_t count = items.size();
    if (count < 2) return;
    std::vector<T> buffer(count);
    std::vector<T>* from = &items;
    std::vector<T>* to = &buffer;
    for (size_t width = 1; width < count; width *= 2) {
        for (size_t left = 0; left < count; left += 2 * width) {
            const size_t middle = std::min(left + width, count);
            const size_t right = std::min(left + 2 * width, count);
            size_t i = left;
            size_t j = middle;
            size_t out = left;
            while (i < middle && j < right) {
                // Take from the right run only when it strictly comes first.
                if (before((*from)[j], (*from)[i])) (*to)[out++] = std::move((*from)[j++]);
                else (*to)[out++] = std::move((*from)[i++]);
            }
            while (i < middle) (*to)[out++] = std::move((*from)[i++]);
            while (j < right) (*to)[out++] = std::move((*from)[j++]);
        }
        std::swap(from, to);
    }
    if (from != &items) items = std::move(*from);
}

}  // namespace kestrova
