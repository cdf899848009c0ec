#pragma once

#include <QAbstractButton>

namespace kestrova {

// A tile of the sound panel: a symbol beside a title and a subtitle, on a
// rounded rectangle (corner radius 10) tinted with the accent colour while
// it is the chosen sound. Every click is reported, also on the chosen tile.
class SoundChoiceButton : public QAbstractButton {
    Q_OBJECT
public:
    SoundChoiceButton(const QString& title, const QString& subtitle, const QString& systemImage,
                      QWidget* parent = nullptr);

    const QString& subtitle() const { return subtitle_; }
    void setSubtitle(const QString& subtitle);
    const QString& systemImage() const { return systemImage_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double cornerRadius = 10;
    static constexpr int minimumTileHeight = 50;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString subtitle_;
    QString systemImage_;
    bool selected_ = false;
};

}  // namespace kestrova
