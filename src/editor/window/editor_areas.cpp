// Stand-ins for the areas of the editor window whose views are still to
// come. Each is replaced as a whole by the real area.

#include "editor/model/editor_view_model.h"
#include "editor/window/editor_areas.h"
#include "editor/window/editor_view.h"
#include "platform/media/frame_image.h"
#include "platform/media/media_player.h"
#include "platform/screen/pixel_ops.h"
#include "platform/style/symbol_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrova {

namespace {

// The canvas: the window's player's current picture, fitted.
class CanvasStandIn : public QWidget {
public:
    explicit CanvasStandIn(EditorView& view) : view_(view) {
        setObjectName(QStringLiteral("canvasStandIn"));
        connect(&view_, &EditorView::changed, this, &CanvasStandIn::followPlayer);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(24, 24, 28));
        if (!player_) return;
        const QImage picture = platform::imageOfFrame(player_->currentFrame());
        if (picture.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(platform::fittedRect(picture.size(), size()), picture);
    }

private:
    void followPlayer() {
        if (view_.player().get() == player_) return;
        disconnect(frames_);
        player_ = view_.player().get();
        if (player_) {
            frames_ = connect(player_, &platform::MediaPlayer::frameChanged, this, qOverload<>(&QWidget::update));
        }
        update();
    }

    EditorView& view_;
    platform::MediaPlayer* player_ = nullptr;
    QMetaObject::Connection frames_;
};

// The player controls: where the playhead is in the kept range, and the
// fullscreen command.
class PlayerControlsStandIn : public QWidget {
public:
    explicit PlayerControlsStandIn(EditorView& view) : view_(view), position_(new QLabel) {
        setObjectName(QStringLiteral("playerControlsStandIn"));
        auto* fullscreen = new QToolButton;
        fullscreen->setObjectName(QStringLiteral("fullscreenPreviewButton"));
        fullscreen->setAutoRaise(true);
        fullscreen->setIcon(platform::SymbolIcons::icon(QStringLiteral("arrow.up.left.and.arrow.down.right")));
        fullscreen->setToolTip(QStringLiteral("Fullscreen Preview"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(position_, 1);
        row->addWidget(fullscreen);
        connect(fullscreen, &QToolButton::clicked, &view_, &EditorView::togglePreviewFullscreen);
        connect(&view_.viewModel(), &EditorViewModel::changed, this, &PlayerControlsStandIn::refresh);
        refresh();
    }

private:
    void refresh() {
        const PlayerControlsValues values = view_.playerControlsValues();
        position_->setText(QStringLiteral("%1 s of %2 s").arg(values.elapsed, 0, 'f', 1).arg(values.span, 0, 'f', 1));
    }

    EditorView& view_;
    QLabel* position_;
};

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

EditorAreas EditorAreas::standIns() {
    return {[](EditorView& view) { return new CanvasStandIn(view); },
            [](EditorView& view) { return new PlayerControlsStandIn(view); }, sidebarStandIn};
}

}  // namespace kestrova
