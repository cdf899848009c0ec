/*
 * Derives every file name of one recording from a single base name. The source name and date stamp
 * are cleaned, the source name is shortened until every derived name plus the suffix reserve fits
 * the byte limit, and then the first numbered variant with no existing files in the folder is
 * chosen. Names are measured and joined as QFile::encodeName bytes, so the lengths checked here
 * match what the file system receives.
 */
#include "recording/recording_output_naming.h"

#include <QFile>
#include <QRegularExpression>

namespace kestrova::recording_names {

namespace {

const QString kMovieExtension = QStringLiteral(".mp4");
const QString kMacSuffix = QStringLiteral("_mac.mp4");
const QString kIOSSuffix = QStringLiteral("_ios.mp4");
const QString kCameraSuffix = QStringLiteral("_camera.mp4");
// The longest mix-down temporary: the movie's name, "-pre-mix-", a UUID and ".mp4".
const QString kLongestTemporaryTail = QStringLiteral("-pre-mix-00000000-0000-0000-0000-000000000000.mp4");

// Worked example: "a.mp4" becomes "a_camera.mp4" and "a_mac.mp4" becomes "a_mac_camera.mp4".
QString cameraName(const QString& movieName) {
    QString name = movieName;
    return name.replace(kMovieExtension, kCameraSuffix);
}

// Assumes the name ends in ".mp4", as every movie name built in derivedFileNames does: "a_mac.mp4"
// gives "a_mac".
QString stem(const QString& movieName) { return movieName.chopped(kMovieExtension.size()); }

// Line breaks and tabs are turned into "-" before control characters are stripped, so they leave a
// separator instead of vanishing.
QString cleaned(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[/:\n\r\t]"));
    QString result = text;
    result.replace(separators, QStringLiteral("-"));
    result.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    while (result.contains(QStringLiteral("  "))) result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result.trimmed();
}

// Counts encoded bytes rather than UTF-16 units, because a non-ASCII character can take several
// bytes against the 255-byte limit.
int fileNameBytes(const QString& name) { return int(QFile::encodeName(name).size()); }

// All fifteen derived names are checked; the longest is usually a movie name plus the mix-down
// temporary tail.
bool fitsWithReserve(const QString& base) {
    for (const QString& name : derivedFileNames(base)) {
        if (fileNameBytes(name) + uniquenessSuffixReserve > maximumFileNameBytes) return false;
    }
    return true;
}

// `text` less its last character, never splitting a surrogate pair.
QString withoutLastCharacter(const QString& text) {
    int cut = int(text.size()) - 1;
    if (cut > 0 && text.at(cut).isLowSurrogate() && text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut);
}

}  // namespace

QString baseName(const QString& sourceName, const QString& dateStamp) {
    QString name = cleaned(sourceName);
    const QString stamp = cleaned(dateStamp);
    // The join is cleaned again because an emptied name leaves a leading space: "" + " " + stamp
    // trims to the stamp alone.
    auto compose = [&](const QString& part) { return cleaned(part + QLatin1Char(' ') + stamp); };
    QString base = compose(name);
    // The loop also stops once the name is empty, so a date stamp that is too long by itself is
    // returned as it is.
    while (!name.isEmpty() && !fitsWithReserve(base)) {
        name = withoutLastCharacter(name);
        base = compose(name);
    }
    return base;
}

// Three movies with five names each gives fifteen names; the temporary tail is appended after the
// full ".mp4" name.
std::vector<QString> derivedFileNames(const QString& base) {
    std::vector<QString> names;
    for (const QString& movie : {base + kMovieExtension, base + kMacSuffix, base + kIOSSuffix}) {
        names.push_back(movie);
        names.push_back(cameraName(movie));
        names.push_back(stem(movie) + QStringLiteral("_mouse.json"));
        names.push_back(stem(movie) + QStringLiteral("_keyboard.json"));
        names.push_back(movie + kLongestTemporaryTail);
    }
    return names;
}

QString uniqueBaseName(const std::filesystem::path& folder, const QString& base) {
    auto isFree = [&](const QString& candidate) {
        for (const QString& name : derivedFileNames(candidate)) {
            std::error_code error;
            // With an error_code, exists returns false on failure, so a path that cannot be
            // checked counts as free.
            if (std::filesystem::exists(folder / QFile::encodeName(name).toStdString(), error)) return false;
        }
        return true;
    };
    QString candidate = base;
    // The count has no upper bound; " 2" is the first suffix tried, and the reserve allows up to "
    // 99999".
    for (int number = 2; !isFree(candidate); ++number) {
        candidate = base + QLatin1Char(' ') + QString::number(number);
    }
    return candidate;
}

std::filesystem::path mainMovie(const std::filesystem::path& folder, const QString& base) {
    return folder / QFile::encodeName(base + kMovieExtension).toStdString();
}

std::filesystem::path macScreenMovie(const std::filesystem::path& folder, const QString& base) {
    return folder / QFile::encodeName(base + kMacSuffix).toStdString();
}

std::filesystem::path iosDeviceMovie(const std::filesystem::path& folder, const QString& base) {
    return folder / QFile::encodeName(base + kIOSSuffix).toStdString();
}

std::filesystem::path cameraMovie(const std::filesystem::path& mainMovie) {
    const QString name = QFile::decodeName(QByteArray::fromStdString(mainMovie.filename().string()));
    return mainMovie.parent_path() / QFile::encodeName(cameraName(name)).toStdString();
}

}  // namespace kestrova::recording_names
