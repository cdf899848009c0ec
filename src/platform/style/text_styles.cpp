/*
 * Builds QFonts by copying the application font and setting only its pixel size and weight, so the
 * family and other attributes follow the application. The monospaced case starts instead from the
 * system's fixed-pitch font.
 */
#include "platform/style/text_styles.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace kestrova::platform {

QFont textStyleFont(TextStyle style, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    switch (style) {
    case TextStyle::title2: font.setPixelSize(18); break;
    case TextStyle::title3: font.setPixelSize(16); break;
    case TextStyle::headline:
        font.setPixelSize(14);
        // Only an unchanged Normal becomes DemiBold; any other weight the caller asks for is kept.
        if (weight == QFont::Normal) weight = QFont::DemiBold;
        break;
    case TextStyle::body: font.setPixelSize(14); break;
    case TextStyle::subheadline: font.setPixelSize(12); break;
    case TextStyle::caption: font.setPixelSize(11); break;
    }
    font.setWeight(weight);
    return font;
}

QFont systemFont(int pixelSize, QFont::Weight weight, bool monospaced) {
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

}  // namespace kestrova::platform
