/*
 * Builds one sample of each record the recorder persists (mouse track, keyboard track, recovery
 * manifest, recording settings), encodes each, and runs its decoder on the damaged texts that
 * forEachMutation produces. Track decoders may only succeed or throw TrackFileException with
 * malformedFile; record decoders may only succeed or throw platform::JsonError. Any other
 * exception escapes the lambda and fails the test.
 */
#include "records/keyboard_track_data.h"
#include "records/mouse_track_data.h"
#include "records/recording_recovery_store.h"
#include "records/recording_settings.h"

#include "support/mutated_documents.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

// Damaged copies of each file the recorder writes and reads back either
// decode or fail with that file's own error; nothing crashes or escapes.
TEST(MutatedRecords, DecodeOrFailWithTheirOwnErrors) {
    MouseTrackData mouse;
    // The samples include both a present and a missing shape and a negative coordinate, so the
    // mutations start from each form of the fields.
    mouse.positions = {{0.1, QPointF(12.5, 7), MouseCursorShape::pointingHand}, {0.2, QPointF(-4, 2000), std::nullopt}};
    mouse.clicks = {{0.15, QPointF(12.5, 7), true}};
    KeyboardTrackData keyboard;
    // The key labels are non-ASCII, so the encoding holds multibyte UTF-8 that mutations can
    // split.
    keyboard.events = {{QUuid::createUuid(), 0.25, {"⌘", "⇧", "4"}, 0.5}};
    RecordingRecoveryManifest manifest;
    manifest.id = QUuid::createUuid();
    manifest.sourceName = "Display 1";
    manifest.startedAt = manifest.updatedAt = QDateTime(QDate(2025, 3, 1), QTime(14, 5, 9), Qt::UTC);
    manifest.mainVideoPath = "/videos/Display 1 2025-03-01 14-05-09.mp4";

    // trackFile wraps a decoder: success passes, TrackFileException must carry malformedFile, and
    // other exception types are not caught.
    const auto trackFile = [](auto decode) {
        return [decode](const std::string& text) {
            try {
                decode(QByteArray::fromStdString(text));
            } catch (const TrackFileException& error) {
                EXPECT_EQ(error.error(), TrackFileError::malformedFile);
            }
        };
    };
    testing::forEachMutation(mouse.encoded().toStdString(), 200,
                             trackFile([](const QByteArray& bytes) { MouseTrackData::decoded(bytes); }));
    testing::forEachMutation(keyboard.encoded().toStdString(), 200,
                             trackFile([](const QByteArray& bytes) { KeyboardTrackData::decoded(bytes); }));

    // record wraps platform decoders the same way but accepts any JsonError without checking what
    // kind it is.
    const auto record = [](auto decode) {
        return [decode](const std::string& text) {
            try {
                decode(text);
            } catch (const platform::JsonError&) {
            }
        };
    };
    testing::forEachMutation(
        platform::encodeRecord(manifest, platform::JsonKeyOrder::sorted), 200,
        record([](const std::string& text) { platform::decodeRecord<RecordingRecoveryManifest>(text); }));
    testing::forEachMutation(
        platform::writeCompactJson(RecordingSettings::defaultSettings().toJson()), 200,
        record([](const std::string& text) { platform::decodeRecord<RecordingSettings>(text); }));
}

}  // namespace
}  // namespace kestrova
