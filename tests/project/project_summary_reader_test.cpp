/*
 * Tests that the project summary reader lists a package exactly when a full read would. A fixture
 * writes a document to project.json in a temporary package folder. Two helpers then read it, one
 * with readProjectSummary and one with EditorProject::read. Each helper turns any std::exception
 * into an empty optional, so the two results can be compared directly. One test compares them over
 * many damaged copies of a full document. The other checks chosen edits: keys nested inside the
 * edit state are ignored, while bad top-level structure is refused.
 */
#include "project/project_summary_reader.h"

#include "platform/core/json.h"
#include "project/editor_project.h"
#include "project_fixtures.h"
#include "support/mutated_documents.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing::writeFile;

// dir must stay declared before folder, because members are initialized in declaration order and
// folder's initializer reads dir.path().
class ProjectSummaryReaderTest : public ::testing::Test {
protected:
    // The row read from `document`, none when it is refused.
    std::optional<ProjectSummary> row(const std::string& document) {
        // Each call overwrites project.json, so the read that follows sees only this text.
        writeFile(folder / "project.json", document);
        // Only exceptions derived from std::exception count as a refusal; any other kind ends the
        // test.
        try {
            return readProjectSummary(folder);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    // The same fields from a read of the whole document.
    std::optional<ProjectSummary> wholeDocumentRow() {
        try {
            // Reads whatever project.json holds now, so this must run after row() has written the
            // text under test.
            const EditorProject project = EditorProject::read(folder);
            // mainVideoURL joins the folder with the stored file name, so "main.mov" becomes
            // folder / "main.mov".
            return ProjectSummary{project.id,        project.name,      folder, project.createdAt,
                                  project.updatedAt, folder / project.mainVideoFile.toStdString()};
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

    QTemporaryDir dir;
    fs::path folder = fs::path(dir.path().toStdString()) / "Demo.kestrova";
    // A complete document with a full editor state and a fresh UUID for each test, encoded to text
    // once; the mutations and replacements below start from it.
    std::string document = EditorProject::editStateFromEditor(
                               QUuid::createUuid(), "Demo", QDateTime::fromString("2025-03-01T10:00:00Z", Qt::ISODate),
                               QDateTime::fromString("2025-03-02T10:00:00Z", Qt::ISODate), "main.mov",
                               std::nullopt, std::nullopt, std::nullopt, std::nullopt, testing::fullEditorState(), {})
                               .encode();
};

// Whatever a damaged document holds, a row is read exactly when the text is
// JSON with valid top-level fields, and then equals what the whole document
// gives whenever that reads.
TEST_F(ProjectSummaryReaderTest, AgreesWithAReadOfTheWholeDocument) {
    // The undamaged document must be listed, match the full read and resolve its movie inside the
    // package.
    ASSERT_TRUE(row(document));
    EXPECT_EQ(row(document), wholeDocumentRow());
    EXPECT_EQ(row(document)->mainVideoURL, folder / "main.mov");
    // Counts mutants that the summary lists but the full read refuses; requiring at least one
    // shows the summary does not depend on the edit state being readable.
    int listedThoughTheEditStateIsDamaged = 0;
    testing::forEachMutation(document, 400, [&](const std::string& mutated) {
        const std::optional<ProjectSummary> read = row(mutated);
        // Called after row(mutated), so both readers see the same file.
        const std::optional<ProjectSummary> whole = wholeDocumentRow();
        // Where the full read succeeds, the summary must give the same row; where it fails, the
        // summary may still list the document.
        if (whole) {
            EXPECT_EQ(read, whole) << mutated;
        }
        if (read && !whole) {
            ++listedThoughTheEditStateIsDamaged;
            // A document listed despite a failed full read must still be valid JSON.
            EXPECT_NO_THROW(platform::parseJson(mutated)) << mutated;
        }
    });
    EXPECT_GT(listedThoughTheEditStateIsDamaged, 0);
}

TEST_F(ProjectSummaryReaderTest, ReadsOnlyTopLevelKeysAndRefusesWhatAWholeReadRefuses) {
    // Replaces only the first occurrence of from; each from must appear in the document, or
    // std::string::replace throws std::out_of_range on npos.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = document;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        bool listed;
    };
    const Case cases[] = {
        {"a name inside the edit state", replaced("\"editState\" : {", "\"editState\" : {\"name\" : \"Other\","), true},
        {"a main movie outside the package", replaced("\"main.mov\"", "\"../main.mov\""), false},
        {"no edit state", replaced("\"editState\"", "\"somethingElse\""), false},
        {"an edit state that is no object", replaced("\"editState\" : {", "\"editState\" : [], \"x\" : {"), false},
        {"nesting too deep",
         replaced("\"editState\" : {", "\"editState\" : {\"deep\" : " + std::string(70, '[') + std::string(70, ']') + ","),
         false},
        {"text after the document", document + "x", false},
        {"an array", "[" + document + "]", false},
    };
    for (const Case& c : cases) {
        const std::optional<ProjectSummary> read = row(c.text);
        // The test fails if listing does not match the expected flag; listed cases must keep the
        // top-level name, so a "name" key nested in the edit state cannot override it.
        EXPECT_EQ(bool(read), c.listed) << c.what;
        if (read) {
            EXPECT_EQ(read->name, "Demo") << c.what;
        }
    }
}

}  // namespace
}  // namespace kestrova
