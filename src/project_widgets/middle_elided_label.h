#pragma once

#include <QString>
#include <QWidget>

namespace kestrova {

// One line of text in the palette's text colour that drops characters from
// its middle when it does not fit, so a file name keeps its start and its
// extension and a path its first and last folders.
class MiddleElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit MiddleElidedLabel(Qt::Alignment alignment = Qt::AlignLeft, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The text as it is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment alignment_;
    QString text_;
};

}  // namespace kestrova
