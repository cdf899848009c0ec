/*
 * Shows an annotation's mask picture as a rounded thumbnail beside upload and remove buttons.
 * Clicks on the buttons become changed annotation copies that are passed to the update handler.
 * annotation_ itself changes only in the constructor and in setAnnotation, and each of them runs
 * refresh to set the visibility, the picture and the button text. Files come through the
 * replaceable chooser; withImage and withoutImage are static, so they make the edits without a
 * widget.
 */
#include "project_widgets/privacy_mask_image_control.h"

#include "platform/image/image_file.h"
#include "platform/style/symbol_icons.h"
#include "platform/style/system_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

namespace kestrova {

namespace {

constexpr int thumbnailWidth = 44;
constexpr int thumbnailHeight = 32;
constexpr double thumbnailRadius = 6;

}  // namespace

// The 44 x 32 rounded preview: the picture filling the box, or a faint
// placeholder with a photo symbol.
class PrivacyMaskImageControl::Thumbnail : public QWidget {
public:
    explicit Thumbnail(QWidget* parent) : QWidget(parent) { setFixedSize(thumbnailWidth, thumbnailHeight); }

    // A null optional, or an empty image, paints the placeholder.
    void setImage(std::optional<QImage> image) {
        image_ = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), thumbnailRadius, thumbnailRadius);
        painter.setClipPath(clip);
        if (image_ && !image_->isNull()) {
            // Aspect fill: scale to cover the box, the overflow is clipped.
            const QSizeF filled = QSizeF(image_->size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
            // The target is centred, so the overflow is cut equally from both sides. For example,
            // a 100 x 50 picture covers 44 x 32 at 64 x 32 and is offset by -10 horizontally.
            const QRectF target((width() - filled.width()) / 2, (height() - filled.height()) / 2, filled.width(),
                                filled.height());
            painter.drawImage(target, *image_);
            return;
        }
        const platform::SystemColors colors(palette());
        painter.fillPath(clip, platform::withOpacity(colors.secondaryLabel(), 0.16));
        platform::SymbolIcons::draw(painter, u"photo", QRectF((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16),
                                    colors.secondaryLabel());
    }

private:
    std::optional<QImage> image_;
};

PrivacyMaskImageControl::PrivacyMaskImageControl(Annotation annotation, UpdateHandler onUpdate, QWidget* parent)
    : QWidget(parent), annotation_(std::move(annotation)), onUpdate_(std::move(onUpdate)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    thumbnail_ = new Thumbnail(this);
    thumbnail_->setObjectName(QStringLiteral("thumbnail"));
    uploadButton_ = new QPushButton(platform::SymbolIcons::icon(QStringLiteral("photo")), QString(), this);
    uploadButton_->setObjectName(QStringLiteral("uploadButton"));
    removeButton_ = new QToolButton(this);
    removeButton_->setObjectName(QStringLiteral("removeButton"));
    removeButton_->setAutoRaise(true);
    removeButton_->setIcon(platform::SymbolIcons::icon(QStringLiteral("trash")));
    removeButton_->setToolTip(QStringLiteral("Remove Image"));

    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);
    row->addWidget(uploadButton_, 0, Qt::AlignVCenter);
    row->addWidget(removeButton_, 0, Qt::AlignVCenter);
    row->addStretch();

    connect(uploadButton_, &QPushButton::clicked, this, &PrivacyMaskImageControl::chooseImage);
    connect(removeButton_, &QToolButton::clicked, this, &PrivacyMaskImageControl::removeImage);
    // Brings the new widgets in line with the initial annotation.
    refresh();
}

void PrivacyMaskImageControl::setAnnotation(Annotation annotation) {
    annotation_ = std::move(annotation);
    refresh();
}

void PrivacyMaskImageControl::refresh() {
    const bool hasImage = annotation_.image.has_value();
    // The thumbnail shows for the image style even without a picture, as the placeholder. It also
    // shows for any style that holds a picture.
    thumbnail_->setVisible(annotation_.privacyMaskStyle == PrivacyMaskStyle::image || hasImage);
    thumbnail_->setImage(annotation_.image);
    uploadButton_->setText(hasImage ? QStringLiteral("Replace Image") : QStringLiteral("Upload Image"));
    removeButton_->setVisible(hasImage);
}

void PrivacyMaskImageControl::chooseImage() {
    if (const std::optional<ChosenImage> chosen = kestrova::chooseImage(chooser_, window())) {
        // Nothing is handed over when the user cancels or the file cannot be read. annotation_
        // stays as it is until the owner calls setAnnotation.
        onUpdate_(withImage(annotation_, chosen->image, chosen->file));
    }
}

void PrivacyMaskImageControl::uploadFile(const std::filesystem::path& file) {
    const QImage image = platform::readImageFile(file);
    // No panel is shown here; the path is read as given.
    if (image.isNull()) return;
    onUpdate_(withImage(annotation_, image, file));
}

void PrivacyMaskImageControl::removeImage() { onUpdate_(withoutImage(annotation_)); }

Annotation PrivacyMaskImageControl::withImage(Annotation annotation, const QImage& image,
                                              const std::filesystem::path& file) {
    // Attaching a picture also switches the mask to the image style, whatever style it had before.
    annotation.privacyMaskStyle = PrivacyMaskStyle::image;
    annotation.image = image;
    annotation.imagePath = file;
    return annotation;
}

Annotation PrivacyMaskImageControl::withoutImage(Annotation annotation) {
    annotation.image.reset();
    annotation.imagePath.reset();
    // Other styles are kept. Only the image style falls back to soft, so the result never has the
    // image style without a picture.
    if (annotation.privacyMaskStyle == PrivacyMaskStyle::image) annotation.privacyMaskStyle = PrivacyMaskStyle::soft;
    return annotation;
}

}  // namespace kestrova
