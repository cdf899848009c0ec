#pragma once

#include <QString>
#include <QWidget>

namespace kestrova {

// A one-line text in the secondary colour that, when it does not fit, drops
// characters from its middle, right-aligned; for folder paths in settings rows.
class ElidedPathLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedPathLabel(QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    // The text as it is drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

}  // namespace kestrova
