#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QColorDialog;
class QLabel;
class QToolButton;

namespace kestrova {

// A titled colour control: the title, then a swatch of the colour. A click on
// the swatch opens the colour panel beside the window, without holding the
// window up, and every colour picked in the panel, dragging included, is
// reported at once (colorEdited). With `allowsOpacity` the panel edits the
// opacity too; without it every colour reported is opaque. Setting the colour
// reports nothing, and follows in an open panel.
class ColorWell : public QWidget {
    Q_OBJECT
public:
    ColorWell(const QString& title, bool allowsOpacity, QWidget* parent = nullptr);
    ~ColorWell() override;

    QColor color() const { return color_; }
    void setColor(const QColor& color);
    // Only the swatch shows; the title stays the control's accessible name.
    void setTitleHidden(bool hidden);

    QToolButton* swatch() const { return swatch_; }
    // The colour panel while it is open, else null.
    QColorDialog* panel() const;
    void openPanel();

signals:
    void colorEdited(const QColor& color);

private:
    void takePanelColor(const QColor& color);
    void updateSwatch();

    bool allowsOpacity_;
    QColor color_;
    QLabel* title_;
    QToolButton* swatch_;
    QPointer<QColorDialog> panel_;
};

}  // namespace kestrova
