#pragma once

// Finding the editor's items (segments, clips, annotations, markers,
// keyframes) by identity, and the coalescing keys of their continuous edits.
// Internal to the editor model.

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace kestrova::editor_items {

// The index of the first item with `id`; none when no item has it.
template <typename Item>
std::optional<size_t> indexOf(const std::vector<Item>& items, const QUuid& id) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) return i;
    }
    return std::nullopt;
}

// A copy of the first item with `id`; none for no identity or no match.
template <typename Item>
std::optional<Item> find(const std::vector<Item>& items, const std::optional<QUuid>& id) {
    if (!id) return std::nullopt;
    if (const auto index = indexOf(items, *id)) return items[*index];
    return std::nullopt;
}

// Removes every item with `id`; the others keep their order.
template <typename Item>
void removeAll(std::vector<Item>& items, const QUuid& id) {
    std::erase_if(items, [&](const Item& item) { return item.id == id; });
}

// An undo coalescing key: a kind word and the identity's upper-case text
// ("segment:" + "8F1C...").
inline QString coalesceKey(const char* prefix, const QUuid& id) {
    return QString::fromLatin1(prefix) + id.toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace kestrova::editor_items
