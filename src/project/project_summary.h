#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <filesystem>

namespace kestrova {

// One project package as the project library lists it.
struct ProjectSummary {
    QUuid id;
    QString name;  // the project's name, not the folder's
    std::filesystem::path folderURL;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::filesystem::path mainVideoURL;

    bool operator==(const ProjectSummary&) const = default;
};

}  // namespace kestrova
