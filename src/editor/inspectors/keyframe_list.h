#pragma once

#include "project/keyframes.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;
class QVBoxLayout;

namespace kestrova {

class EditorViewModel;
class MenuPicker;

// What a keyframe row shows of a keyframe of any kind.
struct KeyframeEntry {
    QUuid id;
    double time = 0;
    KeyframeEasing easing = KeyframeEasing::easeInOut;
};

template <typename Keyframe>
std::vector<KeyframeEntry> keyframeEntries(const std::vector<Keyframe>& keyframes) {
    std::vector<KeyframeEntry> entries;
    entries.reserve(keyframes.size());
    for (const Keyframe& key : keyframes) entries.push_back({key.id, key.time, key.easing});
    return entries;
}

// The keyframes of an inspector's item (a zoom segment, a camera or a
// spotlight annotation), shown only while there are any: a divider, the
// label "Keyframes" and one row per keyframe in the order of their times
// (equal times in stored order; the stored order stays). A row holds the
// keyframe's time as a link that moves the playhead there (no step), the
// "Easing" menu and a delete button; the kind's own operations of the model
// change the easing and delete the keyframe. It never adds a keyframe or
// changes a time.
class KeyframeList : public QWidget {
    Q_OBJECT
public:
    // The item's keyframe operations: they find the item themselves.
    struct Operations {
        std::function<void(const QUuid& keyframe, KeyframeEasing easing)> setEasing;
        std::function<void(const QUuid& keyframe)> remove;
    };

    KeyframeList(EditorViewModel& model, Operations operations, QWidget* parent = nullptr);

    // Shows `keyframes` (stored order); rebuilds rows only when the set or
    // order of keyframes changed, and hides itself when there are none.
    void showKeyframes(std::vector<KeyframeEntry> keyframes);

    int rowCount() const { return int(rows_.size()); }
    QToolButton* timeButton(int row) const { return rows_.at(size_t(row)).time; }
    MenuPicker* easingPicker(int row) const { return rows_.at(size_t(row)).easing; }
    QToolButton* deleteButton(int row) const { return rows_.at(size_t(row)).remove; }

private:
    struct Row {
        KeyframeEntry entry;
        QWidget* shell = nullptr;
        QToolButton* time = nullptr;
        MenuPicker* easing = nullptr;
        QToolButton* remove = nullptr;
    };

    Row makeRow(const KeyframeEntry& entry);
    void showRow(Row& row, const KeyframeEntry& entry);

    EditorViewModel& model_;
    Operations operations_;
    QVBoxLayout* rowsLayout_;
    std::vector<Row> rows_;
};

}  // namespace kestrova
