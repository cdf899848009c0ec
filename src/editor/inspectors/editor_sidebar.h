#pragma once

#include "editor/inspectors/sidebar_sections.h"
#include "platform/motion/motion.h"

#include <QWidget>

#include <functional>
#include <map>

class QScrollArea;

namespace kestrova {

class AnnotationInspector;
class EditorView;
class EditorViewModel;
class SidebarCard;
class SidebarExportButton;
class SidebarRail;

// The content of the editor window's sidebar column, top to bottom: the
// Export button (the window's export command; off while an export runs), a
// divider, and the area the selection decides. With nothing
// selected, the rail of style sections beside a scrolling stack of one card
// per section; a click on a rail entry highlights it at once and scrolls its
// card to the top over 0.25 s (scrolling by hand moves no highlight). With a
// segment, a clip (of a timeline with two clips or more), an annotation or a
// marker selected, the rail and the section cards give way to the inspector
// cards of the selection (SidebarLayout). The cards are built once and shown
// or hidden as the selection changes; each panel refreshes itself while it
// is shown.
class EditorSidebar : public QWidget {
    Q_OBJECT
public:
    // The panels of the style sections that other parts of the editor build,
    // each for the window's model. A section without a panel shows its
    // card's header alone.
    struct StylePanels {
        using Factory = std::function<QWidget*(EditorViewModel&)>;
        Factory background;
        Factory aspectRatio;
        Factory deviceFrame;
        Factory camera;
        Factory dualRecording;
        Factory sound;
    };

    explicit EditorSidebar(EditorView& view, StylePanels panels = {}, QWidget* parent = nullptr);

    // The scrolling to a card's top, easing in and out.
    static constexpr double scrollSeconds = 0.25;

    SidebarExportButton* exportButton() const { return exportButton_; }
    SidebarRail* rail() const { return rail_; }
    QScrollArea* scrollArea() const { return scrollArea_; }
    SidebarCard* card(const SidebarCardID& id) const;
    AnnotationInspector* annotationInspector() const { return annotationInspector_; }
    // What the sidebar shows now.
    const SidebarLayout& layout() const { return layout_; }
    // The cards shown, top to bottom.
    std::vector<SidebarCard*> visibleCards() const;

    // A rail click: highlights `section` at once, then scrolls its card's top
    // to the top of the visible area.
    void selectSection(SidebarNavSection section);

private:
    void addCard(const SidebarCardID& id, SidebarCard* card);
    void refresh();

    EditorView& view_;
    EditorViewModel& model_;
    SidebarExportButton* exportButton_;
    SidebarRail* rail_;
    QWidget* railDivider_;
    QScrollArea* scrollArea_;
    AnnotationInspector* annotationInspector_ = nullptr;
    // Top to bottom, in the stack's order.
    std::vector<std::pair<SidebarCardID, SidebarCard*>> cards_;
    platform::Motion scrolling_;
    SidebarLayout layout_;
    bool hasLayout_ = false;
};

}  // namespace kestrova
