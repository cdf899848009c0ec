/*
 * Checks that a WindowUndoManagerReader placed in a widget tree hands its callback the undo stack
 * attached to its window, not at once but on a later event-loop turn. A reader with no stack to
 * find hands over null instead. attachUndoStack must give back the same stack when called again
 * for one window.
 */
#include "platform/shell/window_undo_manager_reader.h"
#include "platform/shell/window_undo_stack.h"
#include "support/test_environment.h"

#include <QUndoStack>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

using platform::WindowUndoManagerReader;

// Both the callback given at construction and the one given to update are called once each with
// the window's stack, and neither runs before the event loop turns.
TEST(WindowUndoManagerReader, HandsOverTheWindowsUndoStackLaterOnEachCreationAndUpdate) {
    QWidget window;
    QUndoStack* stack = platform::attachUndoStack(&window);
    EXPECT_EQ(platform::attachUndoStack(&window), stack);
    auto* layout = new QVBoxLayout(&window);

    std::vector<QUndoStack*> received;
    auto* reader = new WindowUndoManagerReader([&](QUndoStack* s) { received.push_back(s); });
    layout->addWidget(reader);
    reader->update([&](QUndoStack* s) { received.push_back(s); });
    // Nothing is handed over within the turn that created and updated it.
    EXPECT_TRUE(received.empty());
    ASSERT_TRUE(testing::waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (std::vector<QUndoStack*>{stack, stack}));
}

// Three readers are made and exactly three null deliveries awaited: one in a window with no
// attached stack, one deleted right after creation, and one with no parent.
TEST(WindowUndoManagerReader, HandsOverNoneWithoutAWindowStackOrOnceRemoved) {
    std::vector<QUndoStack*> received;
    const auto record = [&](QUndoStack* s) { received.push_back(s); };

    QWidget plainWindow;
    // The reader is owned by plainWindow as its Qt parent, and the cast only silences the
    // unused-variable warning.
    auto* inPlainWindow = new WindowUndoManagerReader(record, &plainWindow);
    (void)inPlainWindow;

    QWidget window;
    platform::attachUndoStack(&window);
    auto* removed = new WindowUndoManagerReader(record, &window);
    delete removed;

    // A reader that is itself the window is placed in none.
    WindowUndoManagerReader alone(record);

    ASSERT_TRUE(testing::waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (std::vector<QUndoStack*>{nullptr, nullptr, nullptr}));
}

}  // namespace
}  // namespace kestrova
