/*
 * Offers an open-file dialog filtered to the formats QImageReader reports, and turns a chosen path
 * into a decoded picture. Cancelling and an unreadable file both give none.
 */
#include "project_widgets/image_file_chooser.h"

#include "platform/image/image_file.h"

#include <QFileDialog>
#include <QImageReader>

namespace kestrova {

namespace {

QString imageFileFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        // Each reported format becomes a pattern such as "*.png". The patterns are joined by
        // spaces into one "Images (...)" filter.
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    return QStringLiteral("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

}  // namespace

std::optional<std::filesystem::path> runImageFileDialog(QWidget* parent) {
    const QString chosen = QFileDialog::getOpenFileName(parent, QString(), QString(), imageFileFilter());
    // getOpenFileName returns an empty string when the user cancels.
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdString());
}

std::optional<ChosenImage> chooseImage(const ImageFileChooser& chooser, QWidget* parent) {
    const std::optional<std::filesystem::path> file = chooser(parent);
    if (!file) return std::nullopt;
    QImage image = platform::readImageFile(*file);
    if (image.isNull()) return std::nullopt;
    return ChosenImage{std::move(image), *file};
}

}  // namespace kestrova
