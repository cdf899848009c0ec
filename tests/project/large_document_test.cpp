#include "project/editor_project.h"

#include "project_fixtures.h"
#include "support/memory_limit.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <new>

namespace kestrova {
namespace {

// What reading a package's document in a child process held to `budget`
// bytes more address space than it has came to.
enum class Outcome { read, otherError, outOfMemory, abnormalEnd };

Outcome readUnderMemoryLimit(const std::filesystem::path& package, size_t budget, size_t expectedKeyframes) {
    const int result = testing::runUnderMemoryLimit(budget, [&] {
        try {
            const EditorProject project = EditorProject::read(package);
            const size_t keyframes = project.editState.segments.at(0).zoomKeyframes.size();
            return int(keyframes == expectedKeyframes ? Outcome::read : Outcome::otherError);
        } catch (const std::bad_alloc&) {
            return int(Outcome::outOfMemory);
        } catch (const std::exception&) {
            return int(Outcome::otherError);
        }
    });
    return result == testing::kEndedAbnormally ? Outcome::abnormalEnd : Outcome(result);
}

// The same, read as a document tree first: what reading cost before.
Outcome parseUnderMemoryLimit(const std::filesystem::path& file, size_t budget) {
    const int result = testing::runUnderMemoryLimit(budget, [&] {
        try {
            platform::parseJson(testing::readFile(file));
            return int(Outcome::read);
        } catch (const std::bad_alloc&) {
            return int(Outcome::outOfMemory);
        }
    });
    return result == testing::kEndedAbnormally ? Outcome::abnormalEnd : Outcome(result);
}

// A project whose one segment has `keyframes` zoom keyframes, its document
// written a piece at a time so that this process never holds it whole (a
// child process would otherwise find the freed memory already mapped).
void writeLargeDocument(const std::filesystem::path& file, size_t keyframes) {
    EditorProject project;
    project.id = QUuid::createUuid();
    project.name = QStringLiteral("Large");
    project.createdAt = project.updatedAt = QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate);
    project.mainVideoFile = QStringLiteral("main.mp4");
    EditorProject::Segment segment{};
    segment.type = segment.zoomMode = QStringLiteral("Manual");
    project.editState.segments.push_back(segment);
    const std::string text = project.encode();
    const std::string emptyList = "\"zoomKeyframes\" : [\n\n        ]";
    const size_t at = text.find(emptyList);
    ASSERT_NE(at, std::string::npos) << text;

    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text.substr(0, at) << "\"zoomKeyframes\" : [";
    std::string chunk;
    char keyframe[320];
    for (size_t i = 0; i < keyframes; ++i) {
        const int length = std::snprintf(
            keyframe, sizeof keyframe,
            "%s\n          {\n            \"centerX\" : 0.25,\n            \"centerY\" : 0.75,\n"
            "            \"easing\" : \"Ease In Out\",\n            \"time\" : %.3f,\n"
            "            \"zoomLevel\" : %.1f\n          }",
            i > 0 ? "," : "", double(i) / 8, 1 + double(i % 20) / 10);
        chunk.append(keyframe, size_t(length));
        if (chunk.size() > (1 << 20)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk << "\n        ]" << text.substr(at + emptyList.size());
}

// A document near the size limit, almost all of it one segment's zoom
// keyframes, is read from the file straight into the project: in a small
// multiple of the project's own memory, where a document tree of the same
// text does not fit. With too little memory for the project itself, the
// reading fails with std::bad_alloc, which the caller reports; the process
// goes on.
TEST(LargeProjectDocument, ReadsWithinASmallMultipleOfTheProjectsOwnSizeAndFailsCleanlyWithout) {
    testing::ScopedXdgHome home;
    const std::filesystem::path package = home.root() / "Large.kestrova";
    const size_t keyframeCount = 330'000;
    writeLargeDocument(package / "project.json", keyframeCount);
    const size_t fileBytes = size_t(std::filesystem::file_size(package / "project.json"));
    ASSERT_GT(fileBytes, size_t(50) << 20);
    ASSERT_LE(fileBytes, EditorProject::kDocumentByteLimit);

    // Each keyframe holds its numbers and the text of its easing.
    const size_t projectBytes = keyframeCount * (sizeof(EditorProject::ZoomKeyframeState) + 64);
    const size_t budget = 2 * projectBytes + (32 << 20);
    EXPECT_EQ(readUnderMemoryLimit(package, budget, keyframeCount), Outcome::read)
        << fileBytes << " bytes of text, about " << projectBytes << " bytes of project";
    EXPECT_NE(parseUnderMemoryLimit(package / "project.json", budget), Outcome::read);
    EXPECT_EQ(readUnderMemoryLimit(package, projectBytes / 4, keyframeCount), Outcome::outOfMemory);
}

}  // namespace
}  // namespace kestrova
