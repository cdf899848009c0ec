/*
 * Draws a colour swatch button and ties it to a non-modal colour dialog that is created on first
 * use. openPanel builds the dialog, and its currentColorChanged signal feeds takePanelColor. That
 * method forces full opacity when opacity is not allowed, drops repeats and emits colorEdited.
 * setColor goes the other way: it updates the swatch and, with the dialog's signals blocked, the
 * dialog. The QPointer clears itself when the dialog deletes on close, and the next click builds a
 * fresh one.
 */
#include "editor/inspectors/color_well.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>

namespace kestrova {

namespace {

// This is the swatch's logical size; the pixmap is scaled by the device pixel ratio, so at ratio 2
// it is 88×44 pixels.
constexpr QSize kSwatchSize{44, 22};

// The colour over a checkerboard, so that its opacity shows, in a rounded frame.
QIcon swatchIcon(const QColor& color, const QColor& frame, qreal devicePixelRatio) {
    QPixmap pixmap(kSwatchSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is inset by half a pixel so the 1-point frame drawn on this path lies fully inside
    // the pixmap.
    const QRectF box = QRectF(QPointF(0, 0), QSizeF(kSwatchSize)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    painter.setClipPath(shape);
    constexpr int kSquare = 5;
    for (int y = 0; y < kSwatchSize.height(); y += kSquare) {
        for (int x = 0; x < kSwatchSize.width(); x += kSquare) {
            // The 5-point squares alternate by the parity of (x + y) / 5: the square at (0,0) is
            // white, at (5,0) grey, and at (5,5) white again.
            painter.fillRect(x, y, kSquare, kSquare, ((x + y) / kSquare) % 2 ? QColor(204, 204, 204) : Qt::white);
        }
    }
    // The colour is painted over the board, so a half-transparent colour lets the squares show
    // through.
    painter.fillRect(box, color);
    painter.setClipping(false);
    painter.setPen(QPen(frame, 1));
    painter.drawPath(shape);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

ColorWell::ColorWell(const QString& title, bool allowsOpacity, QWidget* parent)
    : QWidget(parent), allowsOpacity_(allowsOpacity), title_(new QLabel(title)), swatch_(new QToolButton) {
    setAccessibleName(title);
    swatch_->setAutoRaise(true);
    swatch_->setIconSize(kSwatchSize);
    swatch_->setAccessibleName(title);
    swatch_->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title_);
    row->addStretch(1);
    row->addWidget(swatch_);
    connect(swatch_, &QToolButton::clicked, this, &ColorWell::openPanel);
    updateSwatch();
}

ColorWell::~ColorWell() {
    // The dialog's parent is the window, not this widget, so the window would keep it alive after
    // the well is gone; it is deleted here instead.
    if (panel_) panel_->deleteLater();
}

void ColorWell::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    updateSwatch();
    if (panel_) {
        // Signals are blocked so that setCurrentColor does not reach takePanelColor and get
        // reported as a user edit.
        const QSignalBlocker quiet(panel_.data());
        panel_->setCurrentColor(color);
    }
}

QColorDialog* ColorWell::panel() const { return panel_; }

void ColorWell::setTitleHidden(bool hidden) { title_->setVisible(!hidden); }

void ColorWell::openPanel() {
    if (!panel_) {
        // Parented to the window, so that it stays in front of it, and
        // closed with it.
        panel_ = new QColorDialog(color_, window());
        panel_->setObjectName(QStringLiteral("colorPanel"));
        panel_->setWindowTitle(accessibleName());
        panel_->setOption(QColorDialog::ShowAlphaChannel, allowsOpacity_);
        panel_->setOption(QColorDialog::NoButtons);
        panel_->setOption(QColorDialog::DontUseNativeDialog);
        // Closing the dialog deletes it; panel_ then reads null, and panel() reports that the
        // dialog is closed.
        panel_->setAttribute(Qt::WA_DeleteOnClose);
        panel_->setModal(false);
        connect(panel_, &QColorDialog::currentColorChanged, this, &ColorWell::takePanelColor);
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
}

void ColorWell::takePanelColor(const QColor& picked) {
    QColor color = picked;
    // Alpha is forced to 255 before the comparison, so a picked colour that differs only in alpha
    // is dropped as a repeat.
    if (!allowsOpacity_) color.setAlpha(255);
    // The panel announces some changes twice.
    if (color == color_) return;
    color_ = color;
    updateSwatch();
    emit colorEdited(color);
}

void ColorWell::updateSwatch() {
    swatch_->setIcon(swatchIcon(color_, palette().color(QPalette::Mid), devicePixelRatioF()));
}

}  // namespace kestrova
