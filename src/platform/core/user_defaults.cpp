/*
 * Keeps typed preferences in one JSON object, where each key maps to a one-member object {"type":
 * value}. The file is loaded lazily and rewritten whole on every change. Each public method takes
 * the mutex and then loads through loadIfNeeded, which reloads only when the file path differs
 * from the last one loaded. Readers go through entry() and return no value when the type tag or
 * the JSON kind does not match. Writers go through store(), which writes at once or, while a Batch
 * is open, leaves the write to the outermost Batch's end.
 */
#include "platform/core/user_defaults.h"

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace kestrova::platform {

namespace {

constexpr const char* kBool = "bool";
constexpr const char* kInteger = "integer";
constexpr const char* kDouble = "double";
constexpr const char* kString = "string";
constexpr const char* kData = "data";
constexpr const char* kStringList = "stringList";

std::filesystem::path sharedFile() {
    return paths::configDirectory() / "Kestrova" / "defaults.json";
}

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace

UserDefaults& UserDefaults::shared() {
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() : followsEnvironment_(true) {}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path UserDefaults::file() const {
    std::lock_guard lock(mutex_);
    return followsEnvironment_ ? sharedFile() : file_;
}

void UserDefaults::loadIfNeeded() const {
    // The shared instance recomputes its path on each load, so a changed XDG_CONFIG_HOME switches
    // to the other file and loads it.
    if (followsEnvironment_) file_ = sharedFile();
    if (file_ == loadedFile_) return;
    // The path is recorded before reading, so a missing or unreadable file is not retried on every
    // access. Values start empty.
    loadedFile_ = file_;
    values_ = Json::object();
    std::error_code error;
    // An absent file, or an error while checking for it, means starting with no values. Nothing is
    // written until the first change.
    if (!std::filesystem::exists(file_, error)) return;
    try {
        Json stored = parseJson(readWholeFile(file_));
        if (!stored.is_object()) throw JsonError(JsonErrorKind::notAnObject, {});
        values_ = std::move(stored);
    } catch (const JsonError& failure) {
        // Keep the unreadable file for inspection instead of overwriting it.
        auto kept = file_;
        kept += ".unreadable";
        // Any rename error lands in error and is ignored. values_ stays an empty object either
        // way, and the next write creates a new file at the original path.
        std::filesystem::rename(file_, kept, error);
        logLine(QStringLiteral("Preferences file %1 could not be read (%2); starting with defaults.")
                    .arg(QString::fromStdString(file_.string()), QString::fromUtf8(failure.what())));
    }
}

const Json* UserDefaults::entry(const QString& key, const char* type) const {
    loadIfNeeded();
    const auto found = values_.find(key.toStdString());
    // A key whose value is not an object, or that lacks the requested type tag, reads as absent.
    if (found == values_.end() || !found->is_object()) return nullptr;
    const auto value = found->find(type);
    return value == found->end() ? nullptr : &*value;
}

void UserDefaults::store(const QString& key, const char* type, Json value) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // A null value means removal. Otherwise the whole entry is replaced, so setting a key with
    // another type discards its old typed value.
    if (value.is_null()) {
        values_.erase(key.toStdString());
    } else {
        Json typed = Json::object();
        typed[type] = std::move(value);
        values_[key.toStdString()] = std::move(typed);
    }
    // Inside a Batch the change stays in memory, and the Batch destructor writes the file once the
    // depth returns to zero.
    if (batchDepth_ > 0) {
        writePending_ = true;
    } else {
        writeFile();
    }
}

UserDefaults::Batch::Batch(UserDefaults& defaults) : defaults_(defaults) {
    std::lock_guard lock(defaults_.mutex_);
    ++defaults_.batchDepth_;
}

UserDefaults::Batch::~Batch() {
    std::lock_guard lock(defaults_.mutex_);
    // Only the outermost Batch writes, and only when some change was stored since, so an empty
    // batch never touches the file.
    if (--defaults_.batchDepth_ == 0 && defaults_.writePending_) {
        defaults_.writePending_ = false;
        defaults_.writeFile();
    }
}

void UserDefaults::writeFile() {
    // Failures are logged, not thrown. The in-memory values keep the change, so readers still see
    // it even though the file does not.
    try {
        std::filesystem::create_directories(file_.parent_path());
        writeFileAtomically(file_, writeJson(values_, JsonKeyOrder::sorted));
    } catch (const std::exception& failure) {
        logLine(QStringLiteral("Preferences could not be saved to %1: %2")
                    .arg(QString::fromStdString(file_.string()), QString::fromUtf8(failure.what())));
    }
}

bool UserDefaults::contains(const QString& key) const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return values_.contains(key.toStdString());
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = entry(key, kBool);
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<int64_t> UserDefaults::integerValue(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = entry(key, kInteger);
    if (value == nullptr || !value->is_number_integer()) return std::nullopt;
    return value->get<int64_t>();
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = entry(key, kDouble);
    // Falls back to the integer tag, so a value saved with setInteger(3) reads here as 3.0.
    if (value == nullptr) value = entry(key, kInteger);
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = entry(key, kString);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

std::optional<QByteArray> UserDefaults::dataValue(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = entry(key, kData);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    // Data is stored as Base64 text under the data tag and decoded on every read.
    return QByteArray::fromBase64(QByteArray::fromStdString(value->get<std::string>()));
}

std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const {
    std::lock_guard lock(mutex_);
    const Json* value = entry(key, kStringList);
    if (value == nullptr || !value->is_array()) return std::nullopt;
    QStringList list;
    for (const auto& element : *value) {
        // A list with any element that is not a string reads as no value at all, not as a partial
        // list.
        if (!element.is_string()) return std::nullopt;
        list.append(QString::fromStdString(element.get<std::string>()));
    }
    return list;
}

void UserDefaults::setBool(const QString& key, bool value) {
    store(key, kBool, value);
}

void UserDefaults::setInteger(const QString& key, int64_t value) {
    store(key, kInteger, value);
}

void UserDefaults::setDouble(const QString& key, double value) {
    // NaN and infinities are refused with a log line, because JSON cannot represent them; the
    // previous value stays.
    if (!std::isfinite(value)) {
        logLine(QStringLiteral("Preference %1 not saved: the number is not finite.").arg(key));
        return;
    }
    store(key, kDouble, value);
}

void UserDefaults::setString(const QString& key, const QString& value) {
    store(key, kString, value.toStdString());
}

void UserDefaults::setData(const QString& key, const QByteArray& value) {
    store(key, kData, value.toBase64().toStdString());
}

void UserDefaults::setStringList(const QString& key, const QStringList& value) {
    Json list = Json::array();
    for (const QString& element : value) list.push_back(element.toStdString());
    store(key, kStringList, std::move(list));
}

void UserDefaults::remove(const QString& key) {
    // The type tag plays no part here, since a null value erases the whole key.
    store(key, kString, nullptr);
}

}  // namespace kestrova::platform
