#pragma once

#include <QWidget>

#include <functional>

class QUndoStack;

namespace kestrova::platform {

// An invisible widget that a view places in its tree to learn the undo stack
// of the window it ends up in. Each time it is created or updated it queues a
// lookup on the main thread; when the lookup runs (always later, never during
// the creation or update) `onChange` receives the undo stack of the hosting
// window, or null when the reader is gone, is in no window, or the window has
// no undo stack. It is called every time, also with the same stack as before.
class WindowUndoManagerReader : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(QUndoStack*)>;

    explicit WindowUndoManagerReader(OnChange onChange, QWidget* parent = nullptr);

    // Takes the callback of the current view tree and queues a lookup with it.
    void update(OnChange onChange);

private:
    void queueLookup(OnChange onChange);
};

}  // namespace kestrova::platform
