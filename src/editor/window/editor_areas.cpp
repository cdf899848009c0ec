// The areas an editor window gets unless it is given others: the preview
// canvas, the player controls, and a stand-in for the sidebar, whose views
// are still to come; it is to be replaced as a whole by the real area.

#include "editor/window/editor_areas.h"
#include "editor/window/editor_view.h"
#include "editor/window/player_controls_bar.h"
#include "editor/window/preview_canvas.h"
#include "platform/style/symbol_icons.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The sidebar: only its Export button for now, disabled while an export runs.
QWidget* sidebarStandIn(EditorView& view) {
    auto* sidebar = new QWidget;
    sidebar->setObjectName(QStringLiteral("sidebarStandIn"));
    auto* column = new QVBoxLayout(sidebar);
    column->addStretch(1);
    auto* exportButton = new QPushButton(platform::SymbolIcons::icon(QStringLiteral("square.and.arrow.up")),
                                         QStringLiteral("Export"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    column->addWidget(exportButton);
    QObject::connect(exportButton, &QPushButton::clicked, &view, &EditorView::setExportDefaultsAndShowSheet);
    const auto follow = [&view, exportButton] { exportButton->setEnabled(!view.isExporting()); };
    QObject::connect(&view, &EditorView::changed, exportButton, follow);
    follow();
    return sidebar;
}

}  // namespace

EditorAreas EditorAreas::defaults() {
    return {[](EditorView& view) { return new PreviewCanvas(view); },
            [](EditorView& view) { return new PlayerControlsBar(view); }, sidebarStandIn};
}

}  // namespace kestrova
