/*
 * Wraps a Tesseract engine behind a private Engine struct. The constructor initialises the engine
 * for one language or throws. recognizeLines turns a BGRA frame into 8-bit grey, runs recognition
 * and walks the result line by line. The destructor ends the engine. Failures are reported as a
 * TextRecognitionException carrying an error code and its message.
 */
#include "platform/vision/text_recognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <vector>

namespace kestrova::platform {

QString textRecognitionErrorMessage(TextRecognitionError error) {
    switch (error) {
    case TextRecognitionError::engineUnavailable: return QStringLiteral("Text recognition is not available");
    case TextRecognitionError::unsupportedImage: return QStringLiteral("The image cannot be read for text recognition");
    }
    // Reached only for a value outside the enumeration; it yields an empty message.
    return {};
}

TextRecognitionException::TextRecognitionException(TextRecognitionError error)
    : error_(error), message_(textRecognitionErrorMessage(error).toStdString()) {}

struct TextRecognizer::Engine {
    tesseract::TessBaseAPI api;
};

TextRecognizer::TextRecognizer(const QString& language) : engine_(std::make_unique<Engine>()) {
    if (engine_->api.Init(nullptr, language.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        throw TextRecognitionException(TextRecognitionError::engineUnavailable);
    engine_->api.SetPageSegMode(tesseract::PSM_AUTO);
}

TextRecognizer::~TextRecognizer() { engine_->api.End(); }

std::vector<QString> TextRecognizer::recognizeLines(const VideoFrame& frame) {
    // Checked before any pixel is read, so the loop below never walks a frame of another layout or
    // of zero size.
    if (!frame.isValid() || frame.format() != PixelFormat::bgra || frame.width() < 1 || frame.height() < 1)
        throw TextRecognitionException(TextRecognitionError::unsupportedImage);

    // Tesseract reads grey levels best; converting here also spares it the
    // question of which byte order four bytes per pixel means.
    const int width = frame.width();
    const int height = frame.height();
    std::vector<uint8_t> grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = frame.data() + size_t(y) * size_t(frame.stride());
        uint8_t* out = grey.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + 4 * x;
            // Each pixel's bytes come in B, G, R order. The weights 29, 150 and 77 sum to 256, so
            // the shift keeps the result within 0...255; a white pixel gives 255.
            out[x] = uint8_t((29 * p[0] + 150 * p[1] + 77 * p[2]) >> 8);
        }
    }
    tesseract::TessBaseAPI& api = engine_->api;
    // One byte per pixel and a line length of width, matching the packed grey buffer, which lives
    // until this call returns.
    api.SetImage(grey.data(), width, height, 1, width);
    std::vector<QString> lines;
    if (api.Recognize(nullptr) != 0) {
        api.Clear();
        return lines;
    }
    std::unique_ptr<tesseract::ResultIterator> iterator(api.GetIterator());
    if (iterator) {
        do {
            std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_TEXTLINE));
            // A continue inside a do-while jumps to the Next condition, so a line without text is
            // skipped, not retried.
            if (!text) continue;
            const QString line = QString::fromUtf8(text.get()).simplified();
            if (!line.isEmpty()) lines.push_back(line);
        } while (iterator->Next(tesseract::RIL_TEXTLINE));
    }
    // Clear is called on both exits, so the engine holds no image between calls.
    api.Clear();
    return lines;
}

}  // namespace kestrova::platform
