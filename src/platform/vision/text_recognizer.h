#pragma once

#include "platform/media/frame.h"

#include <QString>

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace kestrova::platform {

enum class TextRecognitionError {
    engineUnavailable, // the recognition engine or its language data is missing
    unsupportedImage,  // not a BGRA picture, or an empty one
};

QString textRecognitionErrorMessage(TextRecognitionError error);

class TextRecognitionException : public std::exception {
public:
    explicit TextRecognitionException(TextRecognitionError error);
    TextRecognitionError error() const { return error_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    TextRecognitionError error_;
    std::string message_;
};

// Reads the text of a picture with Tesseract (its best, neural engine). One
// recognizer serves one thread; making it loads the language data.
class TextRecognizer {
public:
    // `language` is a Tesseract language name ("eng"). Throws
    // TextRecognitionException (engineUnavailable).
    explicit TextRecognizer(const QString& language = QStringLiteral("eng"));
    ~TextRecognizer();
    TextRecognizer(const TextRecognizer&) = delete;
    TextRecognizer& operator=(const TextRecognizer&) = delete;

    // The text lines found in a BGRA frame, top to bottom, each trimmed;
    // empty lines left out. Throws TextRecognitionException (unsupportedImage).
    std::vector<QString> recognizeLines(const VideoFrame& frame);

private:
    struct Engine;
    std::unique_ptr<Engine> engine_;
};

}  // namespace kestrova::platform
