#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "platform/core/json.h"

namespace kestrova::platform {

// Typed preferences kept in one JSON file. A value reads back only with the
// type it was written with (a Boolean is not an integer, data is not text), and
// an absent key reads as no value. Each write replaces the file atomically.
// Thread-safe.
//
// The shared instance keeps "Kestrova/defaults.json" in the XDG config folder
// and follows XDG_CONFIG_HOME when it changes, so tests can redirect it.
class UserDefaults {
public:
    static UserDefaults& shared();

    // Preferences kept in `file`; the folder is created on the first write.
    explicit UserDefaults(std::filesystem::path file);

    std::filesystem::path file() const;

    bool contains(const QString& key) const;
    std::optional<bool> boolValue(const QString& key) const;
    std::optional<int64_t> integerValue(const QString& key) const;
    // Integers read as doubles too.
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QByteArray> dataValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, int64_t value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setData(const QString& key, const QByteArray& value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // Groups the changes made while it lives into one write of the file, made
    // when the outermost batch ends (a preferences save sets many keys).
    class Batch {
    public:
        explicit Batch(UserDefaults& defaults);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        UserDefaults& defaults_;
    };

private:
    UserDefaults();
    // The stored entry {"<type>": value} for `key`, or null.
    const Json* entry(const QString& key, const char* type) const;
    void store(const QString& key, const char* type, Json value);
    void loadIfNeeded() const;
    void writeFile();

    bool followsEnvironment_ = false;
    mutable std::recursive_mutex mutex_;
    mutable std::filesystem::path file_;
    mutable std::filesystem::path loadedFile_;
    mutable Json values_ = Json::object();
    int batchDepth_ = 0;
    bool writePending_ = false;
};

}  // namespace kestrova::platform
